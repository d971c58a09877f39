// Pickups: objects the marbles fly through. The bomb doubler sends a shot's marbles again, the speed
// booster kicks marbles to a higher speed, the extra-marble pickup adds a marble to every later shot.
//
// Rules of our own:
//  - The doubler's extra marbles belong to the shot from the moment the doubling starts: until each has
//    been sent it counts as a marble waiting for launch (`PlayState::marblesPendingLaunch`), so the turn
//    cannot close between two of them, and the floor waits for one more landing per marble actually sent,
//    never for one that was not (an object of another tag completing the count sends none).
//  - A boosted marble keeps its boosted speed (the marble's held speed is raised with it), capped at
//    `VelocityGrenade::kMaxBoost` times its launch speed, so two boosters do not compound without end;
//    the kick is applied to the velocity at once, so no step is flown beyond the cap.
//  - Each pickup reacts once per marble it is made for: the extra-marble pickup is taken once, however
//    many marbles enter it in one step.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace eng {
class Animator;
}

namespace ps {

class BombDoubler : public eng::Behaviour {
  public:
    std::int32_t localMarbleCount = 0;
    float startTime = 0.5f;
    float intervalTime = 0.5f;
    eng::Ref<eng::GameObject> triggerFX;
    eng::Ref<eng::GameObject> deathFX;
    std::vector<eng::Ref<eng::GameObject>> colorBombs;  // by colour
    static constexpr auto fields = std::tuple{eng::Field{"localMarbleCount", &BombDoubler::localMarbleCount},
                                              eng::Field{"startTime", &BombDoubler::startTime},
                                              eng::Field{"intervalTime", &BombDoubler::intervalTime},
                                              eng::Field{"triggerFX", &BombDoubler::triggerFX},
                                              eng::Field{"deathFX", &BombDoubler::deathFX},
                                              eng::Field{"colorBombs", &BombDoubler::colorBombs}};

    eng::Ref<eng::Animator> anim;
    eng::Vec2 bombVel;
    std::string currentBombTag;
    bool canShoot = true;
    bool doubling = false;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

    eng::Routine BombDoubling();
    void CreateBomb(std::int32_t bombNum);

  private:
    int pending_ = 0;  // extra marbles of the doubling not sent yet
    void SetPending(int n);
};

class SpeedBoosterScript : public eng::Behaviour {
  public:
    float forceMultiplier = 4;
    eng::Ref<eng::GameObject> triggerFX;
    eng::Ref<eng::GameObject> deathFX;
    eng::Ref<eng::GameObject> ballSpeedFX;
    static constexpr auto fields =
        std::tuple{eng::Field{"forceMultiplier", &SpeedBoosterScript::forceMultiplier},
                   eng::Field{"triggerFX", &SpeedBoosterScript::triggerFX},
                   eng::Field{"deathFX", &SpeedBoosterScript::deathFX},
                   eng::Field{"ballSpeedFX", &SpeedBoosterScript::ballSpeedFX}};

    eng::Ref<eng::Animator> anim;
    std::int32_t enteredMarbleCount = 0;
    bool usedUp = false;

    void Awake() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};

class ExtraMarbleScript : public eng::Behaviour {
  public:
    std::int32_t marbleIncrement = 1;
    eng::Ref<eng::GameObject> triggerFX;
    eng::Ref<eng::GameObject> deathFX;
    static constexpr auto fields =
        std::tuple{eng::Field{"marbleIncrement", &ExtraMarbleScript::marbleIncrement},
                   eng::Field{"triggerFX", &ExtraMarbleScript::triggerFX},
                   eng::Field{"deathFX", &ExtraMarbleScript::deathFX}};

    eng::Ref<eng::Animator> anim;
    bool taken = false;

    void Awake() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void DestroyGameobject();
    static constexpr auto operations =
        std::tuple{eng::Operation{"DestroyGameobject", &ExtraMarbleScript::DestroyGameobject}};
};

// Resets every bomb doubler's count, as the landing floor does when the player arrives.
void ResetBombDoublers(eng::World& world);

}  // namespace ps
