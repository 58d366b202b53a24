// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// Simulates particles on the CPU and turns them into camera-facing triangles. awake() seeds the
// random sequence and may start playing; advance() then ages and moves the live particles, drops
// the dead ones and emits new ones, and build() only reads the result. Positions are stored in
// world or local space depending on `worldSpace`, so emit() and build() must agree on it. Stopping
// ends emission only, and live particles keep moving until their lifetime is over.
void ParticleSystem::awake() {
    // Copies placed apart scatter differently, yet the same scene looks the same each run.
    glm::vec3 p = object().position() * 17.0f;
    // Unsigned arithmetic: the hash wraps by design.
    auto cell = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)); };
    // Positions are cut to cells of 1/17 unit: x = 1.0 and x = 1.05 both give 17, so copies that
    // close share a sequence if their seeds match.
    state_ = seed * 747796405u +
             (cell(p.x) * 73856093u ^ cell(p.y) * 19349663u ^ cell(p.z) * 83492791u);
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // Calling this while playing does not restart the cycle; after stop() it begins a new one,
    // with its burst.
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    burstDone_ = false;
}

void ParticleSystem::stop(bool clearAll) {
    playing_ = false;
    if (clearAll) particles_.clear();
}

void ParticleSystem::useMaterialOf(const MeshRenderer& renderer) {
    // Shares the material rather than copying it, so later changes to it show on both.
    material = renderer.sharedMaterial();
}

float ParticleSystem::random01() {
    // PCG-style hash step; the look needs no quality beyond that.
    state_ = state_ * 747796405u + 2891336453u;
    std::uint32_t w = ((state_ >> ((state_ >> 28u) + 4u)) ^ state_) * 277803737u;
    w = (w >> 22u) ^ w;
    // 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(w & 0xffffff) / 16777216.0f;
}

void ParticleSystem::emit(int count) {
    const Object& o = object();
    glm::mat4 toWorld = o.localToWorld();
    for (int i = 0; i < count; ++i) {
        // At the limit the rest of the request is dropped, not queued; a negative limit counts as
        // 0.
        if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
        glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
        if (shape == Shape::Box) {
            pos = (glm::vec3(random01(), random01(), random01()) - 0.5f) * shapeSize;
            // The small z offset gives a particle at the exact centre a direction, where
            // normalising a zero vector would give NaN.
            dir = glm::normalize(pos + glm::vec3(0, 0, 1e-3f));
        } else {
            // A uniform height with a uniform angle spreads points evenly over a sphere's surface.
            float z = random01() * 2.0f - 1.0f, a = random01() * 6.2831853f;
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            glm::vec3 sphere(r * std::cos(a), r * std::sin(a), z);
            if (shape == Shape::Sphere) {
                dir = sphere;
                // The cube root fills the volume evenly; a plain random radius would crowd the
                // centre.
                pos = sphere * shapeSize.x * std::cbrt(random01());
            } else {
                // Particles leave straight ahead at the centre and at the full cone angle at the
                // rim. The clamp keeps the tangent finite.
                float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
                float b = random01() * 6.2831853f, rr = std::sqrt(random01());
                glm::vec2 disc(std::cos(b) * rr, std::sin(b) * rr);
                pos = glm::vec3(disc * shapeSize.x, 0.0f);
                dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
            }
        }
        Particle p;
        p.position = pos;
        p.velocity = dir * range(startSpeed);
        if (worldSpace) {
            p.position = glm::vec3(toWorld * glm::vec4(pos, 1.0f));
            // The 3x3 part leaves out translation but keeps scale, so an object scaled by 2 throws
            // its particles twice as fast.
            p.velocity = glm::mat3(toWorld) * p.velocity;
        }
        p.age = 0.0f;
        // The minimum keeps build() from dividing by zero.
        p.lifetime = std::max(range(startLifetime), 1e-3f);
        p.size = range(startSize);
        p.angle = random01() * 360.0f;
        p.spin = range(spinSpeed);
        particles_.push_back(p);
    }
}

void ParticleSystem::advance(float dt) {
    if (prewarm && playing_ && !warmed_) {
        // Set before the loop, because each step calls advance() again and would otherwise warm up
        // without end.
        warmed_ = true;
        for (float t = 0.0f; t < duration; t += 1.0f / 30.0f) advance(1.0f / 30.0f);
    }
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        // The floor at 0 stops strong drag in a long step from reversing the motion.
        p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    // Dead particles go before emission so that their places count as free under `maxParticles`.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    if (!burstDone_ && emissionEnabled) emit(burstCount);
    // Set even when emission is off, so a burst missed that way waits for the next cycle.
    burstDone_ = true;
    if (emissionEnabled) {
        // Carries the fraction over: at rate 10 and dt 0.25 the debt is 2.5, so 2 are emitted and
        // 0.5 stays; the next step reaches 3 and emits 3.
        emitDebt_ += emissionRate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
    }
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
        if (looping) {
            // Keeps the overshoot so cycles do not drift: 5.02 of 5 seconds continues at about
            // 0.02.
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
            burstDone_ = false;
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::build(EffectGeometry& out, const EffectView& view) const {
    glm::mat4 toWorld = worldSpace ? glm::mat4(1.0f) : object().localToWorld();
    // Local particles grow with the object, measured along its x axis; world ones ignore its
    // scale.
    float scale = worldSpace ? 1.0f : glm::length(glm::vec3(toWorld[0]));
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        glm::vec4 color = glm::mix(startColor, endColor, t);
        float half = 0.5f * p.size * scale * glm::mix(1.0f, endSize, t);
        glm::vec3 c = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        float a = glm::radians(p.angle);
        // The camera's right and up axes turned by the particle's angle, so it spins while still
        // facing the camera.
        glm::vec3 r = (view.cameraRight * std::cos(a) + view.cameraUp * std::sin(a)) * half;
        glm::vec3 u = (-view.cameraRight * std::sin(a) + view.cameraUp * std::cos(a)) * half;
        if (look == Look::Shard) {
            auto base = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.push_back({c + u * 1.3f, color, {0.5f, 0.0f}});
            out.vertices.push_back({c - u * 0.7f - r, color, {0.0f, 1.0f}});
            out.vertices.push_back({c - u * 0.7f + r, color, {1.0f, 1.0f}});
            out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
        } else {
            out.quad({c - r - u, color, {0, 1}}, {c + r - u, color, {1, 1}},
                     {c + r + u, color, {1, 0}}, {c - r + u, color, {0, 0}});
        }
    }
}

}  // namespace engine
