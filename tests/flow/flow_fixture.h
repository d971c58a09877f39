// A headless engine built as the game builds it, on the real content and the build's wave files: the
// tests start in the splash, the menu or the level scene and drive them by the scripted pointer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {

class LocalAdsService;
class GameManager;

namespace test {

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // Easy waves of two bricks each for the first `easyWaves_` waves of the game, in place of the build's:
    // for runs that play levels to their end, where the level's own difficulty is not under test.
    int easyWaves_ = 0;
    // Set before SetUp: the game in a window (SDL's dummy driver), so SDL events reach it as in play.
    bool windowVideo_ = false;
    // Set before SetUp: the data folder's settings.json, as a player or tester would edit it.
    std::string settingsJson_;
    void TearDown() override;

    eng::Engine& engine() { return *engine_; }
    eng::World& world() { return engine_->world(); }
    LocalAdsService& ads();
    PlayState& play() { return PlayState::Of(world()); }
    GameManager* gm();

    // Writes stored entries (and marks the store as past its first run) before anything loads.
    void Store(const std::map<std::string, int>& entries);
    void LoadScene(int buildIndex);
    // The level scene as the map opens it for `level`, with the long-lived services in place.
    void OpenLevel(int level);
    void Step(int frames = 1) { engine_->StepFrames(frames); }
    void StepSeconds(float seconds);
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    bool SceneIs(int buildIndex) const;
    // Steps until scene `buildIndex` is in place.
    bool ReachScene(int buildIndex, int maxFrames = 600);

    eng::GameObject* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;
    // Press and release on the middle of a control (found by its path from a root object).
    void Tap(const std::string& path);

    int Played(const std::string& cue) const;
    std::vector<std::string> cues;
    std::filesystem::path dir_;
    CueListener cueListener_;  // declared before the engine, whose world holds it
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::LogCapture> log_;
};

}  // namespace test
}  // namespace ps
