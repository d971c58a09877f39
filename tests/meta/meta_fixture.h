// A headless engine as the game builds it, with the network clocks reading an in-process fake time
// service, and the meta scenes opened from the real content. The store lives in a folder of the test,
// so a test can restart the application in the middle of a timer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "timekeeping/fake_time_source.h"
#include "timekeeping/time_text.h"

namespace ps::test {

inline constexpr int kRelicScene = 4;
inline constexpr int kStoreScene = 5;
inline constexpr int kAchievementScene = 6;

// 2024-03-15 at hh:mm:ss UTC, plus `days`.
UtcTime Day15(int hh, int mm, int ss = 0, int days = 0);

class MetaTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the application on the same store; the time service keeps its time.
    void Boot();
    // Writes stored values as a previous run would have left them (before the scene opens).
    void Store(const std::map<std::string, int>& ints,
               const std::map<std::string, std::string>& strings = {});
    // Opens a scene with the long-lived services, as the menu would, and runs its first frames.
    void Open(int scene, int frames = 3);
    void Step(int frames = 1) { engine_->StepFrames(frames); }

    // The time service's clock reads `t` from now on; the game takes a fresh reading.
    void ServerAt(UtcTime t);
    // The time service's clock moves on by `seconds` and the game reads it again.
    void ServerAdvance(long long seconds);

    eng::World& world() { return engine_->world(); }
    eng::GameObject* Find(const std::string& path);
    template <class T>
    T* Get(const std::string& path) {
        eng::GameObject* o = Find(path);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    std::string TextAt(const std::string& path);
    bool Shown(const std::string& path);
    // A press and release on the centre of a control, through the scripted pointer.
    void Tap(const std::string& path);
    // Drags the control at `from` onto the control at `to`, through the scripted pointer.
    void Drag(const std::string& from, const std::string& to);

    int StoredInt(const std::string& key, int fallback = -999);
    std::string StoredString(const std::string& key);

    FakeTimeSource& time() { return *time_; }
    eng::LogCapture& log() { return *log_; }

    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    FakeTimeSource* time_ = nullptr;
    std::optional<UtcTime> serverTime_;  // carried across restarts
    bool online_ = true;
    std::unique_ptr<eng::LogCapture> log_;
};

}  // namespace ps::test
