// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/render/Image.h"

namespace engine {

class Engine;
class OffscreenSurface;
class Renderer;

// Drives an engine with real rendering into an offscreen framebuffer (no display
// needed): fixed frame times, a scripted pointer, and the last frame read back.
class OffscreenLoop {
public:
    ~OffscreenLoop();
    OffscreenLoop(const OffscreenLoop&) = delete;
    OffscreenLoop& operator=(const OffscreenLoop&) = delete;

    // nullptr (with the reason in `error`) when no offscreen GL context can be made.
    // `glesOnly` draws through OpenGL ES 3.0 as a phone would.
    static std::unique_ptr<OffscreenLoop> create(Engine& engine, glm::ivec2 size,
                                                 std::string* error = nullptr,
                                                 bool glesOnly = false);

    // Runs and draws `frames` frames of `dt` seconds each.
    void step(int frames, float dt = 1.0f / 60.0f);
    // The last drawn frame, rows from the top.
    Image capture() const;
    // The pointer, as for HeadlessLoop.
    HeadlessLoop& input() { return loop_; }
    Renderer& renderer() const { return renderer_; }

private:
    OffscreenLoop(Engine& engine, std::unique_ptr<OffscreenSurface> surface);

    std::unique_ptr<OffscreenSurface> surface_;
    HeadlessLoop loop_;
    Renderer& renderer_;
};

}  // namespace engine
