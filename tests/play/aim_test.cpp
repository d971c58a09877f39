// Aiming: the aim region, the shot state machine's writers, and the trajectory preview against real
// colliders.
#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_manager.h"
#include "play/trajectory_preview.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Drives the aimer with simulated presses and drags in an open level, and checks the shot state,
// the aimer's rotation and the row of preview dots. The base fixture writes a wave with one brick,
// opens the level and starts play, in that order. Input is read during a step, so the tests press
// or move first, step, and then look at the state. The preview tests add an obstacle and call the
// aimer directly, and the last one traces a path through a made-up probe with no level at all.
class Aim : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        WriteWave(1, {BrickAt("RedSquare", {-2.5f, 4})});
        OpenLevel({});
        StartPlay();
    }
};

struct RegionCase {
    const char* name;
    eng::Vec2 at;
    bool aims;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RegionCase; failures then show the case's name rather than its raw bytes.
void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.name;
}

class AimRegion : public Aim, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(AimRegion, APressStartsAimingOnlyInsideTheOpenRegion) {
    const RegionCase& c = GetParam();
    // The bare region check and the state machine are held to the same answer, so the two cannot
    // drift apart unnoticed.
    EXPECT_EQ(InAimRegion(c.at), c.aims);
    PressWorld(c.at);
    Step();
    EXPECT_EQ(play().marbleState, c.aims ? MarbleState::aim : MarbleState::idle);
}

// The edges themselves are outside: x must lie strictly between -3.3 and 3.3 and y strictly
// between -3 and 5. The cases' names become part of the test names, so they need to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Edges, AimRegion,
                         ::testing::Values(RegionCase{"RightEdge", {3.3f, 0}, false},
                                           RegionCase{"TopEdge", {0, 5}, false},
                                           RegionCase{"LeftEdge", {-3.3f, 0}, false},
                                           RegionCase{"BottomEdge", {0, -3}, false},
                                           RegionCase{"JustInsideTopRight", {3.29f, 4.99f}, true},
                                           RegionCase{"JustInsideBottomLeft", {-3.29f, -2.99f}, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Aim, NoMovesLeftOrHammerModeIgnorePresses) {
    play().movesNum = 0;
    PressWorld({0, 2});
    Step();
    EXPECT_NE(play().marbleState, MarbleState::aim);
    Release();
    Step(2);

    // Idle is set by hand and moves are given back, so that hammer mode is the one thing left that
    // can refuse the second press.
    play().marbleState = MarbleState::idle;
    play().movesNum = 5;
    play().canHammer = true;
    PressWorld({0, 2});
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::idle);
}

TEST_F(Aim, DraggingTurnsTheAimerAndLeavingTheRegionAbandonsTheShot) {
    eng::Vec3 a = aimer().transform().position();
    PressWorld({a.x + 2, a.y + 2});
    Step();
    MoveWorld({a.x + 2, a.y + 2});
    Step();
    ASSERT_EQ(play().marbleState, MarbleState::aim);
    // The expected angle comes from AimFor itself, so this checks that the drag reaches the aimer,
    // not the formula.
    AimPose expected = AimFor(a, {a.x + 2, a.y + 2, 0});
    EXPECT_NEAR(aimer().transform().eulerAngles().z, expected.rotation, 0.01f);
    EXPECT_TRUE(Shown("Canvas/BottomBar/FastForwardButton"));
    EXPECT_FALSE(Shown("Canvas/BottomBar/PowerupPanel/HammerButton"));

    // Leaving the region while aiming: back to idle at once, and the release shoots nothing.
    MoveWorld({a.x, -3.2f});
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_FALSE(aimer().trajectoryPoints.front()->activeSelf());
    Release();
    Step(3);
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    // The release after an abandoned aim must not fire, and the absence of the shot's sound is the
    // evidence.
    EXPECT_EQ(Played("Shoot"), 0);
    EXPECT_TRUE(Shown("Canvas/BottomBar/PowerupPanel/HammerButton"));
}

TEST_F(Aim, DraggingBelowTheAimerLeavesRotationAndPreviewUnchanged) {
    // Only an aimer high in the field can be dragged below within the region.
    aimer().transform().SetPosition({0, 4.0f, 0});
    // With the aimer at y 4 the press at 4.8 is above it and the drag to -2 is below it, yet still
    // over the region's lower edge at -3, so aiming goes on.
    PressWorld({1.0f, 4.8f});
    Step();
    MoveWorld({1.0f, 4.8f});
    Step();
    float before = aimer().transform().eulerAngles().z;
    eng::Vec3 dot = aimer().trajectoryPoints[0]->transform().position();
    MoveWorld({1.5f, -2.0f});
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::aim);
    EXPECT_FLOAT_EQ(aimer().transform().eulerAngles().z, before);
    EXPECT_EQ(aimer().trajectoryPoints[0]->transform().position(), dot);
}

TEST_F(Aim, APressOnTheWheelChoosesAndCannotStartAiming) {
    eng::Vec2 at = wheel().transform().position().xy();
    PressWorld(at);
    Step();
    // The wheel takes the press for itself: the state becomes choose, not aim, and returns to idle
    // on release.
    EXPECT_EQ(play().marbleState, MarbleState::choose);
    Release();
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::idle);
}

// An obstacle on the preview's layers covering 1.0 to 2.0 units straight ahead of the muzzle.
class Preview : public Aim {
  protected:
    eng::Vec2 start{-1.5f, 1.0f};
    void SetUp() override {
        Aim::SetUp();
        eng::GameObject* wall = world().CreateObject("Obstacle");
        wall->layer = world().content().LayerNamed("Brick");
        wall->transform().SetPosition({start.x + 1.5f, start.y, 0});
        // Three units high, the wall covers y from -0.5 to 2.5, which leaves a line fired at y -1
        // free to pass beneath it.
        wall->AddComponent<eng::BoxCollider2D>()->size = {1.0f, 3.0f};
        Step();
    }
    eng::GameObject& Dot(int i) { return *aimer().trajectoryPoints.at(std::size_t(i)); }
};

TEST_F(Preview, StopsWithAnEnlargedDotBeforeTheObstacle) {
    aimer().setTrajectoryPoints({start.x, start.y, 0}, {12, 0, 0});
    ASSERT_EQ(aimer().trajectoryPoints.size(), 40u);
    // Dots are 0.24 apart, so dot 3 sits at 0.96, just before the face at 1.0, and dot 4 would be
    // at 1.20, inside the wall. That leaves dots 0 to 3 showing.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Dot(i).activeSelf(), i <= 3) << "dot " << i;
    for (int i = 0; i <= 3; ++i)
        EXPECT_NEAR(Dot(i).transform().position().x - start.x, 0.24f * float(i + 1), 1e-4f) << "dot " << i;
    EXPECT_FLOAT_EQ(Dot(3).transform().localScale().x, 1.4f);
    EXPECT_FLOAT_EQ(Dot(2).transform().localScale().x, 1.f);
    EXPECT_EQ(Dot(3).GetComponent<eng::SpriteRenderer>()->sprite, aimer().lastTrajectoryPointSprite);
    EXPECT_EQ(Dot(2).GetComponent<eng::SpriteRenderer>()->sprite, aimer().normalTrajectoryPointSprite);

    // The next preview starts afresh: the end picture moves with the end of the line.
    aimer().setTrajectoryPoints({start.x, start.y - 2.0f, 0}, {12, 0, 0});
    // This line runs at y -1, under the wall, so dot 4 shows again and dot 3 must lose the size
    // and picture it had as the last dot.
    EXPECT_TRUE(Dot(4).activeSelf());
    EXPECT_FLOAT_EQ(Dot(3).transform().localScale().x, 1.f);
    EXPECT_EQ(Dot(3).GetComponent<eng::SpriteRenderer>()->sprite, aimer().normalTrajectoryPointSprite);
}

TEST_F(Preview, XRayShowsEveryDotMirroredAtTheObstacle) {
    aimer().isXRay = true;
    aimer().setTrajectoryPoints({start.x, start.y, 0}, {12, 0, 0});
    float face = start.x + 1.0f;
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(Dot(i).activeSelf()) << "dot " << i;
        EXPECT_FLOAT_EQ(Dot(i).transform().localScale().x, 1.f);
    }
    // Dot 4 is the one that met the face; from dot 5 the path runs back from the contact point.
    EXPECT_NEAR(Dot(5).transform().position().x, face - 0.24f, 1e-3f);
    // Dot n lies (n - 4) * 0.24 back from the face, so dot 9 is 1.2 in front of it.
    EXPECT_NEAR(Dot(9).transform().position().x, face - 5 * 0.24f, 1e-3f);
    EXPECT_NEAR(Dot(9).transform().position().y, start.y, 1e-3f);
}

TEST(PreviewTrace, AHitAtTheFirstDotIsIgnored) {
    // Only the first dot, 0.24 from the start, is below 0.3; the second at 0.48 already reports no
    // hit.
    auto firstOnly = [](eng::Vec2 at) { return PreviewProbe{at.x < 0.3f, {}, {-1, 0}, nullptr}; };
    PreviewTrace trace = TracePreview({0, 0}, {12, 0}, 5, false, firstOnly);
    // The cut lies beyond the indexes of all five dots, so none of them is hidden or marked as
    // last.
    EXPECT_EQ(trace.cut, 100);
    for (const PreviewDot& d : trace.dots) {
        EXPECT_TRUE(d.shown);
        EXPECT_FALSE(d.last);
    }
}

}  // namespace
}  // namespace ps::test
