// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/app/Window.h"
#include "engine/app/WindowControl.h"
#include "engine/app/WindowLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/render/Renderer.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

std::unique_ptr<engine::Window> offscreenWindow(std::string& error) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL picks its video driver from the environment when video starts, so the variable has to be
    // set before this call.
    auto window = engine::Window::create("Quit", {90, 160}, false, &error);
    ::unsetenv("SDL_VIDEODRIVER");
    return window;
}

// The lambdas capture nothing, which lets them convert to a plain function pointer.
struct Quit {
    const char* name;
    void (*ask)();
};

const Quit kQuits[] = {
    {"window closed",
     [] {
         SDL_Event ev{};
         ev.type = SDL_QUIT;
         SDL_PushEvent(&ev);
     }},
    {"SIGTERM", [] { std::raise(SIGTERM); }},
    {"Ctrl+C", [] { std::raise(SIGINT); }},
};

// An engine with one empty scene loaded, on a data folder of its own.
struct EmptyScene {
    TempDataDir dir;
    engine::Engine engine{dir.config()};
    EmptyScene() {
        engine.registerScene(0, "Empty", [](engine::Scene&) {});
        engine.loadSceneNow(0);
    }
};

// A run in a window that picks up gems and is then told to quit: the gems are in the file.
TEST(WindowLoop, AQuitMidRunKeepsTheRunsGemsInTheFile) {
    for (const Quit& quit : kQuits) {
        SCOPED_TRACE(quit.name);
        std::string error;
        auto window = offscreenWindow(error);
        if (!window) GTEST_SKIP() << "no window: " << error;
        TempDataDir dir;
        std::filesystem::path file;
        // If the quit is never asked, -1 makes the later limit 0, so a single driven frame fails
        // the check.
        int frames = 0, asked = -1;
        {
            engine::Engine engine(dir.config());
            game::registerScenes(engine);
            engine.loadSceneNow(2);
            // Kept outside the inner scope because the file is read after the engine is destroyed.
            file = game::DataManager::instance->savePath();
            engine::WindowLoop loop(engine, *window);
            // Stops here if the quit went unheard.
            loop.closeAfter(200);
            loop.drivePointer([&](bool& held, glm::vec2&) {
                held = false;
                if (++frames == 20) {
                    for (int i = 0; i < 9; ++i) game::Player::instance->EarnGem();
                    // A failed ASSERT leaves only this lambda: no quit is sent and the loop runs
                    // on to its frame limit.
                    ASSERT_FALSE(game::Game::instance->ended);
                    // Asked in frame 20, the quit may let at most frame 21 be driven.
                    asked = frames;
                    quit.ask();
                }
            });
            EXPECT_EQ(loop.run(), 0);
        }
        // The signal is acted on at the next frame boundary.
        EXPECT_LE(frames, asked + 1);
        const auto saved = game::PlayerDataFile::load(file);
        ASSERT_EQ(saved.status, game::PlayerDataFile::Status::Loaded);
        EXPECT_EQ(saved.data.Gems, 9);
    }
}

// The attract mode: the autopilot drives until the player's first key, click or button.
TEST(WindowLoop, AnyPressOfThePlayerTakesThePointerFromTheDriver) {
    struct Press {
        const char* name;
        Uint32 type;
    };
    for (const Press& press : {Press{"key", SDL_KEYDOWN}, Press{"click", SDL_MOUSEBUTTONDOWN},
                               Press{"pad button", SDL_CONTROLLERBUTTONDOWN}}) {
        SCOPED_TRACE(press.name);
        std::string error;
        auto window = offscreenWindow(error);
        if (!window) GTEST_SKIP() << "no window: " << error;
        EmptyScene scene;
        engine::Engine& engine = scene.engine;
        engine::WindowLoop loop(engine, *window);
        loop.closeAfter(12);
        int driven = 0;
        loop.drivePointer(
            [&](bool& held, glm::vec2& position) {
                held = true;
                position = {5.0f, 5.0f};
                if (++driven != 4) return;
                SDL_Event ev{};
                ev.type = press.type;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.key.keysym.sym = SDLK_SPACE;
                SDL_PushEvent(&ev);
            },
            true);
        EXPECT_EQ(loop.run(), 0);
        EXPECT_EQ(driven, 4);
    }
}

void pressKey(SDL_Keycode key) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = key;
    SDL_PushEvent(&ev);
}

// F11 both ways reaches the settings file at once, not only at a clean exit, under the key
// the game gave: the next start opens as the player left it.
TEST(WindowLoop, F11IsStoredAtOnceEachWay) {
    std::string error;
    auto window = offscreenWindow(error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    EmptyScene scene;
    engine::Engine& engine = scene.engine;
    engine.service<engine::WindowControl>().storedKey = "Fullscreen";
    const std::filesystem::path file = engine.settings().file();
    engine::WindowLoop loop(engine, *window);
    loop.closeAfter(30);
    int frame = 0;
    std::vector<int> stored;
    loop.drivePointer([&](bool& held, glm::vec2&) {
        held = false;
        ++frame;
        if (frame == 5 || frame == 15) pressKey(SDLK_F11);
        if (frame == 10 || frame == 20) {
            stored.push_back(engine::Settings(file).getInt("Fullscreen", -1));
            EXPECT_EQ(window->fullscreen(), frame == 10);
        }
    });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(stored, (std::vector<int>{1, 0}));
}

// Whatever changes the window's size, the next frame is drawn, laid out and pointed at for
// the new one.
TEST(WindowLoop, TheFrameFollowsTheWindowsSize) {
    std::string error;
    auto window = offscreenWindow(error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    EmptyScene scene;
    engine::Engine& engine = scene.engine;
    engine::WindowLoop loop(engine, *window);
    loop.closeAfter(12);
    int frame = 0;
    std::vector<glm::ivec2> screens, outputs;
    loop.drivePointer([&](bool& held, glm::vec2&) {
        held = false;
        if (++frame == 4) SDL_SetWindowSize(static_cast<SDL_Window*>(window->handle()), 200, 120);
        screens.push_back(glm::ivec2(engine.input().screenSize()));
        outputs.push_back(engine.service<engine::Renderer>().outputSize());
    });
    EXPECT_EQ(loop.run(), 0);
    ASSERT_EQ(screens.size(), 12u);
    EXPECT_EQ(screens[2], glm::ivec2(90, 160));
    EXPECT_EQ(outputs[2], glm::ivec2(90, 160));
    EXPECT_EQ(screens[5], glm::ivec2(200, 120));
    EXPECT_EQ(outputs[5], glm::ivec2(200, 120));
}

}  // namespace
