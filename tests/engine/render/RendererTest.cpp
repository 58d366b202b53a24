// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Scene.h"

using namespace rendertest;

namespace {

std::shared_ptr<Image> plain(int w, int h, glm::u8vec4 colour, bool mipmaps) {
    auto image = std::make_shared<Image>(w, h);
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        for (int k = 0; k < 4; ++k) image->rgba[i + static_cast<std::size_t>(k)] = colour[k];
    image->mipmaps = mipmaps;
    return image;
}

// What the next scene is made of, kept so that a test can ask the GPU cache about it.
struct Parts {
    std::shared_ptr<Image> sky = plain(32, 16, {20, 40, 120, 255}, true);
    std::shared_ptr<Image> paint = plain(8, 8, {250, 200, 40, 255}, true);
    std::shared_ptr<Mesh> shown = quad(1.5f);
    // Only in a template: copies of it come later, during the scene.
    std::shared_ptr<Mesh> later = quad(0.5f);
};

// A sky picture behind a textured square, and a template with a glowing square.
void buildNext(Scene& s, const Parts& parts) {
    Object& cam = s.create("Camera");
    cam.setPosition({0, 0, -5});
    auto& camera = cam.add<Camera>();
    camera.backgroundImage = parts.sky;
    auto painted = std::make_shared<Material>(Material::Shading::Unlit);
    painted->texture = parts.paint;
    s.create("Square").add<MeshRenderer>(parts.shown, painted);
    auto glow = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    glow->setColor("_EmissionColor", glm::vec4(2.0f, 0.5f, 1.0f, 1.0f));
    s.createTemplate("Spark").add<MeshRenderer>(parts.later, glow);
}

class SceneWarmUp : public RenderFixture {};

}  // namespace

// A loaded scene is shown only once the GPU holds its meshes and pictures, its templates'
// too; meanwhile the scene before is what the frames show, untouched by the first draws,
// and the new scene's first frame is the one it has when loaded at once.
TEST_F(SceneWarmUp, TheNextSceneIsOnTheGpuBeforeItShowsAndLooksAsIfLoadedAtOnce) {
    Parts parts;
    start([](Scene& s) { s.create("Nothing"); });
    engine().registerScene(1, "Next", [&parts](Scene& s) { buildNext(s, parts); });
    const Image before = frame();
    engine().loadScene(1);

    int waited = 0;
    while (engine().activeScene()->index() == 0 && waited < 30) {
        EXPECT_EQ(frame().rgba, before.rgba) << "frame " << waited << " of the wait";
        ++waited;
    }
    ASSERT_EQ(engine().activeScene()->index(), 1);
    EXPECT_GE(waited, 2) << "the scene waited for at least one frame of first draws";
    const GpuCache& cache = renderer().cache();
    EXPECT_TRUE(cache.holds(*parts.shown));
    EXPECT_TRUE(cache.holds(*parts.later));
    EXPECT_TRUE(cache.holds(*parts.sky));
    EXPECT_TRUE(cache.holds(*parts.paint));
    const Image warmed = frame();

    Parts same;
    loop_.reset();
    engine_ = std::make_unique<Engine>();
    engine_->registerScene(0, "Next", [&same](Scene& s) { buildNext(s, same); });
    engine_->loadSceneNow(0);
    std::string error;
    loop_ = OffscreenLoop::create(*engine_, {64, 64}, &error);
    ASSERT_TRUE(loop_) << error;
    const Image direct = frame();
    EXPECT_EQ(warmed.rgba, direct.rgba);
    const int centre = brightness(direct, 32, 32), corner = brightness(direct, 2, 2);
    EXPECT_GT(centre, 400) << "the yellow square";
    EXPECT_GT(corner, 100) << "the blue sky";
    EXPECT_LT(corner, 300);
}

// Without a renderer attached nothing waits: a headless load switches at the end of the
// frame it was asked in, as it always has.
TEST(SceneWarmUpHeadless, AHeadlessLoadSwitchesAtTheEndOfItsFrame) {
    Engine engine;
    engine.registerScene(0, "A", [](Scene&) {});
    engine.registerScene(1, "B", [](Scene& s) {
        s.create("Square").add<MeshRenderer>(quad(1.0f), std::make_shared<Material>());
    });
    engine.loadSceneNow(0);
    engine.service<Renderer>();
    engine.loadScene(1);
    engine.frame(0.02f);
    EXPECT_EQ(engine.activeScene()->index(), 1);
}

// The quality range is split evenly among the levels, a boundary value in the level above.
TEST(RendererQuality, EachQualityHasItsLevel) {
    ASSERT_EQ(Renderer::qualityLevelCount(), 6);
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.16f, 0}, {0.2f, 1}, {0.34f, 2},
                                           {0.5f, 3}, {0.6f, 3},  {0.7f, 4}, {0.84f, 5},
                                           {1.0f, 5}, {1.5f, 5}};
    for (const auto& [quality, level] : cases)
        EXPECT_EQ(Renderer::qualityLevelFor(quality), level) << quality;
}
