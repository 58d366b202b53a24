// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/EffectRenderer.h"

namespace engine {

class MeshRenderer;

// Emits camera-facing particles from a shape around its object: a rate per second and
// a burst at the start of every cycle, each particle with a random lifetime, speed, size
// and spin, fading from its start colour to its end colour.
class ParticleSystem final : public EffectRenderer {
    ENGINE_COMPONENT(ParticleSystem)
public:
    enum class Shape { Sphere, Box, Cone };
    enum class Look { Dot, Shard };

    // Seconds of one cycle; a looping system starts the next cycle at once.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    // Random ranges (min, max).
    glm::vec2 startLifetime{1.0f, 2.0f};
    glm::vec2 startSpeed{1.0f, 3.0f};
    glm::vec2 startSize{0.1f, 0.3f};
    // Degrees per second.
    glm::vec2 spinSpeed{0.0f, 0.0f};
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Size at the end of life relative to the start.
    float endSize = 1.0f;
    glm::vec3 gravity{0.0f};
    // Fraction of speed lost per second.
    float drag = 0.0f;
    // Particles per second while emitting.
    float emissionRate = 10.0f;
    // Particles at the start of each cycle.
    int burstCount = 0;
    Shape shape = Shape::Sphere;
    // Sphere: radius in x; box: full size; cone: base radius in x.
    glm::vec3 shapeSize{1.0f};
    // Cone opening half-angle in degrees, around the object's forward axis.
    float coneAngle = 25.0f;
    // World space leaves particles behind as the object moves; local carries them along.
    bool worldSpace = true;
    // No more particles than this alive at once.
    int maxParticles = 1000;
    // Whether new particles are made while playing.
    bool emissionEnabled = true;
    Look look = Look::Dot;
    // Starts as if it had already run one cycle (ambient effects that should not fill up
    // visibly after a scene loads).
    bool prewarm = false;
    std::uint32_t seed = 1;

    void play();
    // Stops emitting; live particles fade out unless `clear`.
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    void clear() { particles_.clear(); }
    // Draws with the material of `renderer` (e.g. debris in the colour of a wrecked car).
    void useMaterialOf(const MeshRenderer& renderer);

    void awake() override;
    void advance(float dt) override;
    void build(EffectGeometry& out, const EffectView& view) const override;
    bool wantsSoftDot() const override { return look == Look::Dot; }

private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        float angle;
        float spin;
    };
    float random01();
    float range(glm::vec2 r) { return r.x + (r.y - r.x) * random01(); }
    void emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    bool burstDone_ = false;
    bool warmed_ = false;
    std::uint32_t state_ = 0;
};

}  // namespace engine
