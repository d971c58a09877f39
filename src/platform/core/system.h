// A room of the engine that takes part in the frame (physics, animation, user interface, rendering, audio).
#pragma once

namespace eng {

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Start of the frame, before any component runs: input is read here.
    virtual void BeginFrame() {}
    // After the components' physics step: advance the simulation and deliver its events.
    virtual void FixedStep(float /*dt*/) {}
    // After the per-frame step and its routines: animation, user-interface layout.
    virtual void AfterUpdate(float /*dt*/) {}
    virtual void Render() {}
    // After removals: commits, flushes.
    virtual void EndFrame() {}
};

}  // namespace eng
