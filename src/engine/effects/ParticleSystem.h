#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Random.h"
#include "engine/scene/Component.h"

namespace tp {

// How a particle system emits and how its particles live. Authored in content.
struct ParticleSettings {
    int burst = 12;           // particles emitted at once by Play, 0..1000
    float rate = 0.0f;        // particles per second while playing, >= 0
    bool loop = false;        // keep emitting at `rate` until Stop; otherwise for `duration`
    float duration = 0.5f;    // seconds of game time of rate emission when not looping
    float lifetime = 0.6f;    // seconds of game time each particle lives, > 0
    float speed = 1.5f;       // world units per second at birth, in a random direction
    float spread = 1.0f;      // 0: straight toward the camera, 1: any direction in the track plane
    float startSize = 0.12f;  // world units
    float endSize = 0.0f;     // world units at the end of life
    float endAlpha = 0.0f;    // opacity factor at the end of life, 0..1
    float gravity = 0.0f;     // world units per second² along -y
    bool additive = true;     // blend additively (glow) rather than by alpha
    bool worldSpace = true;   // particles stay where they were born when the object moves
    int maxParticles = 128;   // storage reserved once, so playing never allocates
};

struct Particle {
    glm::vec3 position{0.0f};  // world units (or local, when not worldSpace)
    glm::vec3 velocity{0.0f};  // world units per second
    float age = 0.0f;          // seconds
    float lifetime = 1.0f;     // seconds
};

// A small CPU particle system, simulated in LateUpdate with the frame's game time and drawn
// by the renderer as camera-facing quads. Its random draws come from its own generator, so
// effects never change the game's random sequence.
class ParticleSystem : public Component {
public:
    ParticleSettings settings;
    glm::vec4 startColor{1.0f};  // RGBA 0..1; the colour of new particles

    void Play();
    // Makes the particle storage now rather than when the object first wakes (a pooled
    // object, when its pool is filled), where particles will be drawn.
    void ReserveStorage();
    void Stop();   // stops emitting; living particles fade out
    void Clear();  // removes every particle at once
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool isAlive() const { return playing_ || !particles_.empty(); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle now.
    [[nodiscard]] float SizeOf(const Particle& p) const;
    [[nodiscard]] glm::vec4 ColorOf(const Particle& p) const;

    // Advances by `seconds` (LateUpdate does this with deltaTime).
    void Simulate(float seconds);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Emit(int count);

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    float emitted_ = 0.0f;   // fractional particles owed by the rate
    float playTime_ = 0.0f;  // seconds since Play
};

}  // namespace tp
