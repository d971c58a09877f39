// Simple particle effects: a burst and a steady emission of generated dots that fly, fall and fade.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/render/draw_list.h"

namespace eng {

// Plays for `duration` seconds of scaled game time (again and again when looping), emitting `burstCount`
// particles at the start of each cycle and `rateOverTime` a second during it. Particles live in the world:
// moving the object afterwards does not move them. `isPlaying()` stays true until the last particle of a
// finished cycle is gone; Stop() ends emission at once and lets the particles die out.
class ParticleSystem : public Drawable {
  public:
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 0.8f;
    float startSpeed = 3;
    float startSize = 0.25f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float endSizeScale = 1;  // size at the end of a particle's life, relative to its start
    float gravityModifier = 0;
    int burstCount = 20;
    float rateOverTime = 0;
    float spreadAngle = 360;  // degrees, centred on the object's up direction
    Sprite sprite;            // none: the library's "Circle"
    int sortingOrder = 10;

    static constexpr auto fields = std::tuple{Field{"duration", &ParticleSystem::duration},
                                              Field{"looping", &ParticleSystem::looping},
                                              Field{"playOnAwake", &ParticleSystem::playOnAwake},
                                              Field{"startLifetime", &ParticleSystem::startLifetime},
                                              Field{"startSpeed", &ParticleSystem::startSpeed},
                                              Field{"startSize", &ParticleSystem::startSize},
                                              Field{"startColor", &ParticleSystem::startColor},
                                              Field{"endColor", &ParticleSystem::endColor},
                                              Field{"endSizeScale", &ParticleSystem::endSizeScale},
                                              Field{"gravityModifier", &ParticleSystem::gravityModifier},
                                              Field{"burstCount", &ParticleSystem::burstCount},
                                              Field{"rateOverTime", &ParticleSystem::rateOverTime},
                                              Field{"spreadAngle", &ParticleSystem::spreadAngle},
                                              Field{"sprite", &ParticleSystem::sprite},
                                              Field{"sortingOrder", &ParticleSystem::sortingOrder}};
    void Play();
    void Stop();
    void Clear();
    static constexpr auto operations =
        std::tuple{Operation{"Play", &ParticleSystem::Play}, Operation{"Stop", &ParticleSystem::Stop},
                   Operation{"Clear", &ParticleSystem::Clear}};

    bool isPlaying() const { return state_->playing; }
    bool isEmitting() const { return state_->emitting; }
    int particleCount() const { return int(state_->particles.size()); }
    // Seconds into the current cycle.
    float time() const { return state_->time; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(DrawList& list) const override;

  private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1;
    };
    struct State {
        std::vector<Particle> particles;
        float time = 0;
        float emitCarry = 0;
        bool playing = false, emitting = false;
        std::uint64_t seed = 0;
    };
    void Emit(int count);
    float Next01();
    NotCopied<State> state_;
};

}  // namespace eng
