/*
 * Runs the game's engine headless on a temporary data folder and drives it through stored values,
 * scene loads, frames and pointer input. SetUp prepares the folder and calls Boot, which puts a
 * fake time service into the engine; a second Boot keeps the folder, so stored values survive a
 * restart. Tests set the server time and call Store before Open, then act and look objects up by
 * path. The fake belongs to the engine, so time_ is valid only while that engine lives.
 */
#include "meta_fixture.h"

#include <unistd.h>

#include "game/game_engine.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "progress/game_data.h"
#include "timekeeping/network_time.h"
#include "timekeeping/time_manager.h"

namespace ps::test {

UtcTime Day15(int hh, int mm, int ss, int dayOffset) {
    using namespace std::chrono;
    return UtcTime{sys_days{year{2024} / March / 15} + days{dayOffset}} + hours{hh} + minutes{mm} +
           seconds{ss};
}

void MetaTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / ("pentashot-meta-" + std::to_string(::getpid()) + "-" +
                                                     info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The capture starts before the engine so that messages from building it are recorded too.
    log_ = std::make_unique<eng::LogCapture>();
    Boot();
}

void MetaTest::TearDown() {
    engine_.reset();
    log_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void MetaTest::Boot() {
    if (time_ != nullptr) {
        // The service's time is read before the old engine goes, because time_ points into it; on
        // the first boot there is neither.
        serverTime_ = time_->serverNow();
        online_ = true;
    }
    engine_.reset();
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = dir_ / "data";
    engine_ = BuildGameEngine(options);
    eng::Debug::SetPrintLevel(eng::LogLevel::Error);
    auto fake = std::make_unique<FakeTimeSource>(&NetworkTime::Monotonic);
    time_ = fake.get();
    if (serverTime_) time_->SetServerTime(*serverTime_);
    NetworkTime::Of(engine_->world()).SetSource(std::move(fake));
}

void MetaTest::Store(const std::map<std::string, int>& ints,
                     const std::map<std::string, std::string>& strings) {
    eng::PlayerPrefs::SetInt("FirstSave2", 1);
    for (const auto& [key, value] : ints)
        eng::PlayerPrefs::SetInt(key, value);
    for (const auto& [key, value] : strings)
        eng::PlayerPrefs::SetString(key, value);
}

void MetaTest::Open(int scene, int frames) {
    ASSERT_NE(world().Instantiate("Services/Services", {}, {}), nullptr);
    ASSERT_NE(world().Instantiate("Services/Clock", {}, {}), nullptr);
    world().LoadScene(scene);
    Step(frames);
}

void MetaTest::ServerAt(UtcTime t) {
    time_->SetServerTime(t);
    TimeManager::Refresh(world());
    Step(2);
}

// Counts from the service's running clock, so a server time must have been set first.
void MetaTest::ServerAdvance(long long seconds) {
    ServerAt(*time_->serverNow() + std::chrono::seconds(seconds));
}

// Matches the first segment against the root names and hands the rest to the transform:
// "Canvas/Tab" looks for "Tab" below the root "Canvas". A root of that name without the rest does
// not end the search.
eng::GameObject* MetaTest::Find(const std::string& path) {
    for (eng::GameObject* root : world().roots()) {
        std::string first = path.substr(0, path.find('/'));
        if (root->name != first) continue;
        if (path.find('/') == std::string::npos) return root;
        if (eng::Transform* t = root->transform().Find(path.substr(path.find('/') + 1)))
            return t->gameObject();
    }
    return nullptr;
}

std::string MetaTest::TextAt(const std::string& path) {
    auto* text = Get<eng::ui::Text>(path);
    return text != nullptr ? text->text : "<no text at " + path + ">";
}

// A missing object counts as hidden, and so does one under an inactive parent.
bool MetaTest::Shown(const std::string& path) {
    eng::GameObject* o = Find(path);
    return o != nullptr && o->activeInHierarchy();
}

void MetaTest::Tap(const std::string& path) {
    auto* rect = Get<eng::ui::RectTransform>(path);
    ASSERT_NE(rect, nullptr) << path;
    engine_->PressAt(rect->screenRect().center());
    Step();
    engine_->Release();
    Step();
}

void MetaTest::Drag(const std::string& from, const std::string& to) {
    auto* a = Get<eng::ui::RectTransform>(from);
    auto* b = Get<eng::ui::RectTransform>(to);
    ASSERT_NE(a, nullptr) << from;
    ASSERT_NE(b, nullptr) << to;
    // Both centres are taken before the press, since the dragged control may move with the
    // pointer.
    eng::Vec2 start = a->screenRect().center(), end = b->screenRect().center();
    engine_->PressAt(start);
    Step();
    for (int i = 1; i <= 6; ++i) {
        engine_->MoveTo(start + (end - start) * (float(i) / 6.f));
        Step();
    }
    engine_->Release();
    Step();
}

int MetaTest::StoredInt(const std::string& key, int fallback) {
    return eng::PlayerPrefs::GetInt(key, fallback);
}

std::string MetaTest::StoredString(const std::string& key) {
    return eng::PlayerPrefs::GetString(key, "<absent>");
}

}  // namespace ps::test
