// The achievements screen (scene 6): the list built from the goals file against the record, and claims
// that pay once, keyed by each goal's id.
#include <fstream>

#include "meta/achievement_manager.h"
#include "meta_fixture.h"
#include "progress/game_data.h"

namespace ps::test {
namespace {

// Exercises the achievements list through the scene's objects, comparing what each entry shows
// with the player's record and with the stored claim keys. Tests usually store values, open the
// scene and read entries by child position; changes made later to the record or the goals show
// once the list has been hidden and shown again. Claims are tapped like a player's, then checked
// in the store and on the panels. The last two tests cover loading a goals file and measuring each
// statistic without the scene's list.
const std::string kList = "Canvas/Scroll/List";
const std::string kFirst = kList + "/AchievementEntry(Clone)";

class AchievementTest : public MetaTest {
  protected:
    AchievementManager& manager() { return *Find(kList)->GetComponent<AchievementManager>(); }
    eng::GameObject& Entry(int i) { return *Find(kList)->transform().GetChild(i)->gameObject(); }
    // Parts are found by their place in the entry: 0 is the title, 6 the slider, 7 the progress
    // text and 8 the claim control. Reordering the entry's children breaks the helpers below.
    eng::GameObject& Part(int entry, int child) {
        return *Entry(entry).transform().GetChild(child)->gameObject();
    }
    std::string ProgressText(int entry) { return Part(entry, 7).GetComponent<eng::ui::Text>()->text; }
    float Slider(int entry) { return Part(entry, 6).GetComponent<eng::ui::Slider>()->value(); }
    // Looks at the whole chain of parents, so a claim control inside a hidden list does not count
    // as claimable either.
    bool Claimable(int entry) { return Part(entry, 8).activeInHierarchy(); }
    // Entries are built when the list is shown, so a changed record needs this round trip. The
    // step in between lets the old entries go before new ones are made.
    void Rebuild() {
        Find(kList)->SetActive(false);
        Step();
        Find(kList)->SetActive(true);
        Step();
    }
    // Hands out the live record by reference, so a test can change a statistic in place without
    // storing it and reopening the scene.
    MainGameData& record() { return GameData::gameInstance(world())->mainGameDB; }
};

TEST_F(AchievementTest, ProgressAndCompletionFollowTheRecord) {
    // One coin short of the target of 1000, so the entry must show 999 / 1000 = 0.999 on the
    // slider and offer no claim.
    Store({{"coinCount", 999}, {"currentLevel", 4}});
    Open(kAchievementScene);
    ASSERT_EQ(Find(kList)->transform().childCount(), 12);
    EXPECT_EQ(Part(0, 0).GetComponent<eng::ui::Text>()->text, "Coin collector");
    EXPECT_EQ(ProgressText(0), "999 / 1000");
    EXPECT_FLOAT_EQ(Slider(0), 0.999f);
    EXPECT_FALSE(Claimable(0));
    EXPECT_EQ(ProgressText(1), "3 / 10");  // waves cleared: currentLevel - 1

    record().coinCount = 1000;
    Rebuild();
    EXPECT_EQ(Find(kList)->transform().childCount(), 12);  // the old entries went with the hiding
    EXPECT_EQ(ProgressText(0), "Complete");
    EXPECT_TRUE(Claimable(0));
    EXPECT_FALSE(Part(0, 6).activeInHierarchy());
    EXPECT_FALSE(Part(0, 7).activeInHierarchy());
}

TEST_F(AchievementTest, AClaimPaysItsBoostersOnce) {
    Store({{"coinCount", 1500}, {"timeBoosterCount", 2}});
    Open(kAchievementScene);
    ASSERT_TRUE(Claimable(0));
    Tap(kFirst + "/ClaimButton");
    // The two boosters stored at the start plus the five paid by the goal.
    EXPECT_EQ(StoredInt("timeBoosterCount"), 7);  // saved at once
    EXPECT_EQ(StoredInt("Achievements0"), 1);
    EXPECT_EQ(TextAt("Canvas/RewardFX/Amount"), "05");
    EXPECT_EQ(TextAt("Canvas/TopPanel/BoosterText"), "7");
    EXPECT_TRUE(Shown("Canvas/RewardFX"));
    EXPECT_TRUE(Shown("Canvas/BlackScreen"));
    EXPECT_FALSE(Claimable(0));
    EXPECT_EQ(ProgressText(0), "Complete");
    // 1500 coins against a target of 1000 still show as a full slider, not as 1.5.
    EXPECT_FLOAT_EQ(Slider(0), 1.f);
    Step(120);  // the reward animation ends
    EXPECT_FALSE(Shown("Canvas/RewardFX"));
    EXPECT_FALSE(Shown("Canvas/BlackScreen"));

    // A second press (a double tap, or a stale button) pays nothing.
    manager().RecieveReward(manager().achievementsDataBase[0], Entry(0), 0);
    EXPECT_EQ(StoredInt("timeBoosterCount"), 7);
    // The statistic stays well above the target, so the stored claim is what keeps the control
    // hidden after the rebuild.
    record().coinCount = 3000;
    Rebuild();
    EXPECT_FALSE(Claimable(0));
}

TEST_F(AchievementTest, BeforeItsClaimAGoalFollowsItsStatisticBackDown) {
    Store({{"coinCount", 1500}});
    Open(kAchievementScene);
    ASSERT_TRUE(Claimable(0));
    // Being complete is not remembered before a claim: it is worked out from the record at each
    // build, so 10 coins undo it.
    record().coinCount = 10;
    Rebuild();
    EXPECT_FALSE(Claimable(0));
    EXPECT_EQ(ProgressText(0), "10 / 1000");
}

TEST_F(AchievementTest, ClaimsFollowTheGoalsIdsNotTheirPlaces) {
    // The goal with id 0 starts out claimed, though its 50 coins are far below its usual target.
    Store({{"coinCount", 50}, {"Achievements0", 1}});
    Open(kAchievementScene);
    Achievements added;
    added.id = 12;
    added.title = "New goal";
    added.variableAmount = 10;
    added.rewardAmount = 3;
    // The list is hidden while its goals are swapped, so that showing it again builds the entries
    // from the new ones.
    Find(kList)->SetActive(false);
    Step();
    // A goal added in front: the old first goal keeps its claim, the new one is open.
    std::vector<Achievements> goals{added, manager().achievementsDataBase[0]};
    // With the target lowered to 10, the 50 coins meet both goals, so only the stored claim can
    // tell the two entries apart.
    goals[1].variableAmount = 10;
    manager().achievementsDataBase = goals;
    Find(kList)->SetActive(true);
    Step();
    EXPECT_TRUE(Claimable(0));
    EXPECT_FALSE(Claimable(1));
    Tap(kFirst + "/ClaimButton");
    // The new goal stands at place 0 but is stored under its id, 12.
    EXPECT_EQ(StoredInt("Achievements12"), 1);
    EXPECT_EQ(StoredInt("Achievements1", 0), 0);
}

TEST_F(AchievementTest, GoalsThatCannotBeMeasuredAreLeftOutWithTheirPlace) {
    std::filesystem::path file = dir_ / "goals.json";
    std::ofstream(file) << R"({"format": 1, "AchievementManager": {"achievementsDataBase": [
        {"id": 0, "title": "Fine", "variableAmount": 5},
        {"id": 1, "title": "Zero", "variableAmount": 0},
        {"id": 0, "title": "Twin", "variableAmount": 5},
        {"title": "Positional", "variableAmount": 2}]}})";
    eng::GameObject* holder = world().CreateObject("Goals");
    // The object stays inactive until the file name is set, because activating it is what loads
    // the goals.
    holder->SetActive(false);
    auto* goals = holder->AddComponent<AchievementManager>();
    goals->goalsFile = file.string();
    holder->SetActive(true);
    EXPECT_TRUE(log().Contains("goal 1 (\"Zero\") needs a target above 0"));
    EXPECT_TRUE(log().Contains("goal 2 (\"Twin\") has the id 0 of an earlier goal"));
    // Two of the four goals are left: the zero target and the repeated id are dropped, each with a
    // message in the log.
    ASSERT_EQ(goals->achievementsDataBase.size(), 2u);
    EXPECT_EQ(goals->achievementsDataBase[1].title, "Positional");
    // A goal without an id takes its place in the file as its key. This one is now at index 1 of
    // the shortened list but stood at index 3, so dropping the goals before it does not move its
    // claim.
    EXPECT_EQ(AchievementManager::ClaimKey(goals->achievementsDataBase[1], 1), "Achievements3");
}

TEST_F(AchievementTest, EveryStatisticIsMeasured) {
    MainGameData r;
    r.coinCount = 1;
    r.currentLevel = 3;
    r.brokenBricksCount = 3;
    r.brokenBreakableRocksCount = 4;
    r.rainbowMarbleUsedCount = 5;
    r.xRayUsedCount = 6;
    r.bombUsedCount = 7;
    r.hammerUsedCount = 8;
    r.commonRelicsCollectedCount = 9;
    r.rareRelicsCollectedCount = 10;
    r.superRareRelicCollectedCount = 11;
    using V = Achievements::AffectingVariable;
    // The expected values all differ, so a statistic read from the wrong field shows up. Levels
    // counts cleared waves, 3 - 1 = 2, the relic total is 9 + 10 + 11 = 30, and a value outside
    // the listed kinds measures 0.
    const std::pair<V, float> expected[] = {{V::Coins, 1},
                                            {V::Levels, 2},
                                            {V::BrickBreaking, 3},
                                            {V::BreakableRocksCleared, 4},
                                            {V::RainbowMarbleUsedNum, 5},
                                            {V::XRayVisionUsedNum, 6},
                                            {V::BombUsedNum, 7},
                                            {V::HammerUsedNum, 8},
                                            {V::TotalRelicsCollected, 30},
                                            {V::CommonRelicsCollected, 9},
                                            {V::RareRelicsCollected, 10},
                                            {V::SuperRareRelicsCollected, 11},
                                            {V(12), 0}};
    for (auto [variable, value] : expected)
        EXPECT_EQ(Achievements::Measure(variable, r), value) << int(variable);
}

}  // namespace
}  // namespace ps::test
