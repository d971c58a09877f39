/*
 * Builds a complete game engine for each test in a temporary folder of its own and drives it frame
 * by frame through a scripted pointer. SetUp turns the fixture's fields into files and options, so
 * they must be set before it runs. A test then stores entries, loads a scene, and alternates taps
 * and steps with lookups by object path. Nothing moves between calls: the game advances only when
 * a helper steps it, at 60 frames to the second.
 */
#include "flow_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "field/snapshot.h"
#include "flow/ads/local_ads_service.h"
#include "flow/flow_services.h"
#include "game/game_app.h"
#include "game/game_engine.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "play/game_manager.h"
#include "rules/colours.h"
#include "sound/cues.h"

namespace ps::test {

void FlowTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep parallel runs out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("pentashot-flow-" + std::to_string(::getpid()) + "-" +
                                                     info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 11;
    options.dataDir = dir_;
    if (easyWaves_ > 0) {
        options.streamingDir = dir_ / "streaming";
        std::filesystem::create_directories(options.streamingDir);
        const char* colours[] = {"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"};
        for (int wave = 1; wave <= easyWaves_; ++wave) {
            BuildingInfo waveInfo;
            for (int b = 0; b < 2; ++b) {
                // Wave 1 gets colours 1 and 2, blue on the left and yellow on the right; wave 3
                // wraps round to 3 and 0. One index picks both template and name, so the array
                // above must keep the order of kBrickColours.
                int colour = (wave + b) % 4;
                std::string path(kBrickColours[std::size_t(colour)].brickTemplate);
                // Drops the leading folder; a path without a slash stays whole, since npos + 1
                // wraps to 0.
                waveInfo.cubeList.emplace_back(path.substr(path.find('/') + 1),
                                               eng::Vec3{b == 0 ? -1.5f : 1.5f, 2, 0}, eng::Quat::identity(),
                                               colours[colour]);
            }
            std::ofstream(options.streamingDir / ("savefile" + std::to_string(wave) + ".xml"))
                << WriteSnapshotXml(waveInfo);
        }
    }
    if (windowVideo_) options.video = eng::VideoService::Window;
    if (!settingsJson_.empty()) {
        std::filesystem::create_directories(dir_);
        // Written before the engine is built, so that it can be read from the start.
        std::ofstream(dir_ / "settings.json") << settingsJson_;
    }
    engine_ = BuildGameEngine(options);
    eng::Debug::SetPrintLevel(eng::LogLevel::Warning);
    log_ = std::make_unique<eng::LogCapture>();
    cueListener_.heard = [this](std::string_view name, bool p) {
        cues.push_back((p ? "+" : "-") + std::string(name));
    };
    world().AddSystem(&cueListener_);
}

void FlowTest::TearDown() {
    // The engine goes before the folder it works in is deleted. The error_code form keeps a failed
    // delete from throwing.
    engine_.reset();
    log_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

LocalAdsService& FlowTest::ads() {
    return dynamic_cast<LocalAdsService&>(FlowServices::Of(world()).ads());
}

GameManager* FlowTest::gm() {
    return world().FindObjectOfType<GameManager>();
}

void FlowTest::Store(const std::map<std::string, int>& entries) {
    eng::PlayerPrefs::SetInt("FirstSave2", 1);
    for (const auto& [key, value] : entries)
        eng::PlayerPrefs::SetInt(key, value);
}

void FlowTest::LoadScene(int buildIndex) {
    world().LoadScene(buildIndex);
    Step();
}

void FlowTest::OpenLevel(int level) {
    GameApp::OpenLevelIn(world(), level);
    Step();
}

void FlowTest::StepSeconds(float seconds) {
    // Adding a half rounds to the nearest frame: 4.25 s is 255.
    Step(int(seconds * 60 + 0.5f));
}

bool FlowTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // Looks before each step, so a condition already true costs no frame. A limit of 10 means at
    // most 10 steps and 11 looks, the last after the final step.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool FlowTest::SceneIs(int buildIndex) const {
    return engine_->world().activeSceneIndex() == buildIndex;
}

bool FlowTest::ReachScene(int buildIndex, int maxFrames) {
    return StepUntil([&] { return SceneIs(buildIndex); }, maxFrames);
}

eng::GameObject* FlowTest::Find(const std::string& path) const {
    std::string first = path.substr(0, path.find('/'));
    for (eng::GameObject* root : engine_->world().roots()) {
        // Roots may share a name, so a miss under one goes on to the next.
        if (root->name != first) continue;
        if (path.find('/') == std::string::npos) return root;
        if (eng::Transform* t = root->transform().Find(path.substr(path.find('/') + 1)))
            return t->gameObject();
    }
    return nullptr;
}

bool FlowTest::Shown(const std::string& path) const {
    eng::GameObject* o = Find(path);
    return o != nullptr && o->activeInHierarchy();
}

void FlowTest::Tap(const std::string& path) {
    eng::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* rect = o->GetComponent<eng::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    // The press goes to a screen position, not to the object, so whatever lies on top there
    // receives it. Press and release get a frame each.
    engine_->PressAt(rect->screenRect().center());
    Step();
    engine_->Release();
    Step();
}

int FlowTest::Played(const std::string& cue) const {
    // Counts just the "+" entries. Neither SetUp nor TearDown clears the list, so it runs on
    // across a rebuild within one test.
    return int(std::count(cues.begin(), cues.end(), "+" + cue));
}

}  // namespace ps::test
