// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Files.h"
#include "engine/render/PostProcessVolume.h"

using namespace rendertest;

namespace {

// Renders small scenes without a window and checks the picture that is read back: its size,
// colours, orientation and PNG form, on desktop OpenGL and OpenGL ES. Each test describes its
// scene in the start callback, which the fixture adds to a camera at z = -5 over black, then takes
// an image with frame. Camera tests also map points between world and screen, so that picking and
// drawing are held to the same projection. Colour checks use loose bounds rather than exact
// values, except for the PNG round trip.
class Offscreen : public RenderFixture {};

TEST_F(Offscreen, FramesComeOutAtTheAskedSize) {
    for (glm::ivec2 size : {glm::ivec2(64, 96), glm::ivec2(540, 960), glm::ivec2(33, 17)}) {
        start([](Scene&) {}, size);
        Image img = frame();
        EXPECT_EQ(img.width, size.x);
        EXPECT_EQ(img.height, size.y);
        // Four bytes a pixel with no row padding, so the odd size 33 by 17 must give 2244 bytes.
        EXPECT_EQ(img.rgba.size(), std::size_t(size.x) * size.y * 4);
        // The loop was created on the current engine, so both are released, loop first, before
        // start replaces them for the next size. The test framework calls TearDown once more at
        // the end, which does nothing on pointers already reset.
        TearDown();
    }
}

// Each preset changes the render scale, edge smoothing and glow; the picture must stay right.
TEST_F(Offscreen, UnlitRedQuadReadsBackRedInEveryQualityPreset) {
    start(
        [](Scene& s) {
            s.create("Quad").add<MeshRenderer>(
                quad(1.0f), Material::make(Material::Shading::Unlit, {1, 0, 0, 1}));
        },
        {64, 96});
    for (int level = 0; level < Renderer::qualityLevelCount(); ++level) {
        renderer().setQualityLevel(level);
        Image img = frame();
        // The centre of a 64 by 96 picture, where the quad lies.
        const std::uint8_t* mid = img.pixel(32, 48);
        EXPECT_GT(mid[0], 200) << QualityPreset::all()[level].name;
        EXPECT_LT(mid[1], 20);
        EXPECT_LT(mid[2], 20);
        // Outside the quad the black background shows.
        EXPECT_LT(brightness(img, 2, 2), 10);
        EXPECT_LT(brightness(img, 32, 90), 10);
    }
}

// The phone build draws through OpenGL ES 3.0: every shader and pass must work there.
TEST_F(Offscreen, EsContextDrawsTheSameWithEveryEffect) {
    start(
        [](Scene& s) {
            auto m = Material::make(Material::Shading::Lit, {1, 0, 0, 1});
            // The scene adds no light of its own, so the emission gives the lit quad a red that
            // does not depend on lighting.
            m->setColor("_EmissionColor", {0.6f, 0, 0, 1});
            s.create("Quad").add<MeshRenderer>(quad(1.0f), m);
            auto& v = s.create("Volume").add<PostProcessVolume>();
            v.bloom.active = true;
            v.vignette.active = true;
        },
        {64, 96}, true);
    for (int level : {0, 5}) {
        renderer().setQualityLevel(level);
        Image img = frame();
        EXPECT_GT(img.pixel(32, 48)[0], 130) << level;
        EXPECT_LT(img.pixel(32, 48)[1], 40);
    }
}

// The world is left-handed: +x must appear on the right of a camera looking along +z,
// and +y at the top (the image's row 0).
TEST_F(Offscreen, PositiveXShowsOnTheRightAndPositiveYAtTheTop) {
    start([](Scene& s) {
        Object& right = s.create("Right");
        right.setPosition({1.2f, 0, 0});
        right.add<MeshRenderer>(quad(0.4f), Material::make(Material::Shading::Unlit, {1, 0, 0, 1}));
        Object& up = s.create("Up");
        up.setPosition({0, 1.2f, 0});
        up.add<MeshRenderer>(quad(0.4f), Material::make(Material::Shading::Unlit, {0, 1, 0, 1}));
    });
    Image img = frame();
    glm::vec3 r = Camera::main(engine())->worldToScreenPoint({1.2f, 0, 0}, {64, 64});
    EXPECT_GT(r.x, 32.0f);
    EXPECT_GT(img.pixel(static_cast<int>(r.x), 32)[0], 200);
    // The mirrored column must stay dark, which catches a flipped x axis: if the quad were at
    // column 45, this would look at column 19.
    EXPECT_LT(img.pixel(64 - static_cast<int>(r.x), 32)[0], 20);
    glm::vec3 u = Camera::main(engine())->worldToScreenPoint({0, 1.2f, 0}, {64, 64});
    EXPECT_GT(u.y, 32.0f);
    // Screen y grows upwards while image rows grow downwards, so the row is 63 minus y: a y of 45
    // is row 18.
    EXPECT_GT(img.pixel(32, 63 - static_cast<int>(u.y))[1], 200);
}

TEST_F(Offscreen, ScreenPointToRayGoesThroughWhatIsDrawnThere) {
    start([](Scene&) {});
    Camera& cam = *Camera::main(engine());
    Ray centre = cam.screenPointToRay({32, 32}, {64, 64});
    // The middle of the screen must look straight along the camera's +z axis.
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-4f);
    glm::vec3 world{1.0f, -0.5f, 3.0f};
    glm::vec3 screen = cam.worldToScreenPoint(world, {64, 64});
    Ray ray = cam.screenPointToRay(glm::vec2(screen), {64, 64});
    // Measured from the ray's own origin, so the check holds wherever along the line of sight the
    // ray starts. A dot product above 0.9999 allows less than one degree between the two unit
    // directions.
    glm::vec3 toWorld = glm::normalize(world - ray.origin);
    EXPECT_GT(glm::dot(toWorld, ray.direction), 0.9999f);
    // Settings out of range still give a usable view.
    cam.fieldOfView = 0.0f;
    cam.nearClip = 0.0f;
    Ray odd = cam.screenPointToRay({10, 10}, {64, 64});
    // Used as they are, a zero field of view and near distance would give a perspective matrix
    // that is infinite or cannot be inverted, and that would show up here as a value that is not
    // finite.
    EXPECT_TRUE(std::isfinite(odd.direction.x) && std::isfinite(odd.origin.z));
}

// Faces wound against the outside are not drawn; a mirroring scale must not turn a mesh
// inside out.
TEST_F(Offscreen, MirroredPlacementStillShowsTheOutside) {
    start([](Scene& s) {
        Object& o = s.create("Mirrored");
        // A negative x scale reverses the winding of the triangles on screen, so the renderer has
        // to allow for it or the quad would be culled.
        o.setLocalScale({-1, 1, 1});
        o.add<MeshRenderer>(quad(1.0f), Material::make(Material::Shading::Unlit, {1, 1, 1, 1}));
    });
    EXPECT_GT(brightness(frame(), 32, 32), 600);
}

TEST_F(Offscreen, ScreenshotIsWrittenAsPng) {
    start([](Scene& s) {
        s.create("Quad").add<MeshRenderer>(quad(1.0f),
                                           Material::make(Material::Shading::Unlit, {0, 1, 0, 1}));
    });
    Image img = frame();
    auto path = std::filesystem::temp_directory_path() / "ruvelta_offscreen_test.png";
    std::string error;
    ASSERT_TRUE(img.savePng(path, &error)) << error;
    auto bytes = files::readFile(path);
    ASSERT_TRUE(bytes);
    auto decoded = Image::decode(bytes->data(), bytes->size());
    ASSERT_TRUE(decoded);
    // PNG is lossless, so the decoded pixels must match byte for byte, alpha included.
    EXPECT_EQ(decoded->rgba, img.rgba);
    std::filesystem::remove(path);
}

}  // namespace
