// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace rendertest;

namespace {

const QualityPreset& preset(const char* name) {
    for (const QualityPreset& p : QualityPreset::all())
        if (std::string(p.name) == name) return p;
    ADD_FAILURE() << name;
    return QualityPreset::all().front();
}

class RenderScale : public RenderFixture {};

}  // namespace

// A window larger than the default costs the default's pixels; a scale the player fixed is
// a share of the window itself.
TEST(RenderScaleSize, ThePresetCapsTheScenePixelsUnlessThePlayerFixedTheScale) {
    struct Case {
        glm::ivec2 output;
        const char* preset;
        float scale;
        bool capped;
        glm::ivec2 scene;
    };
    const Case cases[] = {
        {{540, 960}, "Ultra", 1.0f, true, {540, 960}},
        {{540, 960}, "Ultra", 0.5f, true, {270, 480}},
        {{540, 960}, "Very Low", 1.0f, true, {270, 480}},
        {{1920, 1080}, "Ultra", 1.0f, true, {960, 540}},
        {{1920, 1080}, "Low", 1.0f, true, {624, 351}},
        {{1920, 1080}, "Ultra", 1.0f, false, {1920, 1080}},
        {{1920, 1080}, "Very Low", 0.5f, false, {960, 540}},
        {{320, 200}, "Very Low", 1.0f, true, {320, 200}},
        {{3, 1}, "Ultra", 0.1f, true, {1, 1}},
    };
    for (const Case& k : cases) {
        const glm::ivec2 got =
            Renderer::sceneSizeFor(k.output, preset(k.preset), k.scale, k.capped);
        EXPECT_EQ(got, k.scene) << k.output.x << "x" << k.output.y << " " << k.preset << " "
                                << k.scale << (k.capped ? "" : " fixed");
    }
}

// The stored "RenderScale" is read as the frames are drawn: the scene shrinks to it, and back
// to the top once it is gone; out of its range it is held to the range.
TEST_F(RenderScale, TheStoredFixedScaleSetsTheSceneSize) {
    start(
        [](Scene& s) {
            s.create("Square").add<MeshRenderer>(
                quad(1.0f), std::make_shared<Material>(Material::Shading::Unlit));
        },
        {200, 100});
    renderer().setQualityLevel(5);
    const Image full = frame();
    EXPECT_FLOAT_EQ(renderer().renderScale(), 1.0f);
    EXPECT_FALSE(renderer().renderScaleFixed());
    engine().settings().setFloat(Renderer::kRenderScaleKey, 0.5f);
    const Image half = frame();
    EXPECT_FLOAT_EQ(renderer().renderScale(), 0.5f);
    EXPECT_TRUE(renderer().renderScaleFixed());
    // Finished at its own size and scaled up: the same picture, edges aside.
    EXPECT_GT(brightness(half, 100, 50), 300);
    for (int x : {20, 100, 180})
        EXPECT_NEAR(brightness(half, x, 50), brightness(full, x, 50), 12) << x;
    engine().settings().setFloat(Renderer::kRenderScaleKey, 0.1f);
    frame();
    EXPECT_FLOAT_EQ(renderer().renderScale(), 0.5f);
    engine().settings().deleteKey(Renderer::kRenderScaleKey);
    frame();
    EXPECT_FLOAT_EQ(renderer().renderScale(), 1.0f);
}
