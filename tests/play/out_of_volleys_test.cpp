// The level ends early, on the losing panel, once no volley and no power-up in stock can hit a brick of the
// wave: the player is not left firing empty shots until the moves run out.
#include "field/block_script.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "rules/colours.h"

namespace ps::test {
namespace {

class OutOfVolleys : public PlayTest {
  protected:
    // A red brick of 9 hits straight above the aimer, plus `others`; red has one volley, every other
    // colour two, and the power-up stocks are as `stored` says (none by default).
    void Open(std::vector<ps::CubeInfo> others, std::map<std::string, int> stored = {}) {
        std::vector<ps::CubeInfo> wave = {BrickAt("RedSquare", {0, 1})};
        wave.insert(wave.end(), others.begin(), others.end());
        WriteWave(1, wave);
        LevelSetup setup;
        setup.moves = 10;
        setup.minHits = setup.maxHits = 9;
        setup.stored = {{"hammerCount", 0}, {"bombCount", 0}, {"rainbowCount", 0}};
        for (auto& [key, value] : stored)
            setup.stored[key] = value;
        OpenLevel(setup);
        StartPlay();
        for (int c = 0; c < kBrickColourCount; ++c)
            *play().Ammunition(c) = c == 0 ? 1 : 2;
        play().colorMarbleNum = 0;
        red = world().FindWithTag("RedSquare")->GetComponent<BlockScript>();
    }
    // Fires the red volley and steps until its turn is over or a panel is up.
    bool FireRedAndWait() {
        eng::Vec3 a = aimer().transform().position();
        ShootAt({a.x + 0.01f, a.y + 3.f});
        bool flewWithoutPanel = true;
        bool over = StepUntil([&] {
            if (play().marbleState == MarbleState::wait && AnyPanel()) flewWithoutPanel = false;
            return AnyPanel() || (play().marbleState == MarbleState::idle && Played("Shoot") > 0);
        });
        Step(2);
        return over && flewWithoutPanel;
    }
    bool AnyPanel() { return Shown("Canvas/GameOverPanel") || Shown("Canvas/LoosingGamePanel"); }
    BlockScript* red = nullptr;
};

TEST_F(OutOfVolleys, TheSpentLastColourEndsTheLevelWithMovesLeftOnThePanelWithoutAnOffer) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    ASSERT_TRUE(FireRedAndWait());
    EXPECT_LT(red->remainingHits, 9) << "the volley in flight was played out before the level ended";
    EXPECT_TRUE(Shown("Canvas/LoosingGamePanel"));
    EXPECT_TRUE(Shown("Canvas/HappyProImage"));
    EXPECT_FALSE(Shown("Canvas/GameOverPanel")) << "a moves video could buy only empty shots";
    EXPECT_TRUE(gm().endedWithoutAUsefulVolley());
    EXPECT_EQ(play().movesNum, 9);
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    EXPECT_GE(Stopped("Jet Pack"), 1);
    EXPECT_EQ(Played("Empty Volley"), 0);
    // The panel holds: nothing hands the shot back while it shows.
    Step(30);
    EXPECT_TRUE(Shown("Canvas/LoosingGamePanel"));
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
}

struct StillPlayable {
    const char* name;
    std::vector<ps::CubeInfo> others;
    std::map<std::string, int> stored;
};
void PrintTo(const StillPlayable& c, std::ostream* os) {
    *os << c.name;
}

class OutOfVolleysStillPlayable : public OutOfVolleys, public ::testing::WithParamInterface<StillPlayable> {};

TEST_P(OutOfVolleysStillPlayable, PlayGoesOnWhileSomethingCanStillHitABrick) {
    Open(GetParam().others, GetParam().stored);
    ASSERT_TRUE(FireRedAndWait());
    EXPECT_FALSE(AnyPanel());
    EXPECT_FALSE(gm().endedWithoutAUsefulVolley());
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_EQ(play().movesNum, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfVolleysStillPlayable,
    ::testing::Values(
        StillPlayable{"AnArmedColourHasABrick", {BrickAt("BlueSquare", {2.5f, 4})}, {}},
        StillPlayable{"ABombBlockAnyColourCanSetOff",
                      {Cube("BombBlock", "SpecialBlock", {2.5f, 4}), BrickAt("RedSquare", {2.5f, 4.7f})},
                      {}},
        StillPlayable{"AHammerInStock", {}, {{"hammerCount", 1}}},
        StillPlayable{"ABombInStock", {}, {{"bombCount", 1}}},
        StillPlayable{"ARainbowInStock", {}, {{"rainbowCount", 1}}},
        StillPlayable{"ACountedObjectOfNoColour", {Cube("RedBlock", "Untagged", {2.5f, 4})}, {}}),
    [](const ::testing::TestParamInfo<StillPlayable>& p) { return std::string(p.param.name); });

// A moves video paid after the moves ran out cannot help once every colour with bricks is spent: the
// losing panel follows at once.
TEST_F(OutOfVolleys, MovesPaidByAVideoDoNotReviveASpentWave) {
    Open({});
    *play().Ammunition(0) = 0;
    play().movesNum = 0;
    Step();
    ASSERT_TRUE(Shown("Canvas/GameOverPanel"));
    // The reward as the ads service pays it: new moves, the panel hidden, the shot handed back.
    gm().movesVideoNum = 1;
    play().canEnableGameOverPanel = true;
    play().movesNum = 5;
    Find("Canvas/GameOverPanel")->SetActive(false);
    play().marbleState = MarbleState::idle;
    Step();
    EXPECT_TRUE(Shown("Canvas/LoosingGamePanel"));
    EXPECT_EQ(play().movesNum, 5);
}

}  // namespace
}  // namespace ps::test
