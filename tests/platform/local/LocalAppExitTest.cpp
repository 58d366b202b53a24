// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/Window.h"
#include "engine/app/WindowLoop.h"
#include "engine/core/Engine.h"
#include "platform/AppExit.h"
#include "platform/TempDataDir.h"

namespace {

// Asks the app to end on its third frame, leaving a setting changed and not yet saved.
class Leaver : public engine::Behaviour {
    ENGINE_COMPONENT(Leaver)
public:
    int frames = 0;
    void frameStep() override {
        if (++frames != 3) return;
        settings().setString("Left", "cleanly");
        engine::AppExit::of(engine()).quit();
    }
};

TEST(LocalAppExit, EndsTheWindowLoopAsAClosedWindowWouldAndSavesTheSettings) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto window = engine::Window::create("Exit", {64, 64}, false, &error);
    ::unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no window: " << error;
    TempDataDir dir;
    int frames = 0;
    {
        engine::Engine engine(dir.config());
        engine.registerScene(0, "Exit",
                             [](engine::Scene& scene) { scene.create("Leaver").add<Leaver>(); });
        engine.loadSceneNow(0);
        engine::WindowLoop loop(engine, *window);
        // A loop the exit failed to end stops here instead of hanging the test.
        loop.closeAfter(300);
        EXPECT_EQ(loop.run(), 0);
        frames = engine.findFirst<Leaver>()->frames;
    }
    EXPECT_LE(frames, 4);
    EXPECT_EQ(engine::Settings(dir.path / "settings.json").getString("Left"), "cleanly");
}

}  // namespace
