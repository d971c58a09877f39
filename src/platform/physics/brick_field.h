// One scene for the physics tests and benchmarks: 60 static bricks in a walled field and 50 fast
// marbles bouncing between them, built through the engine or straight in Box2D, body for body the same.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"

class b2World;
class b2Body;

namespace eng {

class World;
class GameObject;

struct BrickField {
    struct Box {
        Vec2 center;
        Vec2 size;
    };
    struct Marble {
        Vec2 center;
        Vec2 velocity;
    };
    std::vector<Box> walls;
    std::vector<Box> bricks;
    std::vector<Marble> marbles;
    float marbleRadius = 0.1f;
};

// 4 walls around a 7 by 11 field, 6 by 10 bricks in its upper half, 5 by 10 marbles below them at
// `speed` in spread-out directions.
BrickField MakeBrickField(float speed = 12);

// Marbles are bullets without gravity, fully bouncy and frictionless. The world needs a Physics2D room.
// `decorate` may add components to each marble. Returns the marbles in order.
std::vector<GameObject*> BuildBrickField(World& world, const BrickField& field,
                                         const std::function<void(GameObject&)>& decorate = {});

// The same bodies, shapes and settings in a bare Box2D world, created in the order the engine creates
// them, so that both simulate identically. `marbles` receives the marble bodies in order.
std::unique_ptr<b2World> BuildBareBrickField(const BrickField& field, std::vector<b2Body*>* marbles);

}  // namespace eng
