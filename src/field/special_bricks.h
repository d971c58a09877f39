// The special bricks: bomb block, breakable rock, coin multiplier block and gold piggy. None of them cares
// about a marble's colour.
//
// Whether they count for the end of a wave: they do not. Their templates carry no `BlockCount`, so a wave
// ends when its colour bricks are gone, whatever special bricks are left; they are bonuses, never a wall
// between the player and the next wave. A special brick breaking as a turn closes therefore neither holds
// the turn nor costs a move or the level.
//
// Each reacts once to what breaks it: two marbles touching it in the same physics step (or two steps of
// one frame at double speed) find its contact shape already off and its one-shot flag set, so a bomb block
// bursts once, a piggy pays once and a rock is counted once.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace eng {
class Animator;
class TextLabel;
struct RaycastHit2D;
}  // namespace eng

namespace ps {

// Bursts at the first marble contact and takes one hit off each colour brick beside it (up, down, right,
// left). The probes are measured in tiles, the block's own width: across an empty cell they stop short
// of the brick beyond it, whatever size the bricks are drawn at.
class BombBlock : public eng::Behaviour {
  public:
    float distance = 1.2f;  // tiles
    eng::Ref<eng::GameObject> bombExplosionFX;
    static constexpr auto fields = std::tuple{eng::Field{"distance", &BombBlock::distance},
                                              eng::Field{"bombExplosionFX", &BombBlock::bombExplosionFX}};

    eng::Ref<eng::Animator> anim;
    bool burst = false;

    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void DecreaseBlockPoints(const eng::RaycastHit2D& hit2D);
    // One tile in world units: the block's own width.
    float TileSize() const;

  private:
    void Burst();
};

// Breaks as soon as a marble passes into it; counted once towards the broken rocks of the wave.
class BreakableBlock : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> deathFX;
    static constexpr auto fields = std::tuple{eng::Field{"deathFX", &BreakableBlock::deathFX}};

    eng::Ref<eng::Animator> anim;
    bool broken = false;

    void Awake() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};

// Pays a coin at each marble contact, `hitsToTake` times, then breaks.
class CoinMultiplierBlockScript : public eng::Behaviour {
  public:
    std::int32_t hitsToTake = 5;
    eng::Ref<eng::GameObject> coinPopFX;
    static constexpr auto fields =
        std::tuple{eng::Field{"hitsToTake", &CoinMultiplierBlockScript::hitsToTake},
                   eng::Field{"coinPopFX", &CoinMultiplierBlockScript::coinPopFX}};

    std::int32_t currentHits = 0;
    std::int32_t randomNum = 0;
    eng::Ref<eng::Animator> anim;

    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;
};

// The gold piggy: cracks in stages and pays `coinsAdder` when it breaks; a bomb marble breaks it at once.
class GoldBlockScript : public eng::Behaviour {
  public:
    std::int32_t coinsAdder = 10;
    std::int32_t hitsToTake = 5;
    eng::Ref<eng::GameObject> hittingGO;
    eng::Ref<eng::GameObject> goldExplosionFX;
    std::vector<eng::Sprite> piggySprites;
    static constexpr auto fields =
        std::tuple{eng::Field{"coinsAdder", &GoldBlockScript::coinsAdder},
                   eng::Field{"hitsToTake", &GoldBlockScript::hitsToTake},
                   eng::Field{"hittingGO", &GoldBlockScript::hittingGO},
                   eng::Field{"goldExplosionFX", &GoldBlockScript::goldExplosionFX},
                   eng::Field{"piggySprites", &GoldBlockScript::piggySprites}};

    std::int32_t currentHits = 0;
    std::int32_t spriteNum = 0;
    eng::Ref<eng::TextLabel> textPro;
    eng::Ref<eng::Animator> anim;
    bool broken = false;

    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

  private:
    void Break();
    void ShowCount();
};

// Whether an object is a marble in play (it carries the marble component).
bool IsMarble(const eng::GameObject* object);

}  // namespace ps
