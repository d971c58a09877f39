/*
 * Runs the daily scene for the tests on a data folder of their own. SetUp makes the folder and the
 * fakes, then Build makes an engine whose services forward to those fakes. Restart replaces only
 * the engine, so the folder and the fakes carry over. Open loads the scene, and the helpers after
 * it find objects by path, tap them, and read what is shown, recorded or stored.
 */
#include "daily_fixture.h"

#include <unistd.h>

#include "daily/daily_services.h"
#include "daily/wheel_controller.h"
#include "game/game_engine.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "progress/game_data.h"

namespace ps::test {

namespace {

// The engine owns its services; these hand the calls to the fakes the test keeps across restarts.
struct DaysForward : DaySource {
    // Not owned: the fake must outlive the engine that holds this forwarder.
    DaySource* to;
    explicit DaysForward(DaySource* t) : to(t) {}
    void Request(Done done) override { to->Request(std::move(done)); }
};
struct AdsForward : RewardedAds {
    RewardedAds* to;
    explicit AdsForward(RewardedAds* t) : to(t) {}
    void Show(Done done) override { to->Show(std::move(done)); }
};
struct WheelForward : WheelDrawSource {
    WheelDrawSource* to;
    explicit WheelForward(WheelDrawSource* t) : to(t) {}
    void Draw(std::function<void(WheelDraw)> done) override { to->Draw(std::move(done)); }
    void Claim(const std::string& id, std::function<void(WheelClaim)> done) override {
        to->Claim(id, std::move(done));
    }
};

}  // namespace

void DailyTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // A parameterised test has slashes in its names, which would nest folders: Days/DayCheck
    // becomes Days_DayCheck.
    for (char& c : name)
        if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() /
           ("pentashot-daily-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ownDays_ = std::make_unique<FakeDaySource>();
    ownAds_ = std::make_unique<FakeAds>();
    ownServer_ = std::make_unique<FakeWheelServer>();
    days = ownDays_.get();
    ads = ownAds_.get();
    server = ownServer_.get();
    days->reply = "2025-01-02/10:00:00";
    log_ = std::make_unique<eng::LogCapture>();
    Build();
}

void DailyTest::Build() {
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = dir_ / "data";
    engine_ = BuildGameEngine(options);
    eng::Debug::SetPrintLevel(eng::LogLevel::Warning);
    // The forwarders go in before Open loads the daily scene, so its first frames already reach
    // the fakes.
    DailyServices& services = DailyServices::Of(world());
    services.days = std::make_unique<DaysForward>(days);
    services.ads = std::make_unique<AdsForward>(ads);
    services.wheel = std::make_unique<WheelForward>(server);
}

void DailyTest::Restart() {
    // Ends the old engine first; the assignment in Build alone would open the data folder again
    // while the old engine still had it.
    engine_.reset();
    Build();
}

void DailyTest::TearDown() {
    // The engine goes before the capture and the folder, so its shutdown can still log and write.
    engine_.reset();
    log_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void DailyTest::Open(const std::map<std::string, int>& stored) {
    // An empty map writes nothing, so Open() after Restart starts from what the last engine left
    // on disk.
    if (!stored.empty()) {
        eng::PlayerPrefs::SetInt("FirstSave2", 1);
        for (const auto& [key, value] : stored)
            eng::PlayerPrefs::SetInt(key, value);
    }
    world().LoadScene(kDailyScene);
    Step(3);
}

eng::GameObject* DailyTest::Find(const std::string& path) {
    // Splits at the first slash: Canvas/HeartPanel looks for a root named Canvas, then for
    // HeartPanel below it. A root that lacks the rest does not end the search, as another may
    // share its name.
    for (eng::GameObject* root : world().roots()) {
        const std::string first = path.substr(0, path.find('/'));
        if (root->name != first) continue;
        if (path.find('/') == std::string::npos) return root;
        if (eng::Transform* t = root->transform().Find(path.substr(path.find('/') + 1)))
            return t->gameObject();
    }
    return nullptr;
}

void DailyTest::Tap(const std::string& path) {
    eng::GameObject* object = Find(path);
    // A failed ASSERT leaves only Tap; the calling test runs on.
    ASSERT_NE(object, nullptr) << path;
    auto* rect = object->GetComponent<eng::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    const eng::Vec2 at = rect->screenRect().center();
    engine_->PressAt(at);
    // A frame between press and release lets the controls see both.
    Step();
    engine_->Release();
    Step(2);
}

bool DailyTest::Shown(const std::string& path) {
    eng::GameObject* object = Find(path);
    return object != nullptr && object->activeInHierarchy();
}

bool DailyTest::Interactable(const std::string& path) {
    // A missing object or button counts as not interactable.
    eng::GameObject* object = Find(path);
    auto* button = object ? object->GetComponent<eng::ui::Button>() : nullptr;
    return button != nullptr && button->interactable;
}

std::string DailyTest::TextOf(const std::string& path) {
    eng::GameObject* object = Find(path);
    auto* text = object ? object->GetComponent<eng::ui::Text>() : nullptr;
    // The marker names the path, so a failed comparison shows which text was missing.
    return text ? text->text : "<no text at " + path + ">";
}

MainGameData& DailyTest::record() {
    return GameData::gameInstance(world())->mainGameDB;
}

int DailyTest::Stored(const std::string& key, int otherwise) {
    return eng::PlayerPrefs::GetInt(key, otherwise);
}

int DailyTest::OnDisk(const std::string& key, int otherwise) {
    auto store = eng::KeyValueStore::Open(engine_->store().path());
    return store->GetInt(key, otherwise);
}

FortuneWheel::GameController& DailyTest::wheel() {
    return *world().FindObjectOfType<FortuneWheel::GameController>(true);
}

}  // namespace ps::test
