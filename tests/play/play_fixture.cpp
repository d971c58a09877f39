/*
 * Runs the real game without a display, in a temporary directory of its own, so that tests can
 * drive whole levels frame by frame. The calls have an order: SetUp builds the engine, WriteWave
 * puts wave files where it reads them, OpenLevel fills the store and the level data and loads the
 * scene, and StartPlay clears the opening panel. Input helpers then press, move and release in
 * world coordinates, stepping between them, while sounds collect in a list that Played and Stopped
 * count.
 */
#include "play_fixture.h"

#include <unistd.h>

#include <fstream>

#include "game/game_engine.h"
#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/store/key_value_store.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "rules/colours.h"
#include "rules/level_data.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps::test {

ps::CubeInfo Cube(const std::string& prefab, const std::string& tag, eng::Vec2 at) {
    return ps::CubeInfo(prefab, {at.x, at.y, 0}, eng::Quat::identity(), tag);
}

ps::CubeInfo BrickAt(const std::string& tag, eng::Vec2 at) {
    // A tag that is no brick colour gives a negative index; the template of colour 0 is used then,
    // but the tag is kept as given.
    int colour = BrickColourOfTag(tag);
    std::string_view path = kBrickColours[std::size_t(colour < 0 ? 0 : colour)].brickTemplate;
    // Drops the folder before the first slash. Without a slash, npos + 1 wraps to 0 and the whole
    // path is kept.
    return Cube(std::string(path.substr(path.find('/') + 1)), tag, at);
}

void PlayTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep parallel runs apart. Names of parameterised tests contain
    // slashes, so the path may nest; create_directories makes each level.
    dir_ = std::filesystem::temp_directory_path() / ("pentashot-play-" + std::to_string(::getpid()) + "-" +
                                                     info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "streaming");

    eng::EngineOptions options;
    options.headless = true;
    // A fixed seed makes the random draws the same on every run.
    options.seed = 7;
    options.dataDir = dir_ / "data";
    options.streamingDir = dir_ / "streaming";
    engine_ = BuildGameEngine(options);

    eng::Debug::SetPrintLevel(eng::LogLevel::Warning);
    log_ = std::make_unique<eng::LogCapture>();
    cueListener_.heard = [this](std::string_view name, bool play) {
        // The sign records whether a cue was started or stopped, so one list keeps both in order.
        cues.push_back((play ? "+" : "-") + std::string(name));
    };
    world().AddSystem(&cueListener_);
}

void PlayTest::TearDown() {
    // The engine goes first, while the log capture and the cue listener it may still use are
    // alive.
    engine_.reset();
    log_.reset();
    std::error_code ec;
    // The error code overload keeps a failed cleanup from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ec);
}

void PlayTest::WriteWave(int wave, const std::vector<ps::CubeInfo>& cubes) {
    ps::BuildingInfo info;
    info.cubeList = cubes;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a level reads it.
    std::ofstream(dir_ / "streaming" / ("savefile" + std::to_string(wave) + ".xml"))
        << ps::WriteSnapshotXml(info);
}

void PlayTest::OpenLevel(const LevelSetup& setup) {
    eng::World& w = world();
    // Stored values go in before the services are created, so that anything reading the store at
    // its start finds them.
    if (!setup.stored.empty()) {
        eng::PlayerPrefs::SetInt("FirstSave2", 1);
        for (const auto& [key, value] : setup.stored)
            eng::PlayerPrefs::SetInt(key, value);
    }
    ASSERT_NE(w.Instantiate("Services/Services", {}, {}), nullptr);
    ASSERT_TRUE(LevelData::Instance(world()));
    LevelData& data = *LevelData::Instance(world());
    // The level data must be filled before the scene loads, since the level is set up from it.
    data.level = setup.firstWave;
    data.subLevelCount = setup.waves;
    data.levelMoves = setup.moves;
    data.mainLevelMinBlockNum = setup.minHits;
    data.mainLevelMaxBlockNum = setup.maxHits;
    data.mainLevelMinGrenades = setup.minGrenades;
    data.mainLevelMaxGrenades = setup.maxGrenades;
    data.isDailyChallenge = setup.daily;
    data.currentSelectedLevel = 1;
    w.LoadScene(2);
    Step();
}

void PlayTest::StartPlay() {
    gm().UiModeCloser();
    if (eng::GameObject* panel = Find("Canvas/StartPanel")) panel->SetActive(false);
    Step();
}

// Tests the condition before each step and once after the last, so a condition that already holds
// costs no frame.
bool PlayTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

eng::Vec2 PlayTest::ToScreen(eng::Vec2 w) const {
    eng::Camera* camera = eng::Camera::main();
    return camera->WorldToScreenPoint({w.x, w.y, 0}).xy();
}

// Press, move and release each get their own frame, so a shot takes three frames in all.
void PlayTest::ShootAt(eng::Vec2 w) {
    PressWorld(w);
    Step();
    MoveWorld(w);
    Step();
    Release();
    Step();
}

GameManager& PlayTest::gm() {
    // Looked up on every call, so no reference is kept from an earlier scene; the scene must be
    // loaded first.
    return *world().FindObjectOfType<GameManager>();
}
TrajectoryScript& PlayTest::aimer() {
    return *world().FindObjectOfType<TrajectoryScript>();
}
GoldCheckManager& PlayTest::floor() {
    return *world().FindObjectOfType<GoldCheckManager>();
}
PlayState& PlayTest::play() {
    return PlayState::Of(world());
}
WheelMarbleSelection& PlayTest::wheel() {
    return *world().FindObjectOfType<WheelMarbleSelection>(true);
}

// The first part of the path names a root and the rest is searched below it. An object counts as
// shown only if its parents are active too, and a path that is not found counts as not shown.
bool PlayTest::Shown(const std::string& path) {
    for (eng::GameObject* root : world().roots()) {
        std::string first = path.substr(0, path.find('/'));
        if (root->name != first) continue;
        eng::Transform* t = path.find('/') == std::string::npos
                                ? &root->transform()
                                : root->transform().Find(path.substr(path.find('/') + 1));
        if (t != nullptr) return t->gameObject()->activeInHierarchy();
    }
    return false;
}

int PlayTest::Played(const std::string& cue) const {
    // Matches the whole cue name and counts from the start of the test, as the list is not cleared
    // between waves.
    return int(std::count(cues.begin(), cues.end(), "+" + cue));
}
int PlayTest::Stopped(const std::string& cue) const {
    return int(std::count(cues.begin(), cues.end(), "-" + cue));
}

}  // namespace ps::test
