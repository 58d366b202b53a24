// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/OffscreenLoop.h"

#include "engine/core/Engine.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/Renderer.h"

namespace engine {

// Joins a HeadlessLoop to a renderer that draws into an offscreen framebuffer, so scripted frames
// can be read back as images. create() makes the surface first, then attaches the renderer to its
// framebuffer and tells the input the screen size.
OffscreenLoop::OffscreenLoop(Engine& engine, std::unique_ptr<OffscreenSurface> surface)
    : surface_(std::move(surface)), loop_(engine), renderer_(engine.service<Renderer>()) {}

// Members are destroyed after this body, so the renderer detaches while the surface still exists.
OffscreenLoop::~OffscreenLoop() { renderer_.detach(); }

std::unique_ptr<OffscreenLoop> OffscreenLoop::create(Engine& engine, glm::ivec2 size,
                                                     std::string* error, bool glesOnly) {
    auto surface = OffscreenSurface::create(
        size, error,
        glesOnly ? OffscreenSurface::Api::GlesOnly : OffscreenSurface::Api::DesktopFirst);
    if (!surface) return nullptr;
    // Read before the move below empties `surface`.
    unsigned fbo = surface->framebuffer();
    auto loop = std::unique_ptr<OffscreenLoop>(new OffscreenLoop(engine, std::move(surface)));
    // On failure the loop's destructor runs, which also calls detach().
    if (!loop->renderer_.attach(size, fbo, error)) return nullptr;
    engine.input().setScreenSize(glm::vec2(size));
    return loop;
}

void OffscreenLoop::step(int frames, float dt) { loop_.step(frames, dt); }

Image OffscreenLoop::capture() const { return surface_->read(); }

}  // namespace engine
