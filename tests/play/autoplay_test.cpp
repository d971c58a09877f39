// The autoplayer plays whole levels through the pointer and reports them; a seed repeats a run exactly.
#include "bot/autoplayer.h"
#include "game/game_app.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

class Autoplay : public PlayTest {
  protected:
    AutoplayResult Play(const LevelSetup& setup, const std::function<void()>& afterOpen = {}) {
        OpenLevel(setup);
        if (afterOpen) afterOpen();
        auto* player = world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player->Drive(engine());
        eng::Ref<Autoplayer> ref = player;
        StepUntil([&] { return ref->finished(); }, 60000);
        EXPECT_TRUE(ref->finished());
        return ref->finished() ? *ref->result() : AutoplayResult{};
    }
    void WriteEasyLevel() {
        WriteWave(1, {BrickAt("RedSquare", {-1.5f, 2}), BrickAt("BlueSquare", {1.5f, 2})});
        WriteWave(2, {BrickAt("GreenSquare", {0, 3}), BrickAt("YellowSquare", {-2, 1})});
    }
};

TEST_F(Autoplay, PlaysAnEasyLevelToAWinThroughThePointer) {
    WriteEasyLevel();
    LevelSetup setup;
    setup.waves = 2;
    setup.moves = 12;
    AutoplayResult r = Play(setup);
    EXPECT_TRUE(r.won) << r.Json();
    EXPECT_EQ(r.wavesCleared, 2);
    EXPECT_GE(r.movesUsed, 2);
    EXPECT_EQ(r.movesUsed, 12 - play().movesNum);
    EXPECT_EQ(r.coins, 10);  // the win bonus
    EXPECT_GT(r.frames, 0);
    EXPECT_EQ(r.Json(), "{\"level\":1,\"result\":\"won\",\"waves_cleared\":2,\"moves_used\":" +
                            std::to_string(r.movesUsed) + ",\"frames\":" + std::to_string(r.frames) +
                            ",\"coins\":10,\"turns_lost\":0}");
    // It got there as a person would: the start control and the shots went through the pointer.
    EXPECT_GE(Played("Shoot"), 2);
    EXPECT_FALSE(Shown("Canvas/StartPanel"));
}

TEST_F(Autoplay, ReportsALossWhenTheMovesRunOut) {
    WriteWave(1, {BrickAt("RedSquare", {-1.5f, 2}), BrickAt("BlueSquare", {1.5f, 2})});
    LevelSetup setup;
    setup.moves = 1;
    setup.minHits = setup.maxHits = 30;
    AutoplayResult r = Play(setup);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.wavesCleared, 0);
    EXPECT_EQ(r.movesUsed, 1);
}

// With the only bricks' colour spent and another colour still armed, an empty shot would cost no move and
// the run would never end; nothing the player can fire hits a brick, so the level ends at once, its moves
// left, rather than after three volleys of nothing.
TEST_F(Autoplay, NeverStallsOnAnEmptyColourWhileAnotherIsArmed) {
    WriteWave(1, {BrickAt("RedSquare", {0, 2})});
    LevelSetup setup;
    setup.moves = 3;
    setup.minHits = setup.maxHits = 30;
    setup.stored = {{"hammerCount", 0}, {"xRayCount", 0}, {"bombCount", 0}, {"rainbowCount", 0}};
    AutoplayResult r = Play(setup, [this] {
        play().redClicked = 0;
        play().blueClicked = 5;
        play().yellowClicked = play().greenClicked = 0;
    });
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.movesUsed, 0);
    EXPECT_EQ(r.turnsLost, 3) << "every move was lost to the spent colour";
    EXPECT_NE(r.Json().find(",\"turns_lost\":3}"), std::string::npos) << r.Json();
    EXPECT_LT(r.frames, 100) << "the end at once, not the frame limit";
}

TEST_F(Autoplay, TheSameSeedGivesTheSameRun) {
    WriteEasyLevel();
    LevelSetup setup;
    setup.waves = 2;
    setup.moves = 12;
    setup.minHits = 1;
    setup.maxHits = 3;
    std::string first = Play(setup).Json();
    TearDown();
    SetUp();
    WriteEasyLevel();
    EXPECT_EQ(Play(setup).Json(), first);
}

// The game's own level 1, from the snapshot files the build writes, as `pentashot --autoplay` plays it.
TEST(AutoplayGame, LevelOneRunsToItsEndAndRepeatsWithItsSeed) {
    auto run = [](std::uint64_t seed) {
        eng::EngineOptions options;
        options.headless = true;
        options.seed = seed;
        options.level = 1;
        options.dataDir =
            std::filesystem::temp_directory_path() / ("pentashot-autoplay-" + std::to_string(seed));
        std::filesystem::remove_all(options.dataDir);
        GameApp app(options);
        EXPECT_TRUE(app.OpenLevel(1));
        auto* player = app.engine().world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player->Drive(app.engine());
        for (int f = 0; f < 60000 && !player->finished(); ++f)
            app.engine().Step();
        EXPECT_TRUE(player->finished());
        std::string line = player->finished() ? player->result()->Json() : "";
        std::filesystem::remove_all(options.dataDir);
        return line;
    };
    std::string a = run(11);
    EXPECT_NE(a.find("\"level\":1,"), std::string::npos) << a;
    EXPECT_EQ(run(11), a);
}

}  // namespace
}  // namespace ps::test
