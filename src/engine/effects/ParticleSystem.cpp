/*
 * Emits, ages and removes short-lived particles, and works out their current size and colour. Play
 * starts the clock and emits a burst; LateUpdate then passes the frame time to Simulate, which
 * moves the living particles and emits more at the set rate. Both paths go through Emit, which
 * holds the particle limit. Where nothing is drawn, no particle is made and only the playing state
 * advances.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Trig.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace tp {

void ParticleSystem::Awake() {
    // The seed depends only on the object's id, so the same id repeats the same draws.
    random_.Seed(gameObject().id() * 0x9E3779B97F4A7C15ull);
    ReserveStorage();
}

void ParticleSystem::ReserveStorage() {
    // Storage only where particles will be emitted and drawn.
    if (engine().drawn)
        particles_.reserve(static_cast<std::size_t>(std::max(settings.maxParticles, 0)));
}

// Restarts the clock and the owed fraction but keeps living particles, so the new burst shares
// maxParticles with them.
void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    emitted_ = 0.0f;
    Emit(settings.burst);
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (!engine().drawn) return;  // nothing would show them
    const glm::vec3 origin = settings.worldSpace ? transform().position() : glm::vec3(0.0f);
    constexpr float kTwoPi = 6.2831853f;
    for (int i = 0; i < count; ++i) {
        // Particles over the limit are dropped, not postponed: Simulate has already taken them off
        // emitted_.
        if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
        // Uniform draws in [0, 1) from 24 random bits.
        const float u = static_cast<float>(random_.NextU32() >> 8) / 16777216.0f;
        const float v = static_cast<float>(random_.NextU32() >> 8) / 16777216.0f;
        const float angle = u * kTwoPi;
        const glm::vec3 inPlane(Cos(angle), Sin(angle), 0.0f);
        const glm::vec3 towardCamera(0.0f, 0.0f, -1.0f);
        glm::vec3 dir = inPlane * settings.spread + towardCamera * (1.0f - settings.spread);
        // Unit length keeps spread from changing the speed: at spread 0.5 the blend is only about
        // 0.71 long.
        if (glm::length(dir) > 0.0f) dir = glm::normalize(dir);
        Particle p;
        p.position = origin;
        // The same v scales speed and lifetime, so the fastest particles also live longest.
        p.velocity = dir * settings.speed * (0.6f + 0.4f * v);
        p.lifetime = settings.lifetime * (0.75f + 0.25f * v);
        particles_.push_back(p);
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return settings.startSize + (settings.endSize - settings.startSize) * t;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    glm::vec4 c = startColor;
    // Fades from factor 1 to endAlpha: with endAlpha 0.5, half-way through life gives 0.75.
    c.a *= 1.0f + (settings.endAlpha - 1.0f) * t;
    return c;
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    for (auto& p : particles_) {
        p.age += seconds;
        p.velocity.y -= settings.gravity * seconds;
        p.position += p.velocity * seconds;
    }
    // Removal comes before emission, so it frees room under the limit and new particles start at
    // age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += seconds;
    if (settings.rate > 0.0f) {
        emitted_ += settings.rate * seconds;
        // Carries the fraction over: rate 10 for 0.25 s owes 2.5, emits 2 and keeps 0.5.
        const int whole = static_cast<int>(emitted_);
        emitted_ -= static_cast<float>(whole);
        Emit(whole);
    }
    if (!settings.loop && playTime_ >= settings.duration) playing_ = false;
}

void ParticleSystem::LateUpdate() {
    const float seconds = engine().time().deltaTime;
    if (engine().drawn) {
        Simulate(seconds);
        return;
    }
    // Nothing is emitted where nothing draws; only whether it plays is kept, as Simulate keeps it.
    if (!playing_ || seconds <= 0.0f) return;
    playTime_ += seconds;
    if (!settings.loop && playTime_ >= settings.duration) playing_ = false;
}

}  // namespace tp
