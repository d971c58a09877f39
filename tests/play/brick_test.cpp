// Colour bricks and the small field components, hit by real marbles.
#include <set>

#include "field/block_script.h"
#include "field/field_parts.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/physics/collider2d.h"
#include "platform/render/text_label.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Fires real volleys at a brick above the aimer and checks what contact does to its count, label,
// sounds, effects and lifetime. Open writes a two-brick wave, starts play and keeps a Ref to the
// brick at x 0; the Ref tests false once that object is destroyed, which is how the tests see a
// brick go. The green brick at the side keeps the field from being empty when the first one
// breaks. Colour numbers and aimer flags must be set before the shot, because they decide which
// marbles are fired.
class Bricks : public PlayTest {
  protected:
    // One brick straight above the aimer, in the path of a shot fired upwards.
    eng::Ref<eng::GameObject> brick;
    void Open(const char* tag, int hits = 1) {
        WriteWave(1, {BrickAt(tag, {0, 1}), BrickAt("GreenSquare", {-2.5f, 4})});
        LevelSetup setup;
        setup.minHits = setup.maxHits = hits;
        OpenLevel(setup);
        StartPlay();
        // The exact comparison works because the target is written at x 0 and the other brick at
        // -2.5.
        for (BlockScript* b : world().FindObjectsOfType<BlockScript>())
            if (b->transform().position().x == 0) brick = b->gameObject();
        ASSERT_TRUE(brick);
    }
    eng::Vec2 Up() {
        eng::Vec3 a = aimer().transform().position();
        // The aim leans 0.01 sideways over 3 units of height, about 0.2 degrees, so the shot is
        // almost vertical and still meets the brick.
        return {a.x + 0.01f, a.y + 3.f};
    }
    BlockScript& script() { return *brick->GetComponent<BlockScript>(); }
    int Effects(const std::string& name) {
        int n = 0;
        // Matches only root objects by the name an instantiated template gets; an effect parented
        // to something else would not be counted.
        for (eng::GameObject* root : world().roots())
            if (root->name == name + "(Clone)") ++n;
        return n;
    }
    // Fires and steps frames, watching the brick's label, until the turn is over.
    std::vector<std::string> labels;
    void ShootAndWatch() {
        ShootAt(Up());
        StepUntil([&] {
            // The brick can be destroyed in the middle of the turn, so the Ref is tested on each
            // frame before its label is read.
            if (brick) labels.push_back(brick->GetComponentInChildren<eng::TextLabel>(true)->text);
            return play().marbleState == MarbleState::idle || play().marbleState == MarbleState::UiMode;
        });
    }
};

TEST_F(Bricks, ABrickAtOneBreaksOnItsColourWithItsCuesAndEffectAndNeverShowsZero) {
    Open("RedSquare");
    aimer().projectileGap = 0.1f;  // the later marbles arrive while the brick is dying
    EXPECT_EQ(script().text->text, "1");
    double hit = -1;
    ShootAt(Up());
    // The collider goes off at the breaking hit while the object lives on, so this frame starts
    // the clock for the dying time measured below.
    ASSERT_TRUE(StepUntil([&] { return !brick->GetComponent<eng::BoxCollider2D>()->enabled(); }, 200));
    hit = eng::Time::time();
    EXPECT_EQ(Played("Shoot Impact"), 1);
    EXPECT_EQ(Played("Box Blast"), 1);
    EXPECT_EQ(Effects("BrickBreak"), 1);
    EXPECT_EQ(Effects("BrickHit"), 1);
    EXPECT_FALSE(brick->transform().GetChild(1)->gameObject()->activeSelf());
    EXPECT_EQ(script().text->text, "1");
    ASSERT_TRUE(StepUntil([&] { return !brick; }, 100));
    // Destruction is seen only at a frame step: 0.45 s is 27 frames at 60 a second, and the
    // tolerance allows one frame either way.
    EXPECT_NEAR(eng::Time::time() - hit, 0.45, 1.0 / 60 + 1e-6);
    ASSERT_TRUE(StepUntil([this] { return play().marbleState == MarbleState::idle; }));
    EXPECT_EQ(Played("Shoot Impact"), 1);  // the two marbles behind it passed through
    EXPECT_EQ(Effects("BrickBreak"), 0);   // removed 0.45 s after it was made
}

TEST_F(Bricks, EachMarbleOfItsColourCountsItDown) {
    Open("RedSquare", 5);
    ShootAndWatch();
    // The volley has three marbles and each takes one off: 5 becomes 2. The brick survives, so
    // there is no Box Blast.
    EXPECT_EQ(script().remainingHits, 2);
    EXPECT_EQ(script().text->text, "2");
    EXPECT_EQ(Played("Shoot Impact"), 3);
    EXPECT_EQ(Played("Box Blast"), 0);
}

TEST_F(Bricks, ARainbowMarbleBreaksAnyColourWithItsOwnSoundAndEffect) {
    Open("BlueSquare");
    // Number 4 together with canGenerateRainbow loads the rainbow volley. Despite its name,
    // previousMarbleCount holds the colour number that returns afterwards, hence the 2 expected
    // below.
    play().colorMarbleNum = 4;
    aimer().canGenerateRainbow = true;
    aimer().previousMarbleCount = 2;
    ShootAndWatch();
    EXPECT_EQ(play().colorMarbleNum, 2);
    EXPECT_FALSE(brick);
    EXPECT_EQ(Played("Rainbow Sound"), 1);
    EXPECT_EQ(Played("Shoot Impact"), 0);
    EXPECT_EQ(Played("Box Blast"), 1);
    // Checks the label of every watched frame, so a zero flashed just before the brick went would
    // be caught.
    for (const std::string& l : labels)
        EXPECT_NE(l, "0");
}

TEST_F(Bricks, AnotherColourBouncesOffWithAMissAndLeavesTheCount) {
    Open("BlueSquare", 3);
    eng::Animator* body = brick->transform().GetChild(0)->gameObject()->GetComponent<eng::Animator>();
    bool enteredHit = false;
    ShootAt(Up());
    StepUntil([&] {
        // The hit state can come and go between checks, so it is latched as soon as one frame
        // shows it.
        enteredHit = enteredHit || body->IsInState("Hit");
        return play().marbleState == MarbleState::idle;
    });
    EXPECT_TRUE(enteredHit);
    EXPECT_TRUE(body->IsInState("Idle"));  // hitEnd followed every hitStart
    EXPECT_EQ(script().remainingHits, 3);
    // A lower bound, since a marble may strike a brick again after its first bounce.
    EXPECT_GE(Played("Miss Bounce"), 3);
    EXPECT_EQ(Played("Shoot Impact"), 0);
}

TEST_F(Bricks, ABombMarbleBlastsAndRemovesTheBrickWhenItSeparatesWithoutCounting) {
    Open("YellowSquare", 4);
    // Number 5 with both aimer flags loads a single bomb marble in place of the colour volley.
    play().colorMarbleNum = 5;
    aimer().canGenerateRainbow = true;
    aimer().isBombPowerUp = true;
    eng::Animator* body = brick->transform().GetChild(0)->gameObject()->GetComponent<eng::Animator>();
    bool died = false;
    ShootAt(Up());
    ASSERT_TRUE(StepUntil(
        [&] {
            // The Ref is tested first because body is a raw pointer into the brick and must not be
            // used once the brick is gone.
            died = died || (brick && body->IsInState("Dead"));
            return Played("Bomb Sound") > 0;
        },
        200));
    // The count is still 4 after the blast: the bomb removes the brick outright, without counting
    // down or entering the Dead state.
    EXPECT_EQ(script().remainingHits, 4);
    EXPECT_EQ(Effects("BombBlast"), 1);
    ASSERT_TRUE(StepUntil([&] { return !brick; }, 60));
    EXPECT_FALSE(died);
    EXPECT_EQ(Played("Box Blast"), 0);
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 1);  // one bomb marble, no colour volley
}

TEST_F(Bricks, EqualBoundsGiveEveryBrickThatNumber) {
    Open("RedSquare", 4);
    for (BlockScript* b : world().FindObjectsOfType<BlockScript>()) {
        EXPECT_EQ(b->remainingHits, 4);
        EXPECT_EQ(b->text->text, "4");
    }
}

// Both ends of the level's range are drawn, the highest too, and nothing outside it.
TEST_F(Bricks, EveryNumberFromTheLowestToTheHighestIsDrawn) {
    std::vector<ps::CubeInfo> wave;
    // Six rows of ten, 0.6 apart, fill x from -2.7 to 2.7 and y from 1 to 4.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 10; ++column)
            wave.push_back(BrickAt("RedSquare", {-2.7f + 0.6f * float(column), 1.f + 0.6f * float(row)}));
    WriteWave(1, wave);
    LevelSetup setup;
    setup.minHits = 2;
    setup.maxHits = 4;
    OpenLevel(setup);
    StartPlay();
    std::set<int> drawn;
    for (BlockScript* b : world().FindObjectsOfType<BlockScript>()) {
        drawn.insert(b->remainingHits);
        EXPECT_EQ(b->text->text, std::to_string(b->remainingHits));
    }
    // If the draws are even, the chance that 60 bricks miss one of the three numbers is about 3
    // times (2/3) to the 60th, so a missing number points to the range and not to luck.
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4})) << "60 bricks of three numbers";
}

TEST_F(Bricks, AHurdleGoesOnlyForItsOwnTag) {
    Open("GreenSquare");
    // The brick makes way for the hurdle, which takes the same spot in the line of fire.
    brick->SetActive(false);
    eng::Ref<eng::GameObject> hurdle = world().Instantiate("Prefabs/HurdleBlock", {0, 1, 0}, {});
    // The tag is set by hand to match the red volley fired second, as the tag decides which
    // marbles can remove the hurdle.
    hurdle->tag = "RedSquare";
    play().colorMarbleNum = 4;  // a rainbow volley first: the hurdle stays
    aimer().canGenerateRainbow = true;
    ShootAndWatch();
    EXPECT_TRUE(hurdle);
    EXPECT_GE(Played("Miss Bounce"), 1);
    EXPECT_EQ(Played("Sleeping Box"), 0);
    // Number 0 is the red volley, which matches the hurdle's tag.
    play().colorMarbleNum = 0;
    ShootAndWatch();
    EXPECT_FALSE(hurdle);
    EXPECT_EQ(Played("Sleeping Box"), 1);
}

TEST_F(Bricks, SmallFieldComponents) {
    Open("RedSquare");
    // Same-tag remover: any object of its tag that touches it goes.
    eng::GameObject* remover = world().CreateObject("Remover");
    remover->tag = "RedSquare";
    remover->transform().SetPosition({0, 1, 0});
    // The box is 3 wide and 0.2 high and lies across the shot's path, so the marbles cannot pass
    // beside it.
    remover->AddComponent<eng::BoxCollider2D>()->size = {3, 0.2f};
    remover->AddComponent<CollisionCheck>();
    brick->SetActive(false);
    int moves = play().movesNum;
    ShootAt(Up());
    ASSERT_TRUE(StepUntil([&] { return world().CountObjectsOfType<VelocityGrenade>(true) == 0; }, 300));
    EXPECT_EQ(floor().marbleHitCount, 0) << "the remover took every marble before the floor saw one";
    // With every marble of the shot gone, the turn still closes and its move is spent.
    ASSERT_TRUE(StepUntil([&] { return play().marbleState == MarbleState::idle; }, 10));
    EXPECT_EQ(play().movesNum, moves - 1);

    // Spinner: 100 degrees a second about the vertical axis.
    eng::GameObject* spinner = world().CreateObject("Spinner");
    Rotate* rotate = spinner->AddComponent<Rotate>();
    Step(31);
    // Thirty frames give 50 degrees. One frame is about 1.67, so the tolerance of 2 holds whether
    // or not the first of the 31 steps already turns it.
    EXPECT_NEAR(rotate->angle.y, 100.f * 30 / 60, 2.f);

    // Sleeping group: each child gets a sleeping animation and, within 1.5 s, a sleeping effect.
    eng::GameObject* group = world().CreateObject("Group");
    // The group stays inactive until its children and effect template are in place, so the
    // component has both when it starts.
    group->SetActive(false);
    for (int i = 0; i < 3; ++i)
        world().Instantiate("Prefabs/RedBlock", {float(i) - 1, -1, 0}, {}, &group->transform());
    auto* sleeping = group->AddComponent<RandomColorAssigner>();
    sleeping->sleppingFX = &world().content().Template("FX/Sleeping");
    group->SetActive(true);
    // 92 frames are about 1.53 s, just past the 1.5 s within which the effects must appear.
    Step(92);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group->transform().GetChild(i)->childCount(), 3) << "child " << i;
}

}  // namespace
}  // namespace ps::test
