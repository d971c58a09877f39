// A headless engine with every room, as the game builds it, and the level scene opened on waves written by
// the test: real physics, real content, the pointer scripted through the engine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "field/snapshot.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {

class GameManager;
class TrajectoryScript;
class GoldCheckManager;
class WheelMarbleSelection;

namespace test {

struct Brick {
    const char* tag;
    eng::Vec2 at;
};

// A wave's snapshot entry for a brick or any other template.
ps::CubeInfo Cube(const std::string& prefab, const std::string& tag, eng::Vec2 at);
ps::CubeInfo BrickAt(const std::string& tag, eng::Vec2 at);

struct LevelSetup {
    int firstWave = 1;
    int waves = 1;
    int moves = 10;
    int minHits = 1, maxHits = 1;
    int minGrenades = 0, maxGrenades = 0;  // the band's ammunition draw; 0 and 0 keep the controller's
    bool daily = false;
    // Stored progress before the run (written to the store before the first frame).
    std::map<std::string, int> stored;
};

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    eng::Engine& engine() { return *engine_; }
    eng::World& world() { return engine_->world(); }
    void WriteWave(int wave, const std::vector<ps::CubeInfo>& cubes);
    // Opens the level scene as the level map does and runs its first frame.
    void OpenLevel(const LevelSetup& setup);
    // Closes the start panel as its play control does.
    void StartPlay();
    void Step(int frames = 1) { engine_->StepFrames(frames); }
    // Steps until `done` holds or `maxFrames` have run; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000);

    eng::Vec2 ToScreen(eng::Vec2 world) const;
    void PressWorld(eng::Vec2 world) { engine_->PressAt(ToScreen(world)); }
    void MoveWorld(eng::Vec2 world) { engine_->MoveTo(ToScreen(world)); }
    void Release() { engine_->Release(); }
    // Press, hold a frame and release at `world`: a whole shot aimed there.
    void ShootAt(eng::Vec2 world);

    GameManager& gm();
    TrajectoryScript& aimer();
    GoldCheckManager& floor();
    WheelMarbleSelection& wheel();
    PlayState& play();
    eng::GameObject* Find(const std::string& path) { return world().Find(path); }
    bool Shown(const std::string& path);

    int Played(const std::string& cue) const;
    int Stopped(const std::string& cue) const;
    std::vector<std::string> cues;  // "+Name" for a play, "-Name" for a stop, in order

    std::filesystem::path dir_;
    CueListener cueListener_;  // declared before the engine, whose world holds it
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::LogCapture> log_;
    eng::LogCapture& log() { return *log_; }
};

}  // namespace test
}  // namespace ps
