// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/EventInput.h"
#include "engine/app/FrameTimes.h"
#include "engine/app/QuitSignal.h"
#include "engine/app/VirtualFinger.h"
#include "engine/app/Window.h"
#include "engine/app/WindowControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

// Timed runs (bench/run-level) watch for the "shown" lines; they bypass the log, which the
// game may have switched off by then.
void WindowLoop::showLaunchColor(glm::vec4 color) {
    window_.present(color);
    if (!launchShown_ && closeAfter_ > 0) std::fprintf(stderr, "window: first frame shown\n");
    launchShown_ = true;
}

int WindowLoop::run() {
    Renderer& renderer = engine_.service<Renderer>();
    std::string error;
    if (!renderer.attach(window_.drawableSize(), 0, &error)) {
        Log::warning("window: the renderer cannot start: ", error);
        return 1;
    }
    WindowControl& control = engine_.service<WindowControl>();
    control.attach(&window_);
    // Gamepads announce themselves as events once their subsystem runs.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::warning("window: no gamepads: ", SDL_GetError());
    const QuitSignal stop;
    EventInput events(engine_);
    VirtualFinger& finger = engine_.service<VirtualFinger>();
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 started = last;
    FrameTimes times;
    const Scene* shownScene = engine_.activeScene();
    std::uint64_t shown = 0;
    bool running = true;
    float realDelta = 0.0f;
    // Seconds the last frame waited for its turn (a target frame rate below the display's).
    double slept = 0.0;
    int refresh = window_.refreshRate();
    while (running) {
        // Sizes as the window really has them: a window manager may not do what was asked.
        window_.update();
        glm::ivec2 drawable = window_.drawableSize();
        glm::vec2 scale = glm::vec2(drawable) / glm::max(glm::vec2(window_.size()), glm::vec2(1));
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
                control.setFullscreen(!window_.fullscreen());
            if (ev.type == SDL_WINDOWEVENT) refresh = window_.refreshRate();
            events.handle(ev, drawable, scale);
        }
        // A stop signal is acted on here, between frames, on the main thread.
        if (events.quitAsked() || stop.raised()) break;
        renderer.resize(drawable);
        engine_.input().setScreenSize(glm::vec2(drawable));
        if (driver_ && untilPlayerActs_ && events.userActed()) driver_ = nullptr;
        Controls controls = events.take();
        if (driver_) driver_(controls.held, controls.position);
        finger.drive(controls, realDelta);
        engine_.input().beginFrame(controls);
        Uint64 now = SDL_GetPerformanceCounter();
        realDelta = static_cast<float>(static_cast<double>(now - last) / frequency);
        engine_.frame(realDelta);
        if (afterFrame_) afterFrame_();
        // The time since the last frame began is the last frame's: the first one's is the
        // start-up's, the ones after it are the frames'.
        const double sinceStart = static_cast<double>(now - started) / frequency;
        if (shown > 1) {
            times.add(realDelta, sinceStart);
            const int target = engine_.time().targetFrameRate;
            renderer.setFrameBudget(1.0 / (target > 0 ? std::min(target, refresh) : refresh));
            renderer.addFrameTime(realDelta, realDelta - slept);
        }
        if (const Scene* scene = engine_.activeScene(); scene && scene != shownScene) {
            times.sceneSwitched(scene->name(), sinceStart);
            shownScene = scene;
        }
        last = now;
        window_.swap();
        if (++shown == 1 && closeAfter_ > 0)
            std::fprintf(stderr, launchShown_ ? "window: first scene frame shown\n"
                                              : "window: first frame shown\n");
        if (closeAfter_ > 0 && shown >= closeAfter_) running = false;
        // Vsync paces the frame; a target frame rate below the display's caps it further.
        int target = engine_.time().targetFrameRate;
        slept = 0.0;
        if (target > 0) {
            const Uint64 done = SDL_GetPerformanceCounter();
            double wait = 1.0 / target - static_cast<double>(done - now) / frequency;
            if (wait > 0.001) {
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
                slept = static_cast<double>(SDL_GetPerformanceCounter() - done) / frequency;
            }
        }
    }
    engine_.quit();
    if (printFrameTimes_)
        std::printf("frame times: %s\n%srender scale at the end: %.2f\n", times.summary().c_str(),
                    times.switchSummary().c_str(), renderer.renderScale());
    control.attach(nullptr);
    renderer.detach();
    return 0;
}

}  // namespace engine
