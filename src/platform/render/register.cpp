/*
 * Adds the rendering component types to the registry passed in; a further type needs its own Add
 * line here to be registered by this call.
 */
#include "platform/render/register.h"

#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"

namespace eng {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<Camera>();
    registry.Add<SpriteRenderer>();
    registry.Add<TextLabel>();
    registry.Add<ParticleSystem>();
    registry.Add<Canvas>();
}

}  // namespace eng
