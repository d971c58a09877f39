/*
 * Reads and writes a rigid body's motion, using the Box2D body while one exists and otherwise
 * pending values or the transform. Enabling registers the component with the world's Physics2D,
 * and disabling unregisters it through the pointer kept in rt_. The setters for settings store the
 * public field first and then call ApplyNow, which pushes the fields to the simulation.
 */
#include "platform/physics/rigidbody2d.h"

#include "platform/core/world.h"
#include "platform/physics/box2d_glue.h"
#include "platform/physics/physics2d.h"

namespace eng {
using physics_detail::FromB2;
using physics_detail::ToB2;

void Rigidbody2D::OnEnable() {
    if (Physics2D* physics = world().GetSystem<Physics2D>()) physics->Register(*this);
}

void Rigidbody2D::OnDisable() {
    if (rt_->physics != nullptr) rt_->physics->Unregister(*this);
}

void Rigidbody2D::ApplyNow() {
    // Without a body the setter has still changed the public field; only the immediate push is
    // skipped.
    if (rt_->physics == nullptr || rt_->body == nullptr) return;
    rt_->physics->ApplySettings(*this);
    // Tested after ApplySettings, so a flag raised during that call is handled here too.
    if (rt_->massDirty) rt_->physics->ApplyMass(*this);
    // Switching the simulation off ends contacts: tell them now.
    rt_->physics->FlushIfIdle();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    ApplyNow();
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    // False gives Dynamic whatever the type was before, so it also turns a Static body into a
    // Dynamic one.
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale = scale;
    ApplyNow();
}

void Rigidbody2D::SetMass(float m) {
    mass = m;
    ApplyNow();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated = on;
    ApplyNow();
}

Vec2 Rigidbody2D::velocity() const {
    return rt_->body ? FromB2(rt_->body->GetLinearVelocity()) : rt_->pendingVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (rt_->body)
        rt_->body->SetLinearVelocity(ToB2(v));
    else
        rt_->pendingVelocity = v;
}

float Rigidbody2D::angularVelocity() const {
    float radians = rt_->body ? rt_->body->GetAngularVelocity() : rt_->pendingAngularVelocity;
    return radians * mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // The body and the pending value both hold radians, so 180 degrees per second is stored as
    // about 3.14.
    float radians = degreesPerSecond * mathf::Deg2Rad;
    if (rt_->body)
        rt_->body->SetAngularVelocity(radians);
    else
        rt_->pendingAngularVelocity = radians;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (b2Body* b = rt_->body) {
        // The true argument wakes a sleeping body, which would otherwise ignore the push.
        if (mode == ForceMode2D::Impulse)
            b->ApplyLinearImpulseToCenter(ToB2(force), true);
        else
            b->ApplyForceToCenter(ToB2(force), true);
        return;
    }
    // Not in the simulation yet (made this frame, or hidden): kept for the body when it is made.
    if (mode == ForceMode2D::Force)
        rt_->pendingForce += force;
    else if (bodyType == RigidbodyType2D::Dynamic && mass > 0)
        rt_->pendingVelocity += force / mass;
}

void Rigidbody2D::MovePosition(Vec2 target) {
    // Only records the request, so a second call before it is consumed replaces the first target.
    rt_->moving = true;
    rt_->moveTarget = target;
}

Vec2 Rigidbody2D::position() const {
    return rt_->body ? FromB2(rt_->body->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    float radians = rt_->body ? rt_->body->GetAngle() : physics_detail::ZAngle(transform().rotation());
    return radians * mathf::Rad2Deg;
}

bool Rigidbody2D::IsAwake() const {
    return rt_->body != nullptr && rt_->body->IsAwake();
}

}  // namespace eng
