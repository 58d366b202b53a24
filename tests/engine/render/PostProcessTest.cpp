// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "RenderFixture.h"
#include "engine/render/PostProcessVolume.h"

using namespace rendertest;

namespace {

// A grey-to-colour pattern filling the frame, and a volume the test sets.
class PostProcess : public RenderFixture {
protected:
    void SetUp() override {
        start([this](Scene& s) {
            auto gradient = std::make_shared<Mesh>(*quad(3.0f));
            gradient->colors = {{0.2f, 0.4f, 0.6f, 1},
                                {0.8f, 0.6f, 0.2f, 1},
                                {0.5f, 0.7f, 0.7f, 1},
                                {0.7f, 0.3f, 0.5f, 1}};
            s.create("Pattern").add<MeshRenderer>(
                gradient, Material::make(Material::Shading::Unlit, glm::vec4(1.0f)));
            volume = &s.create("Volume").add<PostProcessVolume>();
        });
    }
    PostProcessVolume* volume = nullptr;
};

TEST_F(PostProcess, WhiteColourFilterLeavesTheImageAndHalfGreyHalvesIt) {
    Image plain = frame();
    volume->colorAdjustments.colorFilter = glm::vec4(1.0f);
    Image white = frame();
    volume->colorAdjustments.colorFilter = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    Image half = frame();
    ASSERT_EQ(plain.rgba.size(), half.rgba.size());
    int worst = 0, worstHalf = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); ++i) {
        // Every fourth byte is alpha; the comparison covers colour only.
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(plain.rgba[i] - white.rgba[i]));
        // Integer division drops the half of an odd value: 101 / 2 is 50, while the renderer may
        // round 50.5 up to 51. Hence the tolerance of one below.
        worstHalf = std::max(worstHalf, std::abs(plain.rgba[i] / 2 - half.rgba[i]));
    }
    EXPECT_EQ(worst, 0);
    EXPECT_LE(worstHalf, 1);
}

TEST_F(PostProcess, VignetteDarkensTheCornersAndNotTheCentre) {
    Image off = frame();
    volume->vignette.active = true;
    volume->vignette.intensity = 0.45f;
    Image on = frame();
    // One pixel in from each corner of the 64 by 64 frame. Brightness sums three channels, so 40
    // is about 13 per channel.
    for (auto [x, y] : {std::pair{1, 1}, {62, 1}, {1, 62}, {62, 62}})
        EXPECT_LT(brightness(on, x, y), brightness(off, x, y) - 40) << x << "," << y;
    EXPECT_NEAR(brightness(on, 32, 32), brightness(off, 32, 32), 3);
    // Switched off again, the picture is back.
    volume->vignette.active = false;
    EXPECT_EQ(frame().rgba, off.rgba);
}

// A green square marked for the outline over a grey wall, and another marked one hidden
// behind the wall; a dark colour filter over everything.
class Outline : public RenderFixture {
protected:
    void begin(bool gles) {
        start(
            [this](Scene& s) {
                Object& wall = s.create("Wall");
                wall.setPosition({0, 0, 1});
                wall.add<MeshRenderer>(
                    quad(4.0f), Material::make(Material::Shading::Unlit, {0.3f, 0.3f, 0.3f, 1}));
                Object& square = s.create("Square");
                square
                    .add<MeshRenderer>(
                        quad(0.5f), Material::make(Material::Shading::Unlit, {0.1f, 0.6f, 0.1f, 1}))
                    .outlined = true;
                Object& hidden = s.create("Hidden");
                hidden.setPosition({1.5f, 1.5f, 2});
                hidden
                    .add<MeshRenderer>(quad(0.5f),
                                       Material::make(Material::Shading::Unlit, glm::vec4(1)))
                    .outlined = true;
                volume = &s.create("Volume").add<PostProcessVolume>();
                volume->colorAdjustments.colorFilter = {0.2f, 0.2f, 0.2f, 1};
            },
            {64, 64}, gles);
    }
    // Pixels of the middle row that are the outline's bright tone.
    int innerTone(const Image& img) {
        int n = 0;
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* p = img.pixel(x, 32);
            n += p[0] == 255 && p[1] == 0 && p[2] == 0;
        }
        return n;
    }
    PostProcessVolume* volume = nullptr;
};

TEST_F(Outline, RimsTheVisibleMarkedShapesInItsOwnTwoTonesAfterTheFilterAndCostsNothingOff) {
    begin(false);
    const Image off = frame();
    const RenderStats plain = renderer().stats();
    renderer().setOutline(true, {{1, 0, 0}, {0, 0, 1}, 0.08f});
    const Image on = frame();
    EXPECT_GT(renderer().stats().drawCalls, plain.drawCalls);
    // Along the middle row, out from the square's centre: the square, the bright inner
    // tone, the dark outer one, then the wall as it was.
    int red = 0, blue = 0, changed = 0;
    for (int x = 32; x < 64; ++x) {
        const std::uint8_t* p = on.pixel(x, 32);
        if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++red;
        if (p[2] > 200 && p[0] < 40) ++blue;
        if (std::memcmp(p, off.pixel(x, 32), 3) != 0) ++changed;
    }
    EXPECT_GE(red, 1) << "untouched by the dark filter";
    EXPECT_GE(blue, 1);
    EXPECT_LE(changed, red + blue + 2) << "only the rim changes";
    EXPECT_EQ(std::memcmp(on.pixel(32, 32), off.pixel(32, 32), 3), 0);
    // The square behind the wall gets none.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(std::memcmp(on.pixel(x, y), off.pixel(x, y), 3), 0) << x << "," << y;
    renderer().setOutline(false);
    EXPECT_EQ(frame().rgba, off.rgba);
    EXPECT_EQ(renderer().stats().drawCalls, plain.drawCalls);
}

TEST_F(Outline, DrawsThroughOpenGlEsAsOnAPhone) {
    begin(true);
    EXPECT_EQ(innerTone(frame()), 0);
    renderer().setOutline(true, {{1, 0, 0}, {0, 0, 1}, 0.08f});
    EXPECT_GE(innerTone(frame()), 2);
}

class Bloom : public RenderFixture {};

// A tiny HDR-bright square: with bloom its glow reaches pixels well outside it.
TEST_F(Bloom, SpreadsABrightPixelAndTakesItsTint) {
    PostProcessVolume* volume = nullptr;
    start([&](Scene& s) {
        auto m = Material::make(Material::Shading::Unlit, {0, 0, 0, 1});
        // With a black base colour, the emission of 8 is what makes the square bright, well above
        // the displayable 1.
        m->setColor("_EmissionColor", {8, 8, 8, 1});
        s.create("Spark").add<MeshRenderer>(quad(0.05f), m);
        volume = &s.create("Volume").add<PostProcessVolume>();
    });
    Image off = frame();
    volume->bloom.active = true;
    volume->bloom.tint = {1, 0, 0, 1};
    Image on = frame();
    EXPECT_LT(brightness(off, 32, 38), 5);
    EXPECT_LT(brightness(off, 26, 32), 5);
    EXPECT_GT(on.pixel(32, 38)[0], 30);
    EXPECT_GT(on.pixel(26, 32)[0], 30);
    // Tinted red: the glow has no green or blue.
    EXPECT_LT(on.pixel(32, 38)[1], 5);
    // The glow falls off with distance: 6 pixels from the centre is brighter than 12.
    EXPECT_GT(on.pixel(32, 38)[0], on.pixel(32, 44)[0]);
}

}  // namespace
