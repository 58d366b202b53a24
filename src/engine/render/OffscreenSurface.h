// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

// A GL context with no window (EGL surfaceless, or a small pbuffer) and a colour
// framebuffer of the asked size to draw into. Works on a headless machine with Mesa's
// software rasteriser.
class OffscreenSurface {
public:
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // Which kind of context to try first.
    enum class Api { DesktopFirst, GlesOnly };

    // A current context with a `size` framebuffer; nullptr (with the reason in `error`)
    // when no GL 3.3 core or GLES 3.0 context can be made.
    static std::unique_ptr<OffscreenSurface> create(glm::ivec2 size, std::string* error = nullptr,
                                                    Api api = Api::DesktopFirst);

    glm::ivec2 size() const { return size_; }
    // The framebuffer to render into.
    unsigned framebuffer() const { return fbo_; }
    // Reallocates the framebuffer at a new size.
    void resize(glm::ivec2 size);
    // The framebuffer's pixels, rows from the top.
    Image read() const;

private:
    OffscreenSurface() = default;
    void makeFramebuffer();
    void freeFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* pbuffer_ = nullptr;
    unsigned fbo_ = 0;
    unsigned color_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace engine
