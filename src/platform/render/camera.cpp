/*
 * Chooses the camera in use and converts between logical screen pixels and world units for an
 * upright orthographic view. The two point conversions share pixelsPerUnit() and centre the view
 * on the transform's position, so they undo each other. Screen size is read on each call, so a
 * resize needs no update here.
 */
#include "platform/render/camera.h"

#include "platform/core/input.h"
#include "platform/core/world.h"

namespace eng {

Camera* Camera::main() {
    World* world = World::current();
    if (world == nullptr) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (first == nullptr) first = c;
    }
    return first;
}

float Camera::aspect() const {
    return Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 1.f;
}

float Camera::pixelsPerUnit() const {
    // The default half height of 5 on a 960-pixel-high screen gives 960 / 10 = 96 pixels per unit.
    return orthographicSize > 0 ? float(Screen::height()) / (2 * orthographicSize) : 1.f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 eye = transform().position();
    float k = 1 / pixelsPerUnit();
    return {eye.x + (screen.x - float(Screen::width()) / 2) * k,
            eye.y + (screen.y - float(Screen::height()) / 2) * k, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 eye = transform().position();
    float k = pixelsPerUnit();
    return {float(Screen::width()) / 2 + (world.x - eye.x) * k,
            float(Screen::height()) / 2 + (world.y - eye.y) * k, world.z - eye.z};
}

Rect Camera::viewRect() const {
    Vec3 eye = transform().position();
    float h = 2 * orthographicSize;
    float w = h * aspect();
    return Rect::FromCenter(eye.xy(), {w, h});
}

}  // namespace eng
