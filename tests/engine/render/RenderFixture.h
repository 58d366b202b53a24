// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace rendertest {

using namespace engine;

// A square of side 2 × `half` in the x-y plane facing -z (towards a camera behind it).
inline std::shared_ptr<Mesh> quad(float half) {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// A scene with a camera at z = -5 looking along +z over a black background, drawn
// offscreen; `build` adds the rest.
class RenderFixture : public ::testing::Test {
protected:
    void start(std::function<void(Scene&)> build, glm::ivec2 size = {64, 64},
               bool gles = false) {
        engine_ = std::make_unique<Engine>();
        engine_->registerScene(0, "T", [build](Scene& s) {
            Object& cam = s.create("Camera");
            cam.setPosition({0, 0, -5});
            cam.add<Camera>().backgroundColor = {0, 0, 0, 1};
            build(s);
        });
        engine_->loadSceneNow(0);
        std::string error;
        loop_ = OffscreenLoop::create(*engine_, size, &error, gles);
        ASSERT_TRUE(loop_) << error;
    }
    Image frame(int frames = 1) {
        loop_->step(frames);
        return loop_->capture();
    }
    Engine& engine() { return *engine_; }
    Renderer& renderer() { return loop_->renderer(); }
    void TearDown() override {
        loop_.reset();
        engine_.reset();
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<OffscreenLoop> loop_;
};

// Sum of red, green and blue of a pixel.
inline int brightness(const Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return p[0] + p[1] + p[2];
}

}  // namespace rendertest
