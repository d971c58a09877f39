// The daily scene in a headless engine built as the game builds it, with the services replaced by the
// fakes and the pointer scripted through the engine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "fakes.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "rules/main_game_data.h"

namespace ps::FortuneWheel {
class GameController;
}

namespace ps::test {

inline constexpr int kDailyScene = 8;

class DailyTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new engine on the same data folder (a restart); the fakes move over.
    void Restart();
    // Stored keys before the first frame (the progress record's first-run step is marked done when any is
    // given), then the daily scene's first frames.
    void Open(const std::map<std::string, int>& stored = {});
    void Step(int frames = 1) { engine_->StepFrames(frames); }
    void StepSeconds(float seconds) { Step(int(seconds * 60.f + 0.5f)); }
    // Press and release on a control through the pointer, as a person taps it.
    void Tap(const std::string& path);
    bool Shown(const std::string& path);
    bool Interactable(const std::string& path);
    std::string TextOf(const std::string& path);
    eng::GameObject* Find(const std::string& path);

    MainGameData& record();
    int Stored(const std::string& key, int otherwise = -1);
    // What the store's file holds now, read through a second connection.
    int OnDisk(const std::string& key, int otherwise = -1);
    FortuneWheel::GameController& wheel();

    eng::Engine& engine() { return *engine_; }
    eng::World& world() { return engine_->world(); }

    FakeDaySource* days = nullptr;
    FakeAds* ads = nullptr;
    FakeWheelServer* server = nullptr;

    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::LogCapture> log_;

  private:
    void Build();
    std::unique_ptr<FakeDaySource> ownDays_;
    std::unique_ptr<FakeAds> ownAds_;
    std::unique_ptr<FakeWheelServer> ownServer_;
};

}  // namespace ps::test
