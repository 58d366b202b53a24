// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
// Last: on X11 it brings Xlib's macros.
#include <SDL_syswm.h>

namespace engine {

namespace {
SDL_Window* sdl(void* w) {
    return static_cast<SDL_Window*>(w);
}

// How long a window manager may take to carry out a fullscreen request, in milliseconds.
constexpr Uint32 kRequestGrace = 600;

// The size the window really has, in the units of mouse events. On X11 SDL reports the
// screen's size as soon as fullscreen is asked for, whether or not a window manager does it.
glm::ivec2 systemSize(SDL_Window* w) {
#if defined(RUVELTA_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes a;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) != 0)
            return {a.width, a.height};
    }
#endif
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    return {width, height};
}

Uint32 ticksAfter(Uint32 ms) {
    const Uint32 at = SDL_GetTicks() + ms;
    return at != 0 ? at : 1;
}
}  // namespace

void Window::nameApp(const std::string& appId) {
    // SDL reads these when its video starts; Wayland falls back to the X11 name.
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
        setenv(name, appId.c_str(), 0);
}

std::unique_ptr<Window> Window::create(const std::string& title, glm::ivec2 size, bool fullscreen,
                                       std::string* error, bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    // Without a display SDL falls back to its offscreen or dummy driver; that is only a
    // window when someone asked for it by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        if (error) *error = "no display";
        if (noDisplay) *noDisplay = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    struct Profile {
        int mask, major, minor;
    };
    const Profile profiles[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    for (const Profile& p : profiles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
        if (!w) {
            if (error) *error = SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(w);
        if (!context) {
            if (error) *error = SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        // Vsync paces the frames; adaptive first so a late frame tears rather than stalls.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        auto window = std::unique_ptr<Window>(new Window());
        window->window_ = w;
        window->context_ = context;
        window->fullscreen_ = fullscreen;
        window->size_ = systemSize(w);
        window->windowedSize_ = size;
        const glm::ivec4 d = window->displayBounds();
        window->windowedAt_ = {d.x + (d.z - size.x) / 2, d.y + (d.w - size.y) / 2};
        if (fullscreen) window->checkAt_ = ticksAfter(kRequestGrace);
        return window;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

Window::~Window() {
    // The context goes before the window it was made for, and the subsystem last.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::update() {
    size_ = systemSize(sdl(window_));
    if (checkAt_ != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), checkAt_)) {
        checkAt_ = 0;
        checkRequest();
    }
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0, sw = 0, sh = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    SDL_GetWindowSize(sdl(window_), &sw, &sh);
    if (sw <= 0 || sh <= 0) return size_;
    // SDL's high-DPI scale, on the size the window really has.
    return {size_.x * w / sw, size_.y * h / sh};
}

glm::ivec4 Window::displayBounds() const {
    SDL_Rect r{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(sdl(window_));
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &r) != 0) return {0, 0, size_};
    return {r.x, r.y, r.w, r.h};
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    SDL_Window* w = sdl(window_);
    fullscreen_ = on;
    if (on) {
        SDL_GetWindowPosition(w, &windowedAt_.x, &windowedAt_.y);
        windowedSize_ = size_;
        if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::info("window: fullscreen refused (", SDL_GetError(), "); covering the screen");
            cover();
            return;
        }
    } else if (covering_) {
        covering_ = false;
        SDL_SetWindowSize(w, windowedSize_.x, windowedSize_.y);
        SDL_SetWindowPosition(w, windowedAt_.x, windowedAt_.y);
        return;
    } else {
        SDL_SetWindowFullscreen(w, 0);
    }
    checkAt_ = ticksAfter(kRequestGrace);
}

// Judges a request by the size it left the window at.
void Window::checkRequest() {
    SDL_Window* w = sdl(window_);
    const glm::ivec4 d = displayBounds();
    if (fullscreen_ && !covering_ && size_ != glm::ivec2(d.z, d.w)) {
        Log::info("window: fullscreen left the window at ", size_.x, "x", size_.y,
                  "; covering the screen instead");
        SDL_SetWindowFullscreen(w, 0);
        cover();
        return;
    }
    // Back in a window, SDL may still count the screen's size for a window that never
    // changed; it learns the real one.
    int sw = 0, sh = 0;
    SDL_GetWindowSize(w, &sw, &sh);
    if (!fullscreen_ && glm::ivec2(sw, sh) != size_) SDL_SetWindowSize(w, size_.x, size_.y);
}

void Window::cover() {
    SDL_Window* w = sdl(window_);
    const glm::ivec4 d = displayBounds();
    SDL_SetWindowPosition(w, d.x, d.y);
    SDL_SetWindowSize(w, d.z, d.w);
    covering_ = true;
}

void Window::setIcon(const Image& icon) {
    if (icon.width <= 0 || icon.height <= 0) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::warning("window: cannot make the icon: ", SDL_GetError());
        return;
    }
    // SDL copies the pixels into the window's own property.
    SDL_SetWindowIcon(sdl(window_), surface);
    SDL_FreeSurface(surface);
}

void Window::swap() {
    SDL_GL_SwapWindow(sdl(window_));
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(sdl(window_), &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

void Window::present(glm::vec4 color) {
    // The viewport counts pixels, not window units: a window 800 units wide on a 2x display needs
    // 1600.
    glm::ivec2 drawable = drawableSize();
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
}

}  // namespace engine
