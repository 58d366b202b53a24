#include "engine/app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

namespace {
SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }
}

std::unique_ptr<Window> Window::create(const std::string& title, glm::ivec2 size,
                                       bool fullscreen, std::string* error, bool* noDisplay) {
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
        return window;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

Window::~Window() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return {w, h};
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(window_), &w, &h);
    return {w, h};
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void Window::swap() { SDL_GL_SwapWindow(sdl(window_)); }

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(sdl(window_), &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

void Window::present(glm::vec4 color) {
    glm::ivec2 drawable = drawableSize();
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
}

}  // namespace engine
