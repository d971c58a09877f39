// Hazards on their own timers in the level scene: the cannon, the antagonist, the spawners, the moving
// blocker, and what reaches the player character.
#include <algorithm>

#include "field/hazards.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "play/player_stats.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Each test places hazards in a wave, starts play and checks what they do at given times since the
// start. StepTo moves the clock to just before and just after an expected event, so a count that
// changes between the two fixes its time. Shots are found by component or by the Enemy tag, and
// their effect on the player is read from the health. Hazards run on their own timers, so no
// marble is fired.
class Hazards : public PlayTest {
  protected:
    // A red brick in the top left corner is added to each wave, so there is a brick in the field
    // besides the hazards. The clock starts after StartPlay, and the times in the tests count from
    // there.
    void Open(std::vector<ps::CubeInfo> wave) {
        wave.push_back(BrickAt("RedSquare", {-2.8f, 5.5f}));
        WriteWave(1, wave);
        OpenLevel({});
        StartPlay();
        start_ = eng::Time::time();
    }
    double Since() const { return eng::Time::time() - start_; }
    // It stops on the first frame at or after the given time, so tests leave 0.1 s either side of
    // an event.
    void StepTo(double seconds) {
        StepUntil([&] { return Since() >= seconds; }, 100000);
    }
    // A hazard as the generator saves it: at its template's rotation.
    static ps::CubeInfo Turned(const std::string& prefab, eng::Vec2 at, float degrees) {
        return ps::CubeInfo(prefab, {at.x, at.y, 0}, eng::Quat::Euler({0, 0, degrees}), "Hurdle");
    }
    template <class T>
    int Count() {
        return int(world().FindObjectsOfType<T>().size());
    }
    template <class T>
    T& Only() {
        // At least one object of the type must exist, and when there are several the first found
        // is used.
        return *world().FindObjectOfType<T>();
    }
    double start_ = 0;
};

TEST_F(Hazards, ACannonFiresEveryThreeSecondsAlongItsFacingAndItsShotsLeaveTheField) {
    Open({Turned("Cannon", {3, 2}, 90)});
    StepTo(2.9);
    EXPECT_EQ(Count<CannonProjectile>(), 0);
    StepTo(3.1);
    ASSERT_EQ(Count<CannonProjectile>(), 1);
    EXPECT_EQ(Played("Fire Ball"), 1);
    float x0 = Only<CannonProjectile>().transform().position().x;
    StepTo(3.5);
    // In the 0.4 s since the last look a shot at 5 units a second covers 2 units; 1.5 leaves room
    // for frame rounding.
    EXPECT_LT(Only<CannonProjectile>().transform().position().x, x0 - 1.5f);  // 5 units a second, leftwards
    StepTo(5.9);
    EXPECT_EQ(Count<CannonProjectile>(), 0);  // past the left wall: removed
    StepTo(6.1);
    EXPECT_EQ(Count<CannonProjectile>(), 1);
    EXPECT_EQ(Played("Fire Ball"), 2);
}

TEST_F(Hazards, ACannonWithItsDirectionReversedFiresTheOtherWay) {
    Open({Turned("Cannon", {-3, 2}, 90)});
    // The direction is changed before the first shot at 3 s, so that shot already goes to the
    // right, away from the wall the cannon stands at.
    Only<CannonShoot>().cannonDir = -1;
    StepTo(3.1);
    ASSERT_EQ(Count<CannonProjectile>(), 1);
    float x0 = Only<CannonProjectile>().transform().position().x;
    StepTo(3.5);
    EXPECT_GT(Only<CannonProjectile>().transform().position().x, x0 + 1.5f);
}

TEST_F(Hazards, AnAntagonistFiresAtThePlayerAfterFourSecondsAndAgainElevenSecondsAfterCreation) {
    Open({Cube("Antagonist", "Hurdle", {2, 3})});
    std::vector<eng::Ref<eng::GameObject>> shots;
    auto stepTo = [&](double t) {
        while (Since() < t) {
            Step();
            for (eng::GameObject* s : world().FindGameObjectsWithTag("Enemy"))
                if (std::none_of(shots.begin(), shots.end(), [&](auto& r) { return r.get() == s; }))
                    shots.push_back(s);
        }
        return int(shots.size());
    };
    EXPECT_EQ(stepTo(3.9), 0);
    EXPECT_EQ(stepTo(4.1), 1);
    EXPECT_EQ(stepTo(10.9), 1);
    EXPECT_EQ(stepTo(11.1), 2);
    stepTo(14);
    // Two hits at 10 health each take 100 down to 80.
    EXPECT_EQ(Only<PlayerStats>().health, 80);  // both found the player
}

TEST_F(Hazards, EnemyShotsThatReachThePlayerAreSwitchedOffAndCostTenHealth) {
    // The cannon stands low in the field, so its level shot runs into the player.
    Open({Turned("Cannon", {3, -3.5f}, 90)});
    PlayerStats& player = Only<PlayerStats>();
    ASSERT_EQ(player.health, 100);
    StepTo(3.1);
    eng::Ref<eng::GameObject> shot = Only<CannonProjectile>().gameObject();
    // The wait ends for either outcome, removal or switching off; the check after it tells the two
    // apart.
    ASSERT_TRUE(StepUntil([&] { return !shot || !shot->activeSelf(); }, 300));
    EXPECT_TRUE(shot);  // switched off, not removed
    EXPECT_EQ(player.health, 90);
}

TEST_F(Hazards, ASpikeRowOfFiveDropsAtMostFiveWhileNoneIsSwitchedOff) {
    Open({Cube("FallingSpikes", "Hurdle", {0, 7})});
    FallingSpikes& row = Only<FallingSpikes>();
    row.minTime = row.maxTime = 0.05f;
    row.StopAllCoroutines();  // its first wait was drawn with the template's times
    // The routine is started again so that its first wait uses the short times set above.
    row.StartCoroutine(row.SpikesFalling());
    ASSERT_EQ(row.spikesList.size(), 5u);
    auto active = [&] {
        return int(std::count_if(row.spikesList.begin(), row.spikesList.end(),
                                 [](const eng::Ref<eng::GameObject>& s) { return s && s->activeSelf(); }));
    };
    StepTo(0.5);  // seven drops, none fallen out yet
    EXPECT_EQ(active(), 5);
    StepTo(6);  // they leave the field below and go back to the pool, then drop again
    EXPECT_GT(active(), 0);
    // Spikes are reused from the same five, and the list must not grow however often they drop.
    EXPECT_EQ(row.spikesList.size(), 5u);
}

TEST_F(Hazards, AFallingSpikeDropsOnlyDuringItsFirstFifteenSeconds) {
    Open({Cube("FallingSpike", "Hurdle", {1, 7})});
    int dropped = 0;
    std::vector<eng::Ref<eng::GameObject>> seen;
    auto note = [&] {
        for (eng::GameObject* s : world().FindGameObjectsWithTag("Enemy")) {
            // A spike seen on an earlier frame is skipped, so each drop adds one to the count
            // however long the spike stays in view.
            if (std::none_of(seen.begin(), seen.end(), [&](auto& r) { return r.get() == s; })) {
                seen.push_back(s);
                ++dropped;
            }
        }
    };
    // A wait begun just before 15 s can last up to 3 s, so the last drop may come as late as 18 s.
    // With waits of at most 3 s, 15 s give at least 15 / 3 = 5 drops.
    while (Since() < 18.1) {
        note();
        Step();
    }
    int by18 = dropped;
    EXPECT_GE(by18, 5);  // one every 0.5 to 3 s
    // Seven more seconds are over twice the longest wait, so a spike still dropping would be
    // caught.
    while (Since() < 25) {
        note();
        Step();
    }
    EXPECT_EQ(dropped, by18);
}

TEST_F(Hazards, AMovingBlockerTurnsAtPlusAndMinusTwoAndPatrolsAgainWhenSwitchedBackOn) {
    Open({Cube("MovingBlocker", "Hurdle", {0, 1})});
    MovingBlocker& blocker = Only<MovingBlocker>();
    blocker.patrolSpeed = 2;
    float lo = 0, hi = 0;
    while (Since() < 8) {
        Step();
        float x = blocker.transform().position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // The extremes are gathered on every frame, and exact equality means the blocker reaches the
    // limit and never passes it.
    EXPECT_FLOAT_EQ(hi, 2.f);
    EXPECT_FLOAT_EQ(lo, -2.f);
    blocker.gameObject()->SetActive(false);
    Step(30);
    // The patrol has to begin again by itself on being switched on; ten frames later the blocker
    // must have left the place where it stood.
    blocker.gameObject()->SetActive(true);
    float x = blocker.transform().position().x;
    Step(10);
    EXPECT_NE(blocker.transform().position().x, x);
}

}  // namespace
}  // namespace ps::test
