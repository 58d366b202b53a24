#include "engine/app/WindowLoop.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/app/Window.h"
#include "engine/app/WindowControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

void WindowLoop::handle(const SDL_Event& ev, glm::ivec2 drawable, glm::vec2 scale) {
    switch (ev.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
                window_.setFullscreen(!window_.fullscreen());
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
                back_ = true;
            pressKey(ev.key.keysym.sym, ev.key.repeat != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; skip their mouse echo.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            held_ = ev.type == SDL_MOUSEBUTTONDOWN;
            pointer_ = {ev.button.x * scale.x, drawable.y - ev.button.y * scale.y};
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = {ev.motion.x * scale.x, drawable.y - ev.motion.y * scale.y};
            break;
        case SDL_MOUSEWHEEL:
            wheel_ += static_cast<float>(ev.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (ev.type == SDL_FINGERDOWN && !fingerDown_) {
                finger_ = ev.tfinger.fingerId;
                fingerDown_ = true;
            }
            if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
            pointer_ = {ev.tfinger.x * drawable.x, (1.0f - ev.tfinger.y) * drawable.y};
            if (ev.type == SDL_FINGERUP) fingerDown_ = false;
            held_ = fingerDown_;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.setFocus(true);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.setFocus(false);
            break;
        default:
            break;
    }
}

void WindowLoop::pressKey(int sym, bool repeat) {
    // Held arrows walk a list; a held Enter or Backspace would skip through folders.
    switch (sym) {
        case SDLK_UP:
            keys_ |= keySet(Key::Up);
            break;
        case SDLK_DOWN:
            keys_ |= keySet(Key::Down);
            break;
        case SDLK_LEFT:
            keys_ |= keySet(Key::Left);
            break;
        case SDLK_RIGHT:
            keys_ |= keySet(Key::Right);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!repeat) keys_ |= keySet(Key::Enter);
            break;
        case SDLK_BACKSPACE:
            if (!repeat) keys_ |= keySet(Key::Backspace);
            break;
        default:
            break;
    }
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
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    std::uint64_t shown = 0;
    while (running_) {
        glm::ivec2 drawable = window_.drawableSize();
        glm::vec2 scale = glm::vec2(drawable) / glm::max(glm::vec2(window_.size()), glm::vec2(1));
        wheel_ = 0.0f;
        back_ = false;
        keys_.reset();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev, drawable, scale);
        renderer.resize(drawable);
        engine_.input().setScreenSize(glm::vec2(drawable));
        if (driver_) driver_(held_, pointer_);
        engine_.input().beginFrame(held_, pointer_, wheel_, back_, keys_);
        Uint64 now = SDL_GetPerformanceCounter();
        engine_.frame(static_cast<float>(static_cast<double>(now - last) / frequency));
        last = now;
        window_.swap();
        // Timed runs (bench/run-level) watch for this line; it bypasses the log, which the
        // game may have switched off by then.
        if (++shown == 1 && closeAfter_ > 0) std::fprintf(stderr, "window: first frame shown\n");
        if (closeAfter_ > 0 && shown >= closeAfter_) running_ = false;
        // Vsync paces the frame; a target frame rate below the display's caps it further.
        int target = engine_.time().targetFrameRate;
        if (target > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    control.attach(nullptr);
    renderer.detach();
    engine_.settings().saveIfChanged();
    return 0;
}

}  // namespace engine
