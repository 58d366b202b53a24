// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "scenes/SceneCatalog.h"

namespace {

// Checks scene 2, the road, from inside the test process, and the built program from outside it.
// The first two tests register the scenes on an Engine before loading one, then step it headless
// or offscreen to look at its objects, its drawing cost and the car's place in the frame. The last
// test starts the ruvelta binary through run(), which joins stderr to the returned text so that
// error messages can be searched, and sets status only once the pipe is open.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    *status = pclose(pipe);
    return out;
}

TEST(RoadLook, GameSceneHasTheObjectsTheRunLooksUp) {
    engine::Engine e;
    game::registerScenes(e);
    e.loadSceneNow(2);
    engine::Object* road = e.findWithTag("Ground");
    ASSERT_TRUE(road);
    EXPECT_EQ(road->layer(), 9);
    engine::Camera* cam = engine::Camera::main(e);
    ASSERT_TRUE(cam);
    EXPECT_TRUE(cam->object().compareTag("MainCamera"));
    // The camera sits behind and above the car and looks down the road.
    EXPECT_LT(cam->object().position().z, -3.0f);
    EXPECT_GT(cam->object().position().y, 2.0f);
    // The forward vector has length 1, so z above 0.9 keeps the view within about 26 degrees of
    // straight down the road.
    EXPECT_GT(cam->object().forward().z, 0.9f);
    EXPECT_TRUE(e.findFirst<engine::PostProcessVolume>());
    EXPECT_TRUE(e.find("DustMotesEffect")->get<engine::ParticleSystem>());
    EXPECT_TRUE(e.find("TriangleMotesEffect")->get<engine::ParticleSystem>());
    // Headless, the same scene just runs; the roadside is laid out from the first frame.
    engine::HeadlessLoop(e).step(10);
    EXPECT_GE(e.findAllWithTag("EnvironmentObject").size(), 4u);
}

TEST(RoadLook, FullRoadDrawsInFewCallsWithTheCarInTheLowerHalf) {
    engine::Engine e;
    game::registerScenes(e);
    e.loadSceneNow(2);
    std::string error;
    auto loop = engine::OffscreenLoop::create(e, {135, 240}, &error);
    ASSERT_TRUE(loop) << error;
    loop->step(2);
    const engine::RenderStats& stats = loop->renderer().stats();
    // Repeated pieces share calls: one per kind of mesh and material, not one per piece.
    EXPECT_LT(stats.drawCalls, 90);
    // With 80 calls, at least 101 instances must be drawn; without sharing, the two counts would
    // be about equal.
    EXPECT_GT(stats.instances, stats.drawCalls + 20);
    EXPECT_GT(stats.triangles, 5000u);
    // The frame's middle is x 67.5, so 60 to 75 allows 7.5 pixels either side. y counts from the
    // bottom, so below 120 is the lower half.
    glm::vec3 car = engine::Camera::main(e)->worldToScreenPoint({0, 0.5f, 0}, {135, 240});
    EXPECT_GT(car.x, 60.0f);
    EXPECT_LT(car.x, 75.0f);
    EXPECT_LT(car.y, 120.0f);
    EXPECT_GT(car.y, 10.0f);
}

TEST(Launcher, ScreenshotWritesTheAskedSizeAndNoDisplayIsOneClearLine) {
    auto file = std::filesystem::temp_directory_path() / "ruvelta_launcher_shot.png";
    // A picture left by an earlier run would let the read below succeed even if the program wrote
    // nothing.
    std::filesystem::remove(file);
    std::string bin = std::string(RUVELTA_BIN_DIR) + "/ruvelta";
    int status = -1;
    std::string out =
        run(bin + " --screenshot " + file.string() + " --frames 2 --size 90x160", &status);
    ASSERT_EQ(status, 0) << out;
    auto bytes = engine::files::readFile(file);
    ASSERT_TRUE(bytes);
    auto img = engine::Image::decode(bytes->data(), bytes->size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 90);
    EXPECT_EQ(img->height, 160);
    std::filesystem::remove(file);

    // A size not written as width, x, height must be refused, with the option named in the
    // message.
    out = run(bin + " --screenshot " + file.string() + " --size 90by160", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("--size"), std::string::npos) << out;

    // On a data folder of its own: the folder's lock must not meet another test's game.
    const auto data = std::filesystem::temp_directory_path() /
                      ("ruvelta-no-display-" + std::to_string(::getpid()));
    // env -u drops both display variables for this child only and leaves the test process as it
    // is.
    out = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= " + bin + " --data-dir " +
                  data.string(),
              &status);
    std::filesystem::remove_all(data);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    // The message must also offer both ways to run without a window.
    EXPECT_NE(out.find("--headless"), std::string::npos);
    EXPECT_NE(out.find("--screenshot"), std::string::npos);
}

}  // namespace
