/*
 * Poses the objects under an animator from a clip at a given time, and calls the operations of the
 * events that a stretch of play time passes. Apply wraps or clamps the time, then has Resolve find
 * each curve's target and Write sample the curve into it. Bindings are cached by the clip's
 * address and point into its curves, so a clip must stay alive while they are in use. FireEvents
 * works separately on unwrapped time, since it has to tell one pass of a loop from the next.
 */
#include "platform/anim/playback.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/json_reader.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace eng::anim {

namespace {

// A looping clip a frame runs through many times over is still walked pass by pass, but not forever.
constexpr long long kMaxPassesPerStep = 1000;

// Numbers lie key after key, so with 3 per key, axis 1 of key 2 is at index 2 * 3 + 1 = 7. Values
// 2 and 6 with blend 0.25 give 3; a stepping curve holds the earlier key's 2.
float Sample(const AnimationCurve& curve, const std::vector<float>& numbers, int dims, const KeySpan& span,
             int axis) {
    float a = numbers[span.a * std::size_t(dims) + std::size_t(axis)];
    if (curve.step || span.a == span.b) return a;
    float b = numbers[span.b * std::size_t(dims) + std::size_t(axis)];
    return a + (b - a) * span.blend;
}

void SetAxis(Vec3& v, int axis, float value) {
    if (axis == 0)
        v.x = value;
    else if (axis == 1)
        v.y = value;
    else
        v.z = value;
}

std::string DescribeObject(const GameObject& object) {
    return "'" + object.name + "'";
}

}  // namespace

double ClipPlayback::ClipTime(const AnimationClip& clip, double time) {
    if (clip.length <= 0) return 0;
    if (clip.loop) return std::fmod(std::max(time, 0.0), double(clip.length));
    return std::clamp(time, 0.0, double(clip.length));
}

std::vector<ClipPlayback::Binding>& ClipPlayback::BindingsFor(const AnimationClip& clip) {
    auto it = bindings_.find(&clip);
    if (it != bindings_.end()) return it->second;
    std::vector<Binding> bindings;
    bindings.reserve(clip.curves.size());
    for (const AnimationCurve& curve : clip.curves)
        bindings.push_back(Binding{&curve, {}, {}});
    return bindings_.emplace(&clip, std::move(bindings)).first->second;
}

// Returns false when the curve must be skipped this time. A missing object or component is looked
// for again on the next call, while a value that does not fit its field sets `failed` and ends the
// curve for good.
bool ClipPlayback::Resolve(const AnimationClip& clip, Binding& b, Component& owner) {
    if (b.failed) return false;
    const AnimationCurve& curve = *b.curve;
    if (!b.target) {
        // A component found on an earlier target must not be used with a new one.
        b.component = nullptr;
        GameObject* self = owner.gameObject();
        Transform* found = curve.path.empty() ? &self->transform() : self->transform().Find(curve.path);
        if (found == nullptr) {
            // The object may appear later (a copy placed under this one): look again next time.
            if (!b.warned && warned_.insert("object:" + curve.path).second)
                Debug::LogWarning(clip.file + ": " + curve.where + ": no object '" + curve.path + "' under " +
                                  DescribeObject(*self));
            // Set even when another curve already logged this path, which spares building the key
            // string on later calls.
            b.warned = true;
            return false;
        }
        b.target = found->gameObject();
    }
    if (curve.property != ClipProperty::Field) return true;
    if (!b.component) {
        // The first component whose type name equals the curve's wins; further ones of that type
        // are not animated.
        for (const auto& c : b.target->components())
            if (c->typeInfo().name == curve.component) {
                b.component = c.get();
                break;
            }
        if (!b.component) {
            if (!b.warned && warned_.insert("component:" + curve.path + ":" + curve.component).second)
                Debug::LogWarning(clip.file + ": " + curve.where + ": " + DescribeObject(*b.target) +
                                  " has no " + curve.component);
            b.warned = true;
            return false;
        }
        try {
            // The track is owned by the curve and shared by everything that plays it on this
            // component type; the binding only points to it.
            b.track = &curve.TrackFor(b.component->typeInfo(), clip.file);
        } catch (const ContentError& e) {
            Debug::LogError(e.what());
            b.failed = true;
            return false;
        }
    }
    return true;
}

// Needs a binding that Resolve has just accepted: the target, and for fields the component and
// track, are used unchecked.
void ClipPlayback::Write(const AnimationClip& clip, Binding& b, float t) {
    const AnimationCurve& curve = *b.curve;
    KeySpan span = FindSpan(curve.times, t);
    GameObject& target = *b.target;
    Transform& transform = target.transform();
    switch (curve.property) {
        case ClipProperty::Position: {
            // Starting from the current position keeps the axes that the keys leave out.
            Vec3 p = transform.localPosition();
            for (int axis = 0; axis < curve.dims; ++axis)
                SetAxis(p, axis, Sample(curve, curve.numbers, curve.dims, span, axis));
            transform.SetLocalPosition(p);
            return;
        }
        case ClipProperty::Rotation: {
            // Unlike position, rotation is replaced whole: a single number is the z angle and sets
            // x and y to 0, and any other curve must have three numbers per key.
            if (curve.dims == 1) {
                transform.SetLocalEulerAngles({0, 0, Sample(curve, curve.numbers, 1, span, 0)});
            } else {
                Vec3 e{};
                for (int axis = 0; axis < 3; ++axis)
                    SetAxis(e, axis, Sample(curve, curve.numbers, 3, span, axis));
                transform.SetLocalEulerAngles(e);
            }
            return;
        }
        case ClipProperty::Scale: {
            Vec3 s = transform.localScale();
            if (curve.dims == 1) {
                // One number scales x and y together and leaves z as it is.
                s.x = s.y = Sample(curve, curve.numbers, 1, span, 0);
            } else {
                for (int axis = 0; axis < curve.dims; ++axis)
                    SetAxis(s, axis, Sample(curve, curve.numbers, curve.dims, span, axis));
            }
            transform.SetLocalScale(s);
            return;
        }
        case ClipProperty::Active: {
            bool active = Sample(curve, curve.numbers, 1, span, 0) >= 0.5f;
            // SetActive is called only on a change, not on every frame the curve is applied.
            if (target.activeSelf() != active) target.SetActive(active);
            return;
        }
        case ClipProperty::Field:
            break;
    }

    Component& component = *b.component;
    const TypeInfo& type = component.typeInfo();
    const FieldTrack& track = *b.track;
    // Straight into the member, through the type's field table. What cannot go that way (a number a float
    // cannot hold, which the JSON reader reports) goes through JSON.
    if (track.kind == FieldTrack::Kind::Linear && type.writeFloats != nullptr) {
        int dims = track.isArray ? track.dims : 1;
        float sample[4];
        bool fits = dims <= 4;
        for (int axis = 0; fits && axis < dims; ++axis) {
            sample[axis] = Sample(curve, track.numbers, dims, span, axis);
            // NaN fails this comparison as infinity does, so both take the JSON route below.
            fits = std::abs(sample[axis]) <= std::numeric_limits<float>::max();
        }
        if (fits && type.writeFloats(component, track.fieldIndex, sample, dims)) return;
    }
    // Stepping uses the earlier key of the span, whose value holds until the next key is reached.
    if (track.kind == FieldTrack::Kind::Step && span.a < track.keyed.size() &&
        type.copyField(component, *track.keyed[span.a], track.fieldIndex))
        return;
    try {
        Json value;
        if (track.kind == FieldTrack::Kind::Step) {
            value = track.values[span.a];
        } else if (!track.isArray) {
            value = Sample(curve, track.numbers, 1, span, 0);
        } else {
            value = Json::array();
            for (int axis = 0; axis < track.dims; ++axis)
                value.push_back(Sample(curve, track.numbers, track.dims, span, axis));
        }
        // The value is wrapped as an object with this one field, the form the type's loader reads.
        Json entry = Json::object();
        entry[curve.field] = std::move(value);
        ValueContext ctx(clip.file, curve.where);
        type.load(component, entry, ctx);
    } catch (const ContentError& e) {
        Debug::LogError(e.what());
        // Stops the curve, so the same error is not logged every frame.
        b.failed = true;
    }
}

void ClipPlayback::Apply(const AnimationClip& clip, Component& owner, double time) {
    if (clip.curves.empty()) return;
    // Wrapped as a double before narrowing: near 100000 seconds a float moves in steps of about
    // 0.008, which would make a long-running loop jerk.
    float t = float(ClipTime(clip, time));
    // Curves that switch objects on or off go last, so the other curves still write this frame's pose.
    for (int pass = 0; pass < 2; ++pass) {
        for (Binding& b : BindingsFor(clip)) {
            // Pass 0 takes all curves but the active ones, pass 1 only those.
            if ((b.curve->property == ClipProperty::Active) != (pass == 1)) continue;
            if (!Resolve(clip, b, owner)) continue;
            Write(clip, b, t);
        }
    }
}

void ClipPlayback::FireEvents(const AnimationClip& clip, Component& owner, double from, double to,
                              bool includeFrom, const std::function<bool()>& keepGoing) {
    if (clip.events.empty() || to < from) return;
    // The window excludes its start and includes its end, so when one call's `to` is the next
    // call's `from`, an event on the border fires once. `includeFrom` lets an event at the very
    // start fire, such as one at time 0.
    auto passes = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };

    // Events are gathered before any operation runs, in pass order and then by time within the
    // pass.
    std::vector<const AnimationEvent*> due;
    double length = clip.length;
    if (!clip.loop || length <= 0) {
        for (const AnimationEvent& e : clip.events)
            if (passes(e.time)) due.push_back(&e);
    } else {
        // With length 0.5 and an event at 0.2, going from 0.6 to 1.3 covers passes 1 and 2, and
        // the event fires for 0.7 and 1.2.
        auto first = static_cast<long long>(std::floor(from / length));
        auto last = static_cast<long long>(std::floor(to / length));
        // Passes beyond this limit fire no events.
        last = std::min(last, first + kMaxPassesPerStep);
        for (long long k = first; k <= last; ++k)
            for (const AnimationEvent& e : clip.events)
                if (passes(double(k) * length + e.time)) due.push_back(&e);
    }

    for (const AnimationEvent* e : due) {
        if (!keepGoing()) return;
        GameObject* object = owner.gameObject();
        // Every component of the object that has the operation hears the event, in component order.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : object->components())
            if (c->typeInfo().hasOperation && c->typeInfo().hasOperation(e->operation))
                receivers.emplace_back(c.get());
        if (receivers.empty()) {
            // Remembered per event, so a looping clip warns once and not on every pass.
            if (warnedEvents_.insert(e).second)
                Debug::LogWarning(clip.file + ": animation event '" + e->operation + "' has no receiver on " +
                                  DescribeObject(*object));
            continue;
        }
        for (const Ref<Component>& ref : receivers) {
            Component* receiver = ref.get();
            // An operation called earlier in this loop may have destroyed this component, which is
            // why receivers are held as Ref and checked again here.
            if (receiver == nullptr || !keepGoing()) continue;
            RunGuarded(*receiver, "animation event '" + e->operation + "' (" + clip.file + ")", [&] {
                // Only JSON errors, such as an argument of the wrong type, are caught here, to
                // name the clip and event; other exceptions pass on to RunGuarded.
                try {
                    receiver->typeInfo().call(*receiver, e->operation, e->argument);
                } catch (const Json::exception& error) {
                    Debug::LogError(clip.file + ": animation event '" + e->operation +
                                    "': bad argument: " + error.what());
                }
            });
        }
    }
}

}  // namespace eng::anim
