// The orthographic camera of the play field.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/render/draw_list.h"

namespace eng {

// Looks along +z from its position; its rotation is not used. One screen pixel covers
// 2 * orthographicSize / Screen::height() world units on both axes.
class Camera : public Component {
  public:
    float orthographicSize = 5;  // half the view height, in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    static constexpr auto fields = std::tuple{Field{"orthographicSize", &Camera::orthographicSize},
                                              Field{"backgroundColor", &Camera::backgroundColor}};

    // The first enabled camera on an object tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();

    float aspect() const;
    // Logical screen pixels per world unit.
    float pixelsPerUnit() const;
    // Screen pixels (origin bottom left); z of the result is the camera's z plus screen.z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // z of the result is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The part of the world in view.
    Rect viewRect() const;
};

}  // namespace eng
