/*
 * Creates a piece from the template whenever the object is enabled, gives it a randomly drawn
 * sprite, and destroys it again on disabling.
 */
#include "play/level_completion_pentamino.h"

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"

namespace ps {

void LevelCompletionPentamino::OnEnable() {
    int r = eng::Random::Range(0, 12);
    eng::GameObject* prefab = block.get();
    if (prefab == nullptr) return;
    eng::GameObject* piece = world().Instantiate(*prefab, transform().position(), eng::Quat::identity());
    // If the sprite list is too short for the drawn index, the template's own picture stays.
    if (piece->transform().childCount() > 0 && std::size_t(r) < blockSprite.size())
        if (auto* sprite = piece->transform().GetChild(0)->gameObject()->GetComponent<eng::SpriteRenderer>())
            sprite->sprite = blockSprite[std::size_t(r)];
    piece->transform().SetParent(&transform());
}

void LevelCompletionPentamino::OnDisable() {
    // Destroys the first child, so the piece must come before other children.
    if (transform().childCount() > 0) world().Destroy(transform().GetChild(0)->gameObject());
}

}  // namespace ps
