// The numbered colour brick: a marble of its colour (or a rainbow marble) counts it down and breaks it.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "rules/effects.h"

namespace eng {
class Animator;
class TextLabel;
}  // namespace eng

namespace ps {

class FxSpawner;

class BlockScript : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> hitFX;  // template
    static constexpr auto fields = std::tuple{eng::Field{"hitFX", &BlockScript::hitFX}};

    eng::Ref<FxSpawner> gameManager;  // the level controller, which spawns the effects
    eng::Ref<eng::TextLabel> text;
    eng::Ref<eng::Animator> anim;
    std::int32_t randomState = 1;
    std::int32_t remainingHits = 0;

    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;

    void UpdateText();
    // One hit: the one place a brick's number goes down (its colour's marbles, a bomb block beside it, scene
    // bindings).
    void HittingBlock() { remainingHits -= 1; }
    eng::Routine SpawnFX(FxId fxID, eng::Vec3 blockPos);

    static constexpr auto operations = std::tuple{eng::Operation{"UpdateText", &BlockScript::UpdateText},
                                                  eng::Operation{"HittingBlock", &BlockScript::HittingBlock}};

  private:
    std::string Variant(const char* trigger) const { return trigger + std::to_string(randomState); }
    void Trigger(const std::string& name);
    void Reset(const std::string& name);
};

// A one-hit hurdle, cleared by a contact with an object of its own tag.
class HurdleBlockScript : public eng::Behaviour {
  public:
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

}  // namespace ps
