// Writes a clip's curves onto the objects under an animating component and fires the clip's events.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/object.h"

namespace eng::anim {

class ClipPlayback {
  public:
    // The pose at clip time `time`: wrapped for a looping clip, held at the end otherwise.
    void Apply(const AnimationClip& clip, Component& owner, double time);

    // Calls the operations of the events whose time passes in (from, to] ([from, to] when `includeFrom`),
    // in time order, each on the first component of the owner's object that has it. Stops as soon as
    // `keepGoing` is false (an event deactivated the object or changed what plays).
    void FireEvents(const AnimationClip& clip, Component& owner, double from, double to, bool includeFrom,
                    const std::function<bool()>& keepGoing);

    // Forgets every binding; needed before the clips it has seen may go away.
    void Reset() {
        bindings_.clear();
        warnedEvents_.clear();
        warned_.clear();
    }

    // Where a clip played from `time` stands: clip seconds to sample.
    static double ClipTime(const AnimationClip& clip, double time);

  private:
    struct Binding {
        const AnimationCurve* curve;
        Ref<GameObject> target;
        Ref<Component> component;
        const FieldTrack* track = nullptr;  // the curve's keys for the bound component's type
        bool failed = false;
        bool warned = false;
    };
    std::vector<Binding>& BindingsFor(const AnimationClip& clip);
    bool Resolve(const AnimationClip& clip, Binding& binding, Component& owner);
    void Write(const AnimationClip& clip, Binding& binding, float t);

    std::map<const AnimationClip*, std::vector<Binding>> bindings_;
    std::set<const AnimationEvent*> warnedEvents_;
    std::set<std::string> warned_;  // missing objects and components, each told once
};

}  // namespace eng::anim
