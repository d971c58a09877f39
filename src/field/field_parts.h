// Small components of brick and field templates: the sleeping group, the wall, the same-tag remover, the
// coin marker, the timed effect remover and the spinner.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace ps {

// Gives each child a random sleeping animation and, after a random delay, a sleeping effect.
class RandomColorAssigner : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> sleppingFX;  // template
    static constexpr auto fields = std::tuple{eng::Field{"sleppingFX", &RandomColorAssigner::sleppingFX}};

    void Awake() override;

  private:
    eng::Routine Sleep(eng::Ref<eng::GameObject> child, float delay);
};

// A field wall: the miss sound when a marble touches it.
class WallScript : public eng::Behaviour {
  public:
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

// Removes any object of its own tag that touches it.
class CollisionCheck : public eng::Behaviour {
  public:
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

// Marks the coin template; marbles collect objects tagged "Coin".
class CoinScript : public eng::Behaviour {};

// An effect that removes itself after `destrotingTime` seconds.
class DeactivateFX : public eng::Behaviour {
  public:
    float destrotingTime = 0.5f;
    static constexpr auto fields = std::tuple{eng::Field{"destrotingTime", &DeactivateFX::destrotingTime}};

    void Awake() override;
};

// Turns its object about the vertical axis at 100 degrees per second.
class Rotate : public eng::Behaviour {
  public:
    eng::Vec3 angle;
    static constexpr auto fields = std::tuple{eng::Field{"angle", &Rotate::angle}};

    void Awake() override;
    void Update() override;
};

}  // namespace ps
