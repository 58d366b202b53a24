// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Files.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/TrailRenderer.h"

using namespace rendertest;

namespace {

class Drawing : public RenderFixture {};

// A car of two parts: a lit body and an emissive strip, as the game's cars are built.
void addCars(Scene& s, int count, bool ownMaterials) {
    // The meshes and materials are made once, outside the loop, and shared by every car. That
    // sharing is what lets the renderer draw them as instances of a few batches.
    auto body = quad(0.2f);
    auto strip = quad(0.05f);
    auto paint = Material::make(Material::Shading::Lit, {0.8f, 0.2f, 0.2f, 1});
    auto glow = Material::make(Material::Shading::Unlit, {1, 1, 1, 1});
    for (int i = 0; i < count; ++i) {
        Object& car = s.create("Car");
        // Rows of twenty, 0.4 apart: car 0 sits at x = -4, y = -2 and car 199 at x = 3.6, y = 1.6,
        // so that 200 cars still fit in view.
        car.setPosition({(i % 20) * 0.4f - 4.0f, (i / 20) * 0.4f - 2.0f, 6.0f});
        auto& r = car.add<MeshRenderer>(body, paint);
        // Calling material() gives this renderer its own copy of the paint before the colour is
        // set, so the shared one keeps its colour.
        if (ownMaterials) r.material().setColor("_BaseColor", {0.1f * (i % 10), 0.5f, 0.5f, 1});
        s.create("Strip", &car).add<MeshRenderer>(strip, glow);
    }
}

TEST_F(Drawing, TwoHundredIdenticalCarsCostFewerThanFiveDrawCalls) {
    start([](Scene& s) { addCars(s, 200, false); });
    frame();
    EXPECT_LT(renderer().stats().drawCalls, 5);
    // Two parts for each of the 200 cars, and two triangles for each quad. The full counts show
    // that the few draw calls do not come from cars left out.
    EXPECT_EQ(renderer().stats().instances, 400);
    EXPECT_EQ(renderer().stats().triangles, 800u);
}

TEST_F(Drawing, OwnMaterialsSplitTheBatchesAndStayApart) {
    // The colours repeat after ten cars, as they use i % 10. Twenty-one draws instead of eleven
    // mean that batches split by material object and not by equal values.
    start([](Scene& s) { addCars(s, 20, true); });
    frame();
    // Twenty bodies each with their own copy, and one shared batch of strips.
    EXPECT_EQ(renderer().stats().drawCalls, 21);
}

TEST_F(Drawing, WhatIsBehindTheCameraOrInactiveIsNotDrawn) {
    start([](Scene& s) {
        Object& behind = s.create("Behind");
        behind.setPosition({0, 0, -20});
        behind.add<MeshRenderer>(quad(1.0f), Material::make(Material::Shading::Unlit, {1, 1, 1, 1}));
        Object& hidden = s.create("Hidden");
        hidden.add<MeshRenderer>(quad(1.0f), Material::make(Material::Shading::Unlit, {1, 1, 1, 1}));
        hidden.setActive(false);
    });
    Image img = frame();
    // The count shows that neither quad was submitted. The dark centre pixel alone could also come
    // from a quad drawn out of sight.
    EXPECT_EQ(renderer().stats().instances, 0);
    EXPECT_LT(brightness(img, 32, 32), 5);
}

TEST(Materials, OwnCopyLeavesTheSharedOneAndCopiesShareAgain) {
    auto shared = Material::make(Material::Shading::Lit, {1, 0, 0, 1});
    MeshRenderer a(quad(1.0f), shared), b(quad(1.0f), shared);
    // The first call to material() makes the copy, so the colour goes to that and b still points
    // at the shared one.
    a.material().setColor("_BaseColor", {0, 1, 0, 1});
    EXPECT_EQ(shared->baseColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_TRUE(a.hasOwnMaterial());
    // A copy draws what the original drew, but its own changes make another copy.
    MeshRenderer c(a);
    EXPECT_EQ(c.sharedMaterial(), a.sharedMaterial());
    // c shares the copy that a had made for itself, so this call has to copy once more. Carrying
    // over a's ownership along with the pointer would recolour a as well.
    c.material().setColor("_BaseColor", {0, 0, 1, 1});
    EXPECT_EQ(a.sharedMaterial()->baseColor(), glm::vec4(0, 1, 0, 1));
    // "_Color" stands in for a missing "_BaseColor"; emission defaults to black.
    Material m;
    m.setColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(m.baseColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(m.emission(), glm::vec4(0.0f));
    // A value that was not set comes back as the fallback the caller passes.
    EXPECT_FLOAT_EQ(m.getFloat("_cutoff", 1.0f), 1.0f);
}

TEST_F(Drawing, SharedMaterialChangeRecoloursEveryRendererAndCutoffDissolves) {
    std::shared_ptr<Material> shared;
    start([&](Scene& s) {
        shared = Material::make(Material::Shading::Unlit, {1, 0, 0, 1});
        for (float x : {-1.5f, 1.5f}) {
            Object& o = s.create("Q");
            o.setPosition({x, 0, 0});
            o.add<MeshRenderer>(quad(1.0f), shared);
        }
    });
    // Changed after the scene is built, so the renderers must read the material when they draw and
    // not keep the colour they were given.
    shared->setColor("_BaseColor", {0, 0, 1, 1});
    Image img = frame();
    EXPECT_GT(img.pixel(14, 32)[2], 200);
    EXPECT_GT(img.pixel(50, 32)[2], 200);
    // At a cutoff of 0 the whole quad is dissolved, while without a value, as in the frame before,
    // it is fully drawn.
    shared->setFloat("_cutoff", 0.0f);
    EXPECT_LT(brightness(frame(), 14, 32), 5);
}

// Decoded from PNG bytes, drawn on a quad: the picture's top row shows at the top.
TEST_F(Drawing, TextureFromImageBytesShowsTheRightWayUp) {
    Image stripes(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &stripes.rgba[(y * 4 + x) * 4];
            // Rows 0 and 1 get full red and rows 2 and 3 full blue, so a picture drawn upside down
            // swaps the two colours.
            p[y < 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    auto path = std::filesystem::temp_directory_path() / "ruvelta_texture_test.png";
    ASSERT_TRUE(stripes.savePng(path));
    auto bytes = files::readFile(path);
    // Removed before the result is checked, so a failed read does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    std::shared_ptr<const Image> decoded = Image::decode(bytes->data(), bytes->size());
    ASSERT_TRUE(decoded);
    start([&](Scene& s) {
        // Works on a copy of the quad, because its texture coordinates are replaced on the next
        // line.
        auto mesh = std::make_shared<Mesh>(*quad(2.0f));
        // v = 0 is the picture's top row, as the rows are stored from the top down.
        mesh->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        auto m = Material::make(Material::Shading::Unlit, glm::vec4(1.0f));
        m->texture = decoded;
        s.create("Picture").add<MeshRenderer>(mesh, m);
    });
    Image img = frame();
    // Image rows count from the top, so 20 lies above the centre row 32 and 44 below it.
    EXPECT_GT(img.pixel(32, 20)[0], 200);
    EXPECT_LT(img.pixel(32, 20)[2], 30);
    EXPECT_GT(img.pixel(32, 44)[2], 200);
    EXPECT_LT(img.pixel(32, 44)[0], 30);
}

TEST_F(Drawing, OverlayBlendsOverTheFrameInsideItsClipRect) {
    struct Panel : EngineService, OverlaySource {
        using EngineService::EngineService;
        void appendOverlay(OverlayDrawList& list, glm::vec2 screen) override {
            // Indices refer to the whole list, so they start from the vertices that are already in
            // it.
            auto base = static_cast<std::uint32_t>(list.vertices.size());
            glm::vec4 c{0, 1, 0, 0.5f};
            list.vertices.push_back({{0, 0}, {0, 0}, c});
            list.vertices.push_back({{screen.x, 0}, {1, 0}, c});
            list.vertices.push_back({{screen.x, screen.y}, {1, 1}, c});
            list.vertices.push_back({{0, screen.y}, {0, 1}, c});
            list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            // Only the left half, lower quarter (y from the bottom).
            list.batches.push_back({nullptr, 0, 6, {0, 0, screen.x / 2, screen.y / 4}});
        }
    };
    start([](Scene& s) {
        s.create("Quad").add<MeshRenderer>(quad(3.0f),
                                           Material::make(Material::Shading::Unlit, {1, 0, 0, 1}));
    });
    // Called for its effect alone: asking for the service creates it, and the renderer then finds
    // it as an overlay source.
    engine().service<Panel>();
    Image img = frame();
    // In a 64-pixel frame the clip rect covers columns 0 to 31 and the lowest 16 rows, which are
    // image rows 48 to 63. So (10, 60) is inside, (50, 60) is to its right and (10, 10) above it.
    const std::uint8_t* inside = img.pixel(10, 60);
    const std::uint8_t* outside = img.pixel(50, 60);
    EXPECT_GT(outside[0], 220);
    EXPECT_LT(outside[1], 3);
    // Half green over the red quad: half of each.
    EXPECT_NEAR(inside[0], outside[0] / 2, 3);
    EXPECT_NEAR(inside[1], 128, 3);
    EXPECT_LT(img.pixel(10, 10)[1], 3);
    EXPECT_EQ(renderer().stats().overlayDrawCalls, 1);
}

// Glyphs live in a one-byte coverage picture: it must draw as white with that alpha, so the
// vertex colour alone tints it.
TEST_F(Drawing, ACoveragePictureDrawsAsWhiteWithItsAlpha) {
    struct Glyphs : EngineService, OverlaySource {
        using EngineService::EngineService;
        std::shared_ptr<Image> picture = [] {
            auto image = std::make_shared<Image>(2, 1, Image::Format::Coverage);
            // One byte for each texel and not four: the first is half covered, the second empty.
            image->rgba = {128, 0};
            // A smaller mip level would average the two texels, and both halves would come out
            // alike.
            image->mipmaps = false;
            return image;
        }();
        void appendOverlay(OverlayDrawList& list, glm::vec2 screen) override {
            // The left half reads the first texel's middle, the right half the second's.
            for (int half = 0; half < 2; ++half) {
                const auto base = static_cast<std::uint32_t>(list.vertices.size());
                const float x0 = screen.x * 0.5f * half, x1 = x0 + screen.x * 0.5f;
                // Gives u = 0.25 and 0.75, the middles of the two texels, so filtering mixes in
                // nothing from the neighbour.
                const glm::vec2 uv{0.25f + 0.5f * half, 0.5f};
                const glm::vec4 c{0, 1, 0, 1};
                for (glm::vec2 p : {glm::vec2(x0, 0), glm::vec2(x1, 0), glm::vec2(x1, screen.y),
                                    glm::vec2(x0, screen.y)})
                    list.vertices.push_back({p, uv, c});
                list.indices.insert(list.indices.end(),
                                    {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            // Both quads go in one batch of 12 indices. The clip rect is left at its default,
            // which must not cut anything off.
            list.batches.push_back({picture, 0, 12, {}});
        }
    };
    start([](Scene& s) {
        s.create("Quad").add<MeshRenderer>(quad(3.0f),
                                           Material::make(Material::Shading::Unlit, {1, 0, 0, 1}));
    });
    engine().service<Glyphs>();
    Image img = frame();
    const std::uint8_t* covered = img.pixel(10, 32);
    const std::uint8_t* bare = img.pixel(50, 32);
    EXPECT_GT(bare[0], 220);
    EXPECT_LT(bare[1], 3);
    // A coverage of 128 out of 255 keeps about half of the red and adds about half of the green.
    // Where the coverage is 0 the quad behind shows unchanged.
    EXPECT_NEAR(covered[0], bare[0] / 2, 4);
    EXPECT_NEAR(covered[1], 128, 4);
    EXPECT_LT(covered[2], 3);
}

// Headless runs build the same scenes: every renderer component must be inert there.
TEST(Headless, RendererComponentsRunWithoutAnyGlContext) {
    Engine e;
    e.registerScene(0, "T", [](Scene& s) {
        s.create("Cam").add<Camera>();
        s.create("Mesh").add<MeshRenderer>(quad(1), Material::make(Material::Shading::Lit, {1, 1, 1, 1}));
        auto& p = s.create("Fx").add<ParticleSystem>();
        p.material = std::make_shared<Material>();
        s.create("Trail").add<TrailRenderer>();
        s.create("Line").add<LineRenderer>().points = {{0, 0, 0}, {1, 0, 0}};
        s.create("Volume").add<PostProcessVolume>();
    });
    e.loadSceneNow(0);
    // Changing the quality must also work with no GL context to apply it to.
    e.service<Renderer>().setQualityLevel(5);
    HeadlessLoop(e).step(30);
    EXPECT_FALSE(e.service<Renderer>().attached());
    EXPECT_EQ(e.service<Renderer>().stats().drawCalls, 0);
    // Being inert covers the drawing alone: the particle system still counts as playing, so game
    // code that asks gets the same answer in a headless run.
    EXPECT_TRUE(e.find("Fx")->get<ParticleSystem>()->isPlaying());
}

}  // namespace
