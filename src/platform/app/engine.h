// The engine as a whole: content, world, the player's store and the rooms, driven frame by frame
// in a window or headless at a fixed frame time with scripted input.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/app/clock.h"
#include "platform/app/options.h"
#include "platform/audio/audio_output.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/desktop/desktop.h"
#include "platform/render/renderer.h"

namespace eng {

class KeyValueStore;

// A pointer script for headless runs: what the primary pointer does at which frame.
struct PointerStep {
    long long frame;  // applied at the start of this frame
    Vec2 screen;
    bool down;
};

// Any input event for a headless run (a replayed run's record): applied at the start of `frame`, after the
// frame's pointer script.
struct ScriptedInput {
    long long frame;
    InputEvent event;
};

class Engine {
  public:
    using RegisterTypes = std::function<void(ComponentRegistry&)>;
    Engine(EngineOptions options, const RegisterTypes& registerTypes);
    ~Engine();

    const EngineOptions& options() const { return options_; }
    ComponentRegistry& registry() { return registry_; }
    Content& content() { return *content_; }
    World& world() { return *world_; }
    KeyValueStore& store() { return *store_; }
    Clock& clock() { return *clock_; }

    // The platform services as the options choose them, for the rooms that use them.
    std::unique_ptr<Video> MakeVideo(const RendererOptions& renderer) const;
    std::unique_ptr<AudioOutput> MakeAudioOutput() const;
    // The real desktop (clipboard, links) with a window; headless runs record what they ask of it.
    std::unique_ptr<Desktop> MakeDesktop() const;

    // Rooms run in the order they are added; the engine keeps them alive.
    template <class S>
    S* AddSystem(std::unique_ptr<S> system) {
        S* raw = system.get();
        world_->AddSystem<S>(raw);
        systems_.push_back(std::move(system));
        return raw;
    }

    // One frame, as long as the clock says: `frameTime` (fixed) or the real time elapsed.
    void Step();
    void StepFrames(long long frames);
    // Runs until the frame count is reached or quit is asked for; returns the exit status. With the real
    // clock the world still steps by `frameTime`: as many steps as the real time elapsed holds (at most
    // kMaxStepsPerDraw, the rest dropped), drawn once after the last; so a window run steps exactly as a
    // headless one, and its record replays.
    int Run();
    static constexpr int kMaxStepsPerDraw = 6;
    void Quit() { quit_ = true; }
    void SetQuitCheck(std::function<bool()> check) { quitCheck_ = std::move(check); }

    void ScriptPointer(std::vector<PointerStep> steps);
    // Replaces the input script; events in frame order.
    void ScriptInput(std::vector<ScriptedInput> events);
    // Immediate scripted input for tests, applied at the start of the next frame.
    void PressAt(Vec2 screen);
    void MoveTo(Vec2 screen);
    void Release();

  private:
    void ApplyScript();
    void StepBy(float dt);
    bool RunOn() const;
    // One step by `frameTime` after real time has run on; drawn only when `draw`.
    void StepInRealTime(bool draw);

    EngineOptions options_;
    ComponentRegistry registry_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<PointerStep> script_;
    std::size_t scriptAt_ = 0;
    std::vector<ScriptedInput> inputScript_;
    std::size_t inputAt_ = 0;
    long long ran_ = 0;
    struct PendingPointer {
        Vec2 screen;
        int action;  // 0 move, 1 press, 2 release
    };
    std::vector<PendingPointer> pendingPointer_;
    std::function<bool()> quitCheck_;
    bool quit_ = false;
    std::unique_ptr<Clock> clock_;
};

}  // namespace eng
