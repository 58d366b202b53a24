// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/Loading.h"
#include "frontend/SpawnEffect.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

// Used both as the size of the rendered frames and for projecting world positions, so that a
// projected point falls on the matching pixel of a capture.
constexpr glm::ivec2 kScreen{540, 960};

// Frames of real scenes rendered offscreen. Set RUVELTA_SHOT_DIR to keep them as PNG files
// for a look.
struct Shots {
    // The order of these members matters: the engine is built from the directory's configuration
    // and the loop from the engine, and they are destroyed in reverse, the loop first and the
    // directory last.
    TempDataDir dir;
    engine::Engine engine{dir.config()};
    std::unique_ptr<engine::OffscreenLoop> loop;

    // When no loop can be created the test is marked as failed, not skipped. A constructor cannot
    // end the test, so each test checks `loop` itself and returns.
    explicit Shots(int scene) {
        engine.settings().setFloat("Quality", 1.0f);
        game::registerScenes(engine);
        engine.loadSceneNow(scene);
        std::string error;
        loop = engine::OffscreenLoop::create(engine, kScreen, &error);
        if (!loop) ADD_FAILURE() << error;
    }
    // Does nothing unless the folder is set; once it is, a picture that cannot be written fails
    // the test.
    void keep(const engine::Image& image, const std::string& name) const {
        const char* folder = std::getenv("RUVELTA_SHOT_DIR");
        if (!folder) return;
        std::string error;
        EXPECT_TRUE(image.savePng(std::filesystem::path(folder) / (name + ".png"), &error))
            << error;
    }
};

// The strongest channel, not a weighted luminance, so a pure neon blue counts as just as bright as
// white.
int brightness(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return std::max({p[0], p[1], p[2]});
}

// `size` pixels round `centre` (y from the bottom), drawn `zoom` times larger.
engine::Image closeUp(const engine::Image& frame, glm::vec2 centre, int size, int zoom) {
    engine::Image out(size * zoom, size * zoom);
    const int left = static_cast<int>(centre.x) - size / 2;
    // Turns y from the bottom into a row from the top. For a centre at y = 600 in a frame 960 high
    // and a size of 90, the first row is 960 - 600 - 45 = 315.
    const int top = frame.height - static_cast<int>(centre.y) - size / 2;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Whole-number division repeats each source pixel `zoom` times. Near the frame's
            // border the clamp repeats the edge pixels, so the result keeps its full size and
            // nothing outside the frame is read.
            const int sx = std::clamp(left + x / zoom, 0, frame.width - 1);
            const int sy = std::clamp(top + y / zoom, 0, frame.height - 1);
            std::copy_n(frame.pixel(sx, sy), 4,
                        &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4]);
        }
    return out;
}

// The splash: the loading arc turns in its dark disc at the screen's centre, inside the
// neon tunnel that fills the rest of the frame.
TEST(Decorations, SplashSpinnerTurnsInsideTheTunnel) {
    Shots s(0);
    if (!s.loop) return;
    auto* arc = s.engine.findAll<game::Loading>().front();
    s.loop->step(20);
    // Taken at the same moment as the picture, before the next ten frames turn the arc further.
    const glm::quat before = arc->object().localRotation();
    const engine::Image frame = s.loop->capture();
    s.keep(frame, "splash-spinner");
    s.loop->step(10);
    // Compares the two quaternions as plain four-part vectors. For a small turn their distance is
    // about half the angle in radians, so 0.05 asks for roughly 0.1 radians, or nearly 6 degrees.
    EXPECT_GT(
        glm::length(glm::vec4(arc->object().localRotation().x, arc->object().localRotation().y,
                              arc->object().localRotation().z, arc->object().localRotation().w) -
                    glm::vec4(before.x, before.y, before.z, before.w)),
        0.05f);
    s.keep(s.loop->capture(), "splash-spinner-later");
    // The disc darkens the centre; the tunnel's nearest hoops light the frame's edges.
    EXPECT_LT(brightness(frame, kScreen.x / 2 + 20, kScreen.y / 2), 40);
    int lit = 0;
    // Image rows count from the top, so this scans the thirteenth row across the full width, and
    // each pixel brighter than 150 adds one.
    for (int x = 0; x < kScreen.x; ++x) lit += brightness(frame, x, 12) > 150;
    EXPECT_GT(lit, 20) << "a hoop crosses the top of the frame";
}

// Traffic dissolves in as it appears far down the road: a copy starts nearly hidden, shows
// whole within its time, and then drops the effect.
TEST(Decorations, TrafficDissolvesInFarDownTheRoad) {
    Shots s(2);
    if (!s.loop) return;
    game::DataManager::instance->playerData.currentLevel = 13;
    s.engine.find("StartBanner")->setActive(false);
    // The protection is renewed before every single frame, so that hitting traffic does not end
    // the run while the test watches. The player is looked up anew each time and may be absent.
    auto drive = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (game::Player* p = game::Player::instance.get()) p->temporarilyProtected = true;
            s.loop->step(1);
        }
    };
    game::SpawnEffect* fresh = nullptr;
    // Steps one frame at a time so that a copy is caught while its timer is still below 0.05;
    // larger strides could miss the start of the dissolve. Light parts and road blocks are passed
    // over, which leaves traffic with a mesh of its own. The search gives up after 900 frames.
    for (int i = 0; i < 900 && !fresh; ++i) {
        drive(1);
        for (game::SpawnEffect* e : s.engine.findAll<game::SpawnEffect>())
            if (e->timer < 0.05f && e->object().get<engine::MeshRenderer>() &&
                e->object().name().find("Lights") == std::string::npos &&
                e->object().root().name().find("Road Block") == std::string::npos)
                fresh = e;
    }
    ASSERT_NE(fresh, nullptr) << "traffic came";
    engine::MeshRenderer& renderer = *fresh->object().get<engine::MeshRenderer>();
    // This handle tells whether the car still exists. The plain reference to its renderer is of
    // use only as long as it does, so the loop below checks the handle before each reading.
    engine::Ref<engine::Object> car(fresh->object());
    std::vector<float> cutoffs;
    // Six readings, 18 frames apart, the first straight away: at frames 0, 18, 36, 54, 72 and 90
    // after the car was found.
    for (int shot = 0; shot < 6; ++shot) {
        if (!car.get()) break;
        // The material is fetched afresh for each reading, as the car may be given another one
        // when the effect ends. One without a cutoff reads as 1, which stands for fully shown.
        cutoffs.push_back(renderer.sharedMaterial()->getFloat("_cutoff", 1.0f));
        const engine::Camera* camera = engine::Camera::main(s.engine);
        const glm::vec3 at = camera->worldToScreenPoint(car->position(), glm::vec2(kScreen));
        // Cuts out 90 by 90 pixels round the car and enlarges them to 360 by 360.
        s.keep(closeUp(s.loop->capture(), glm::vec2(at), 90, 4),
               "traffic-dissolve-" + std::to_string(shot));
        drive(18);
    }
    // The loop stops early if the car is removed. Five readings cover 72 frames, the span in which
    // the dissolve is expected to finish.
    ASSERT_GE(cutoffs.size(), 5u) << "the car is still ahead";
    EXPECT_LT(cutoffs.front(), 0.2f);
    // Equal neighbours count as sorted, so several readings of 1 at the end are fine; only a
    // cutoff that falls back fails.
    EXPECT_TRUE(std::is_sorted(cutoffs.begin(), cutoffs.end()));
    EXPECT_FLOAT_EQ(cutoffs.back(), 1.0f);
    EXPECT_EQ(car->get<game::SpawnEffect>(), nullptr) << "the effect is gone once whole";
}

}  // namespace
