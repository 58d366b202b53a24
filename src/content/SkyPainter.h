// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Image.h"

namespace game {

// Paints the background pictures: a night sky graded down to a glowing horizon, a
// striped sun sitting on it, stars and a line of far hills. Painted wide, so that a
// portrait frame shows the middle and a landscape one shows more of the sides.
class SkyPainter {
public:
    struct Style {
        glm::vec3 zenith{0.02f, 0.01f, 0.08f};
        glm::vec3 horizon{0.55f, 0.08f, 0.45f};
        glm::vec3 sunTop{1.0f, 0.85f, 0.2f};
        glm::vec3 sunBottom{1.0f, 0.2f, 0.55f};
        glm::vec3 hills{0.1f, 0.025f, 0.15f};
        glm::vec3 hillEdge{0.9f, 0.2f, 0.8f};
        // Row of the horizon as a fraction of the height from the top.
        float horizonAt = 0.42f;
        // Sun radius as a fraction of the height.
        float sunRadius = 0.135f;
        std::uint32_t seed = 7;
    };

    static std::shared_ptr<engine::Image> paint(int width, int height, const Style& style);
};

}  // namespace game
