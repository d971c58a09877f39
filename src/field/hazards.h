// Hazards: the antagonist that aims at the player and fires, the cannon, the falling spike and the spike
// row, the moving blocker; and the effect remover that ends an explosion with its clip.
//
// Hazards start acting when the wave plays (their first frame), never when a wave is only built, so the
// authoring tool can place them and save them inert.
//
// Their projectiles and spikes are "Enemy" objects on the "Hazard" layer, which meets neither marbles,
// bricks, pickups nor the field's walls and floor: they fly through the play field and only the player
// character (a trigger area) notices them. Anything of theirs that leaves the field is removed (a pooled
// spike is switched off instead, which returns it to its pool), so nothing flies on for ever.
//
// A moving blocker's patrol runs while it is active and starts again when it is switched on again.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace eng {
class Animator;
class Animation;
class World;
}  // namespace eng

namespace ps {

// Lets the "Hazard" layer meet only the player character; idempotent.
void IgnoreHazardCollisions(eng::World& world);
// Whether a point lies outside the play field (beyond the walls, below the floor, above the top).
bool OutsideField(eng::Vec2 p);

class AntagonistScript : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> cannonProjectile;
    float projectileSpeed = 5;
    float interval = 4;
    float waitTime = 3;
    static constexpr auto fields =
        std::tuple{eng::Field{"cannonProjectile", &AntagonistScript::cannonProjectile},
                   eng::Field{"projectileSpeed", &AntagonistScript::projectileSpeed},
                   eng::Field{"interval", &AntagonistScript::interval},
                   eng::Field{"waitTime", &AntagonistScript::waitTime}};

    bool canShoot = true;
    bool canInstantiate = true;
    eng::Ref<eng::GameObject> player;  // found by its tag, "Player"
    float originInterval = 4;

    void Start() override;
    void Update() override;
    void UpdateRotation();
    void ShootCannon();
};

class CannonShoot : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> cannonProjectile;
    float waitTime = 3;
    float cannonDir = 1;
    eng::Ref<eng::GameObject> muzzleFlashFX;
    static constexpr auto fields = std::tuple{eng::Field{"cannonProjectile", &CannonShoot::cannonProjectile},
                                              eng::Field{"waitTime", &CannonShoot::waitTime},
                                              eng::Field{"cannonDir", &CannonShoot::cannonDir},
                                              eng::Field{"muzzleFlashFX", &CannonShoot::muzzleFlashFX}};

    eng::Ref<eng::Animator> anim;

    void Start() override;
    void Update() override;
    void ShootCannon();
};

class CannonProjectile : public eng::Behaviour {
  public:
    float speed = 5;
    float dir = 1;
    static constexpr auto fields =
        std::tuple{eng::Field{"speed", &CannonProjectile::speed}, eng::Field{"dir", &CannonProjectile::dir}};

    void Update() override;
};

// Removes its object once it has left the play field, or switches it off when `deactivate` is set.
class OutOfFieldRemover : public eng::Behaviour {
  public:
    bool deactivate = false;
    static constexpr auto fields = std::tuple{eng::Field{"deactivate", &OutOfFieldRemover::deactivate}};

    void Update() override;
};

class FallingSpike : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> fallingSpikePrefab;
    float timeToStop = 15;
    float minTime = 0.5f;
    float maxTime = 3;
    static constexpr auto fields = std::tuple{
        eng::Field{"fallingSpikePrefab", &FallingSpike::fallingSpikePrefab},
        eng::Field{"timeToStop", &FallingSpike::timeToStop}, eng::Field{"minTime", &FallingSpike::minTime},
        eng::Field{"maxTime", &FallingSpike::maxTime}};

    void Start() override;
    void Update() override;
    eng::Routine SpikesFalling();
};

class FallingSpikes : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> fallingSpikePrefab;
    std::int32_t spikePooledAmount = 5;
    float minTime = 0.5f;
    float maxTime = 3;
    float timeToStop = 15;
    static constexpr auto fields = std::tuple{
        eng::Field{"fallingSpikePrefab", &FallingSpikes::fallingSpikePrefab},
        eng::Field{"spikePooledAmount", &FallingSpikes::spikePooledAmount},
        eng::Field{"minTime", &FallingSpikes::minTime}, eng::Field{"maxTime", &FallingSpikes::maxTime},
        eng::Field{"timeToStop", &FallingSpikes::timeToStop}};

    std::vector<eng::Ref<eng::GameObject>> spikesList;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    eng::Routine SpikesFalling();
};

class MovingBlocker : public eng::Behaviour {
  public:
    float patrolSpeed = 1;
    std::int32_t patrollingDistance = 2;
    std::vector<eng::Color> blockColors;  // empty: the colour table's development tints
    float directionX = 0;
    static constexpr auto fields =
        std::tuple{eng::Field{"patrolSpeed", &MovingBlocker::patrolSpeed},
                   eng::Field{"patrollingDistance", &MovingBlocker::patrollingDistance},
                   eng::Field{"blockColors", &MovingBlocker::blockColors},
                   eng::Field{"directionX", &MovingBlocker::directionX}};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    eng::Routine FiniteStateMachine();
    void Patrol();
    void AssignColorAndTag();

  private:
    bool started_ = false;
};

class ExplosionScript : public eng::Behaviour {
  public:
    eng::Ref<eng::Animation> anim;
    float delay = 0;

    void Awake() override;
};

}  // namespace ps
