// The earned relic piece display: each activation shows one randomly chosen pentomino piece.
#pragma once

#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace ps {

class LevelCompletionPentamino : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> block;       // template; its first child draws the piece
    std::vector<eng::Sprite> blockSprite;  // F, I, L, N, P, T, U, V, W, X, Y, Z
    static constexpr auto fields =
        std::tuple{eng::Field{"block", &LevelCompletionPentamino::block},
                   eng::Field{"blockSprite", &LevelCompletionPentamino::blockSprite}};

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ps
