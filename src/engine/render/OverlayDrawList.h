// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

// Screen-space triangles drawn over the finished 3D frame (the user interface).
// Positions are pixels with y from the bottom; colours are straight (not premultiplied)
// alpha, blended over what is below.
struct OverlayVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct OverlayBatch {
    // Multiplied with the vertex colour; nullptr draws plain colour.
    std::shared_ptr<const Image> image;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Pixels outside (x, y, width, height) are not drawn; zero width means no clip.
    glm::vec4 clip{0.0f};
};

struct OverlayDrawList {
    std::vector<OverlayVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<OverlayBatch> batches;

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// A service that draws over the 3D frame implements this; the renderer asks every such
// service, in creation order, once per rendered frame.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void appendOverlay(OverlayDrawList& list, glm::vec2 screenSize) = 0;
};

}  // namespace engine
