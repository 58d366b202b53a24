// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "music/KochGenerator.h"

namespace engine {
class LineRenderer;
}

namespace game {

// The fractal outline drawn as a closed line whose points slide from the flat outline to
// the bent one as the beat band swells, so the fractal grows and shrinks with the music.
class KochLine final : public KochGenerator {
    ENGINE_COMPONENT(KochLine)
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    // The blended outline of this frame, as long as `position`.
    std::vector<glm::vec3> lerpPosition;

    void start() override;
    void frameStep() override;
    // The beat band over 10: 1 shows the whole fractal.
    float getAudioStrength() const;
};

}  // namespace game
