// The landing floor: takes landed marbles out of play, runs the player to the shot's last marble and
// closes the turn.
//
// The floor counts the bricks left (field/bricks_left.h) again when a turn closes (on the spot or on
// arrival) rather than trusting its count from the latest landing, since a brick broken in between is
// only playing out its last 0.45 s.
//
// A shown marble found outside the field (more than a unit below the floor, beyond x = +-5 or above
// y = 8) has got past the walls; it lands as if it had touched the floor, since a turn waits for every
// marble of its shot. So does a marble out of play (VelocityGrenade::OutOfPlay: flying or standing still
// for too long).
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class Animator;
}

namespace ps {

class GameManager;

class GoldCheckManager : public eng::Behaviour {
  public:
    static constexpr float kRunLimit = 2.3f;
    static constexpr float kRunStep = 0.1f;  // world units per frame
    static constexpr float kArrivalDistance = 0.5f;
    static constexpr float kFieldHalfWidth = 5.f;
    static constexpr float kFieldTop = 8.f;

    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::GameObject> wheel;
    eng::Ref<eng::GameObject> fastForwardButton;
    static constexpr auto fields = std::tuple{
        eng::Field{"player", &GoldCheckManager::player}, eng::Field{"wheel", &GoldCheckManager::wheel},
        eng::Field{"fastForwardButton", &GoldCheckManager::fastForwardButton}};

    std::int32_t marbleHitCount = 0;
    eng::Ref<GameManager> gameManager;
    eng::Ref<eng::Animator> anim;
    eng::Vec3 targetPos;
    bool canStartMoving = false;
    eng::Vec2 dir;
    bool canStopMovingAnim = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    // What lands on the floor, whether it touches or enters it.
    void Landed(eng::GameObject& object);

  private:
    // Spends the shot's move (unless the hammer's) and closes the turn.
    void CloseTurn(bool spendsMove);
    // Marbles of the shot still to come down: in flight, waiting for their launch, or promised by pickups.
    int ShotMarblesLeft() const;
    void SetTrigger(const char* name);
};

}  // namespace ps
