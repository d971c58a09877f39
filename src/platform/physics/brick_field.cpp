/*
 * Describes a walled field of bricks and marbles as plain data, then turns that data into engine
 * objects or into bare Box2D bodies. Both builders read the same BrickField and the same material
 * constants. The bare builder also repeats the order in which Physics2D works: marble bodies, then
 * wall and brick bodies with their fixtures, then marble fixtures, then masses. A change to one
 * builder has to be mirrored in the other, or the two runs drift apart.
 */
#include "platform/physics/brick_field.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/box2d_glue.h"
#include "platform/physics/physics2d.h"

namespace eng {

namespace {
// Box2D gives a pair the larger of the two restitutions and the square root of the product of the
// frictions, so a marble hitting a brick of bounciness 0 still bounces at full speed and without
// friction.
constexpr float kMarbleBounciness = 1;
constexpr float kMarbleFriction = 0;
constexpr float kBrickFriction = 0;
}  // namespace

BrickField MakeBrickField(float speed) {
    BrickField f;
    const float halfWidth = 3.5f, halfHeight = 5.5f, wall = 0.2f;
    // The walls lie outside the field: the left one is centred at -3.6 and 0.2 thick, so its inner
    // face is at -3.5. The two extra thicknesses in length close the corners.
    f.walls = {{{-halfWidth - wall / 2, 0}, {wall, 2 * halfHeight + 2 * wall}},
               {{halfWidth + wall / 2, 0}, {wall, 2 * halfHeight + 2 * wall}},
               {{0, halfHeight + wall / 2}, {2 * halfWidth + 2 * wall, wall}},
               {{0, -halfHeight - wall / 2}, {2 * halfWidth + 2 * wall, wall}}};
    // Centres run from -2.75 to 2.75 across and from 1.0 to 5.05 up, so the top edge at 5.25 stays
    // clear of the wall at 5.5.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 6; ++col)
            f.bricks.push_back({{-2.75f + 1.1f * float(col), 1.0f + 0.45f * float(row)}, {0.9f, 0.4f}});
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col) {
            int i = row * 10 + col;
            float angle = 0.3f + 2.39996f * float(i);  // the golden angle spreads the directions
            f.marbles.push_back({{-2.7f + 0.6f * float(col), -4.5f + 0.6f * float(row)},
                                 {speed * std::cos(angle), speed * std::sin(angle)}});
        }
    return f;
}

std::vector<GameObject*> BuildBrickField(World& world, const BrickField& field,
                                         const std::function<void(GameObject&)>& decorate) {
    auto box = [&](const BrickField::Box& b, const std::string& name) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition({b.center.x, b.center.y, 0});
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size = b.size;
        c->sharedMaterial = {kBrickFriction, 0};
    };
    for (const auto& w : field.walls)
        box(w, "Wall");
    for (const auto& b : field.bricks)
        box(b, "Brick");
    std::vector<GameObject*> marbles;
    for (const auto& m : field.marbles) {
        GameObject* o = world.CreateObject("Marble");
        o->transform().SetPosition({m.center.x, m.center.y, 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->gravityScale = 0;
        rb->collisionDetection = CollisionDetectionMode2D::Continuous;
        rb->SetVelocity(m.velocity);
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = field.marbleRadius;
        c->sharedMaterial = {kMarbleFriction, kMarbleBounciness};
        if (decorate) decorate(*o);
        marbles.push_back(o);
    }
    return marbles;
}

std::unique_ptr<b2World> BuildBareBrickField(const BrickField& field, std::vector<b2Body*>* marbles) {
    auto world = physics_detail::NewBox2dWorld(b2Vec2(0, -9.81f));
    // Read only for its default drag and mass, so the bare bodies follow when those defaults
    // change.
    const Rigidbody2D defaults;
    std::vector<b2Body*> bodies;
    for (const auto& m : field.marbles) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {m.center.x, m.center.y};
        def.linearVelocity = {m.velocity.x, m.velocity.y};
        def.angularDamping = defaults.angularDrag;
        def.bullet = true;
        def.gravityScale = 0;
        bodies.push_back(world->CreateBody(&def));
    }
    auto fixture = [](b2Body* body, const b2Shape& shape, float friction, float bounciness) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.friction = friction;
        def.restitution = bounciness;
        def.restitutionThreshold = 0;
        body->CreateFixture(&def);
    };
    auto box = [&](const BrickField::Box& b) {
        b2BodyDef def;
        def.position = {b.center.x, b.center.y};
        b2PolygonShape shape;
        shape.SetAsBox(b.size.x / 2, b.size.y / 2, {0, 0}, 0);
        fixture(world->CreateBody(&def), shape, kBrickFriction, 0);
    };
    for (const auto& w : field.walls)
        box(w);
    for (const auto& b : field.bricks)
        box(b);
    for (b2Body* body : bodies) {
        b2CircleShape shape;
        shape.m_radius = field.marbleRadius;
        fixture(body, shape, kMarbleFriction, kMarbleBounciness);
    }
    // The engine sets each body's mass and scales the inertia to match.
    for (b2Body* body : bodies) {
        body->ResetMassData();
        b2MassData md;
        body->GetMassData(&md);
        // Scaled before md.mass is overwritten. A marble of radius 0.1 weighs about 0.0314 at
        // density 1, with inertia 0.000157; set to mass 1, its inertia becomes 0.005.
        md.I *= defaults.mass / md.mass;
        md.mass = defaults.mass;
        body->SetMassData(&md);
    }
    // The bodies belong to the returned world, so these pointers last only as long as it does.
    if (marbles) *marbles = bodies;
    return world;
}

}  // namespace eng
