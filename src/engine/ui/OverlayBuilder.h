// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/OverlayDrawList.h"

namespace engine {

// Appends triangles to an overlay draw list, starting a new batch only when the picture or
// the clip rectangle changes.
class OverlayBuilder {
public:
    explicit OverlayBuilder(OverlayDrawList& list) : list_(list) {}

    // The picture for the triangles that follow; nullptr draws plain colour.
    void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
    // Screen pixels (x, y, width, height); zero width means no clip.
    void setClip(glm::vec4 clip) { clip_ = clip; }

    std::uint32_t vertex(glm::vec2 position, glm::vec2 uv, glm::vec4 color);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Corners in order lower-left, lower-right, upper-right, upper-left.
    void quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], glm::vec4 color);

private:
    OverlayDrawList& list_;
    std::shared_ptr<const Image> image_;
    glm::vec4 clip_{0.0f};
};

}  // namespace engine
