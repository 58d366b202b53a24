#include <gtest/gtest.h>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

std::shared_ptr<Mesh> quad(float half) {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace

TEST(Offscreen, RedQuadReadsBackRedInTheMiddleAndBackgroundAround) {
    Engine e;
    e.registerScene(0, "T", [](Scene& s) {
        Object& cam = s.create("Camera");
        cam.setPosition({0, 0, -5});
        auto& c = cam.add<Camera>();
        c.backgroundColor = {0, 0, 1, 1};
        Object& q = s.create("Quad");
        q.add<MeshRenderer>(quad(1.0f), Material::make(Material::Shading::Unlit, {1, 0, 0, 1}));
    });
    e.loadSceneNow(0);
    std::string error;
    auto loop = OffscreenLoop::create(e, {64, 96}, &error);
    ASSERT_TRUE(loop) << error;
    loop->step(2);
    Image img = loop->capture();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 96);
    const std::uint8_t* mid = img.pixel(32, 48);
    EXPECT_GT(mid[0], 200);
    EXPECT_LT(mid[1], 20);
    EXPECT_LT(mid[2], 20);
    const std::uint8_t* corner = img.pixel(2, 2);
    EXPECT_LT(corner[0], 20);
    EXPECT_GT(corner[2], 200);
}
