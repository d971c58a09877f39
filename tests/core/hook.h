// A component whose callbacks run what a test hands it, to issue requests from inside each callback.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/world.h"

namespace coretest {

class Hook : public eng::Component {
  public:
    using Action = std::function<void(Hook&)>;
    // Awake runs inside AddComponent, before a test could set `awake`: the next Hook to wake takes this.
    static inline Action nextAwake;

    Action awake, enable, start, update, disable, destroy;

    void Awake() override {
        awake = std::exchange(nextAwake, {});
        Run(awake);
    }
    void OnEnable() override { Run(enable); }
    void Start() override { Run(start); }
    void Update() override { Run(update); }
    void OnDisable() override { Run(disable); }
    void OnDestroy() override { Run(destroy); }

  private:
    // A copy: the action may replace itself.
    void Run(const Action& action) {
        if (Action a = action) a(*this);
    }
};

}  // namespace coretest
