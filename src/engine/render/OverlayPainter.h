// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/render/GlProgram.h"
#include "engine/render/OverlayDrawList.h"

namespace engine {

class GpuCache;

// Draws an overlay draw list over the finished frame: straight-alpha blending, one draw
// per batch, clip rects as scissor boxes.
class OverlayPainter {
public:
    OverlayPainter() = default;
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter&) = delete;
    OverlayPainter& operator=(const OverlayPainter&) = delete;

    bool setup(bool gles, std::string* error);
    // Returns the draw calls made.
    int draw(const OverlayDrawList& list, glm::ivec2 screenSize, GpuCache& cache);

private:
    GlProgram program_;
    unsigned vao_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
};

}  // namespace engine
