// A picture in the world, tinted and sorted.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/render/draw_list.h"

namespace eng {

// Draws its sprite centred on the object, at the sprite's world size times the object's scale, turned by
// the object's z rotation. A negative scale mirrors the picture as flipX/flipY do.
class SpriteRenderer : public Drawable {
  public:
    Sprite sprite;
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    static constexpr auto fields =
        std::tuple{Field{"sprite", &SpriteRenderer::sprite}, Field{"color", &SpriteRenderer::color},
                   Field{"sortingOrder", &SpriteRenderer::sortingOrder},
                   Field{"flipX", &SpriteRenderer::flipX}, Field{"flipY", &SpriteRenderer::flipY}};

    // The drawn area in the world, ignoring rotation.
    Rect bounds() const;
    void Draw(DrawList& list) const override;
};

}  // namespace eng
