/*
 * Emits, moves and draws simple particles for one component, all held in its shared state. Play()
 * restarts the clock and fires a burst; Update() then adds the steady flow, moves and ages the
 * particles and drops the expired ones, and Draw() turns the rest into quads. Stop() ends emission
 * but leaves live particles to run out, while disabling also clears them.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace eng {
namespace {
constexpr float kGravity = -9.81f;
constexpr int kMaxParticles = 2000;
// Effects draw their own random numbers so that showing them never shifts the game's random sequence;
// each effect of a world starts from the next seed of that world.
struct ParticleSeeds {
    std::uint64_t next = 0x9e3779b97f4a7c15ull;
};
}  // namespace

float ParticleSystem::Next01() {
    std::uint64_t& s = state_->seed;
    if (s == 0) {
        std::uint64_t& next = world().Room<ParticleSeeds>().next;
        next += 0x9e3779b97f4a7c15ull;
        // Zero marks a seed not yet drawn, and the shifts below would stay at zero for ever, so
        // the low bit is forced on.
        s = next | 1;
    }
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1.
    return float(s >> 40) / float(1 << 24);
}

void ParticleSystem::Play() {
    State& s = *state_;
    s.playing = true;
    s.emitting = true;
    s.time = 0;
    s.emitCarry = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    state_->playing = false;
    state_->emitting = false;
}

void ParticleSystem::Clear() {
    state_->particles.clear();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::Emit(int count) {
    State& s = *state_;
    // Requests are cut to the room left: with 1990 alive, asking for 50 adds 10.
    count = std::min(count, kMaxParticles - int(s.particles.size()));
    if (count <= 0) return;
    const Transform& t = transform();
    Vec2 origin = t.position().xy();
    // An unrotated emitter shoots straight up; a spread of 30 then covers 75 to 105 degrees.
    float up = t.eulerAngles().z + 90;
    for (int i = 0; i < count; ++i) {
        float angle = (up + (Next01() - 0.5f) * spreadAngle) * mathf::Deg2Rad;
        float speed = startSpeed * (0.5f + 0.5f * Next01());
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = std::max(startLifetime * (0.75f + 0.25f * Next01()), 1e-3f);
        s.particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    State& s = *state_;
    float dt = Time::deltaTime();
    if (s.emitting) {
        s.time += dt;
        if (rateOverTime > 0) {
            // Only the part of the frame inside the duration emits: from 0.9 with a step of 0.2
            // and a duration of 1, 0.1 seconds count. The carry keeps fractions of a particle for
            // later frames.
            s.emitCarry += rateOverTime * std::min(dt, std::max(duration - (s.time - dt), 0.f));
            int n = int(s.emitCarry);
            s.emitCarry -= float(n);
            Emit(n);
        }
        if (s.time >= duration) {
            if (looping && duration > 0) {
                // Keeps the overshoot so loops do not drift; a frame spanning several cycles still
                // fires one burst.
                s.time = std::fmod(s.time, duration);
                Emit(burstCount);
            } else {
                s.emitting = false;
            }
        }
    }
    for (Particle& p : s.particles) {
        p.velocity.y += kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(s.particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (s.playing && !s.emitting && s.particles.empty()) s.playing = false;
}

void ParticleSystem::Draw(DrawList& list) const {
    const State& s = *state_;
    if (s.particles.empty()) return;
    Sprite picture = sprite.isNone() ? Sprite::Named("Circle") : sprite;
    // Particles keep the world positions they were emitted at, but their depth follows the
    // emitter.
    float z = transform().position().z;
    for (const Particle& p : s.particles) {
        float k = mathf::Clamp01(p.age / p.lifetime);
        QuadDraw q;
        q.sprite = picture;
        q.center = p.position;
        float size = startSize * (1 + (endSizeScale - 1) * k);
        q.size = {size, size};
        q.color = {
            startColor.r + (endColor.r - startColor.r) * k, startColor.g + (endColor.g - startColor.g) * k,
            startColor.b + (endColor.b - startColor.b) * k, startColor.a + (endColor.a - startColor.a) * k};
        q.sortingOrder = sortingOrder;
        q.depth = z;
        list.Add(std::move(q));
    }
}

}  // namespace eng
