/*
 * Assembles the engine from its options and drives it one frame at a time. The constructor builds
 * content, store, clock and world in the order they depend on each other. Step, StepFrames and Run
 * all end in StepBy, which opens the input frame, feeds in scripted input, steps the world and
 * closes the input frame. Scripted and immediate input wait in lists until ApplyScript hands them
 * over at the start of a step. Run adds pacing against real time and the checks for quitting.
 */
#include "platform/app/engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/window_placement.h"
#include "platform/store/key_value_store.h"

namespace eng {
namespace {
// Makes the frame's store writes durable once the frame is over.
class StoreCommit : public EngineSystem {
  public:
    explicit StoreCommit(KeyValueStore& store) : store_(store) {}
    void EndFrame() override { store_.Commit(); }

  private:
    KeyValueStore& store_;
};
}  // namespace

Engine::Engine(EngineOptions options, const RegisterTypes& registerTypes) : options_(std::move(options)) {
    Paths::Folders folders{
        options_.contentDir.empty() ? Paths::DefaultContent() : options_.contentDir,
        options_.streamingDir.empty() ? Paths::DefaultStreamingAssets() : options_.streamingDir,
        options_.dataDir.empty() ? Paths::DefaultPersistentData() : options_.dataDir};
    // Types are registered before the content and the world are built on the registry.
    if (registerTypes) registerTypes(registry_);
    content_ = std::make_unique<Content>(registry_, folders.content, options_.sharedFiles);

    // The store file below is opened inside this folder, so the folder comes first. The error_code
    // overload reports a failure through ec instead of throwing.
    std::error_code ec;
    std::filesystem::create_directories(folders.persistentData, ec);
    store_ = options_.storeInMemory ? KeyValueStore::InMemory()
                                    : KeyValueStore::OpenOrRecover(folders.persistentData / "store.sqlite3");

    clock_ = options_.clockService() == ClockService::Fixed ? MakeFixedClock(options_.frameTime)
                                                            : MakeRealClock(options_.frameTime);
    world_ = std::make_unique<World>(content_.get());
    Paths::Of(*world_) = folders;
    PlayerPrefs::Install(*world_, store_.get());
    if (options_.seed) Random::Of(*world_).InitState(*options_.seed);
    AddSystem(std::make_unique<StoreCommit>(*store_));
}

Engine::~Engine() {
    // Components may write the store while they are removed; the store goes last.
    world_.reset();
    // The world holds raw pointers to these systems, so it went first; StoreCommit among them
    // refers to the store, which is still alive here.
    systems_.clear();
    // Writes made during the teardown above fall outside any frame, so no EndFrame would commit
    // them.
    if (store_) store_->Commit();
}

std::unique_ptr<Video> Engine::MakeVideo(const RendererOptions& renderer) const {
    switch (options_.videoService()) {
        case VideoService::Window: {
            WindowSettings window;
            window.placementFile = Paths::Of(*world_).persistentData / kWindowPlacementFile;
            return MakeWindowVideo(renderer.logicalWidth, renderer.logicalHeight, window);
        }
        case VideoService::Offscreen:
            return MakeOffscreenVideo(renderer.logicalWidth, renderer.logicalHeight);
        case VideoService::Null:
            break;
    }
    return MakeNullVideo(renderer.logicalWidth, renderer.logicalHeight);
}

std::unique_ptr<AudioOutput> Engine::MakeAudioOutput() const {
    return options_.audioService() == AudioService::Device ? OpenAudioDevice() : MakeSilentAudio();
}

std::unique_ptr<Desktop> Engine::MakeDesktop() const {
    // Follows the video service rather than the headless flag, so a run with video set to
    // offscreen or null also gets the recording desktop.
    if (options_.videoService() == VideoService::Window) return std::make_unique<SystemDesktop>();
    return std::make_unique<RecordingDesktop>();
}

void Engine::ScriptPointer(std::vector<PointerStep> steps) {
    script_ = std::move(steps);
    scriptAt_ = 0;
}

void Engine::ScriptInput(std::vector<ScriptedInput> events) {
    inputScript_ = std::move(events);
    inputAt_ = 0;
}

void Engine::PressAt(Vec2 screen) {
    pendingPointer_.push_back({screen, 1});
}
void Engine::MoveTo(Vec2 screen) {
    pendingPointer_.push_back({screen, 0});
}
void Engine::Release() {
    // The position is a placeholder: ApplyScript releases wherever the pointer is by then.
    pendingPointer_.push_back({{}, 2});
}

void Engine::ApplyScript() {
    InputState& input = Input::Of(*world_);
    // This runs before the world steps, so the frame about to start is one past the count: with
    // frameCount 9, entries for frame 10 are applied now. Entries for earlier frames are caught up
    // too, and the loops stop at the first later entry, so both scripts must be in frame order.
    long long frame = Time::Of(*world_).frameCount + 1;
    while (scriptAt_ < script_.size() && script_[scriptAt_].frame <= frame) {
        const PointerStep& s = script_[scriptAt_++];
        input.Apply(s.down ? InputEvent::PointerDown(s.screen) : InputEvent::PointerUp(s.screen));
    }
    for (const PendingPointer& p : pendingPointer_) {
        // Read inside the loop, so a release queued after a move or press lifts at the place that
        // one set.
        Vec2 at = p.action == 2 ? input.mousePosition().xy() : p.screen;
        if (p.action == 0) input.Apply(InputEvent::PointerMove(at));
        if (p.action == 1) input.Apply(InputEvent::PointerDown(at));
        if (p.action == 2) input.Apply(InputEvent::PointerUp(at));
    }
    pendingPointer_.clear();
    while (inputAt_ < inputScript_.size() && inputScript_[inputAt_].frame <= frame)
        input.Apply(inputScript_[inputAt_++].event);
}

void Engine::Step() {
    StepBy(clock_->NextFrame());
}

void Engine::StepBy(float dt) {
    CurrentWorld running(world_.get());
    // BeginFrame must precede the script so that the scripted events belong to the frame the world
    // is about to step.
    Input::Of(*world_).BeginFrame();
    ApplyScript();
    world_->Step(dt);
    Input::Of(*world_).EndFrame();
}

void Engine::StepFrames(long long frames) {
    for (long long i = 0; i < frames && !quit_; ++i)
        Step();
}

bool Engine::RunOn() const {
    // A negative frame limit means no limit, while 0 runs nothing.
    return !quit_ && (options_.frames < 0 || ran_ < options_.frames);
}

void Engine::StepInRealTime(bool draw) {
    Renderer* renderer = world_->GetSystem<Renderer>();
    // Remembers whether drawing was on, so a renderer that was already switched off is not
    // switched on afterwards.
    bool drawing = renderer != nullptr && renderer->drawFrames();
    if (drawing && !draw) renderer->SetDrawFrames(false);
    StepBy(options_.frameTime);
    if (drawing && !draw) renderer->SetDrawFrames(true);
}

int Engine::Run() {
    // The count starts over with each call, but quit_ is kept, so a Run after a quit returns at
    // once.
    ran_ = 0;
    const bool realTime = options_.clockService() == ClockService::Real;
    double owed = 0;  // real seconds not yet stepped
    while (RunOn()) {
        int steps = 1;
        if (realTime) {
            owed += clock_->NextFrame();
            // With a frame time of 1/60 s and 0.04 s owed, this gives 2 steps and carries about
            // 0.0067 s over to the next pass.
            steps = int(owed / options_.frameTime);
            if (steps == 0) {
                // The time slept is not added here; the next NextFrame measures it along with
                // everything else.
                std::this_thread::sleep_for(std::chrono::duration<double>(options_.frameTime - owed));
                continue;
            }
            // A machine too slow for the game (or a window dragged, a debugger stop) falls behind rather
            // than running a burst of steps it has no time to draw.
            owed = steps > kMaxStepsPerDraw ? 0 : owed - steps * double(options_.frameTime);
            // Capped only after owed was worked out from the full count: 0.21 s holds 12 steps, so
            // owed became 0 and 6 steps run.
            steps = std::min(steps, kMaxStepsPerDraw);
        }
        // RunOn is asked before each step, so a quit or the frame limit ends a burst partway.
        for (int i = 0; i < steps && RunOn(); ++i) {
            if (realTime)
                StepInRealTime(i == steps - 1);
            else
                Step();
            ++ran_;
            if (quitCheck_ && quitCheck_()) quit_ = true;
        }
    }
    return 0;
}

}  // namespace eng
