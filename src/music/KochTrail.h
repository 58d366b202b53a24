// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "music/KochGenerator.h"

namespace engine {
class TrailRenderer;
}

namespace game {

// One glowing trail head per polygon vertex, circling the fractal outline at a speed and
// with a colour strength that follow the beat band.
class KochTrail final : public KochGenerator {
    ENGINE_COMPONENT(KochTrail)
public:
    struct TrailObject {
        engine::Ref<engine::Object> GO;
        engine::Ref<engine::TrailRenderer> Trail;
        // Index of the outline point the head is moving to, and that point (local).
        int CurrentTargetNum = 0;
        glm::vec3 TargetPosition{0.0f};
        // The head's full colour.
        glm::vec4 EmissionColor{1.0f};
    };
    // Colours along 0..1, blended linearly between keys, held past the ends.
    struct Gradient {
        struct Key {
            float time = 0.0f;
            glm::vec4 color{1.0f};
        };
        std::vector<Key> keys;
        glm::vec4 evaluate(float time) const;
    };

    std::vector<TrailObject> trail;
    // A head: it carries a trail drawer whose material has "_EmissionColor" and "_Color".
    engine::Ref<engine::Object> trailPrefab;
    Gradient trailColor;
    // Distance per second per unit of audio strength.
    float trailSpeed = 50.0f;
    // The heads' colour in silence.
    glm::vec4 startColor{0.0f};
    // With reduce flashing the glow follows the beat at this rate per second, so it swells
    // with the music instead of flashing on every beat.
    float calmRate = 2.0f;

    void start() override;
    void frameStep() override;
    // Moves every head along the outline.
    void Movement();
    // Colours every head by the beat band.
    void AudioBehaviour();
    // The beat band over 5.
    float getAudioStrength() const;

private:
    void addHead(int index, int heads);
    // The outline the heads follow.
    const std::vector<glm::vec3>& path() const;

    float calmStrength_ = 0.0f;
};

}  // namespace game
