// One piece of the lucky wheel, and the pointer that shows the prize of each piece whose pin passes it.
#pragma once

#include <tuple>

#include "daily/wheel_table.h"
#include "platform/anim/animator.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"

namespace ps::FortuneWheel {

class GameController;

class PieceObject : public eng::Behaviour {
  public:
    eng::Ref<eng::SpriteRenderer> backgroundImage, rewardIcon;
    eng::Ref<eng::TextLabel> rewardAmount;
    RewardEnum rewardCategory = RewardEnum::None;
    int index = 0;
    eng::Ref<GameController> wheel;  // set by the wheel that builds the piece

    static constexpr auto fields = std::tuple{eng::Field{"backgroundImage", &PieceObject::backgroundImage},
                                              eng::Field{"rewardIcon", &PieceObject::rewardIcon},
                                              eng::Field{"rewardAmount", &PieceObject::rewardAmount},
                                              eng::Field{"rewardCategory", &PieceObject::rewardCategory}};

    void SetValues(int pieceNo);
};

class Stopper : public eng::Behaviour {
  public:
    eng::Ref<eng::Animator> anim;
    void Awake() override { anim = GetComponent<eng::Animator>(); }
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;
};

}  // namespace ps::FortuneWheel
