// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Image.h"

namespace engine {

// A picture, or a part of one, for interface images.
struct Sprite {
    std::shared_ptr<const Image> image;
    // The part used, as fractions of the picture: left, top, right, bottom.
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Edges kept unstretched when the image is sliced, in picture pixels: left, bottom,
    // right, top.
    glm::vec4 border{0.0f};

    explicit operator bool() const { return image != nullptr; }
    // The used part's size in picture pixels.
    glm::vec2 pixelSize() const {
        if (!image) return glm::vec2(0.0f);
        return glm::vec2((uv.z - uv.x) * image->width, (uv.w - uv.y) * image->height);
    }
};

}  // namespace engine
