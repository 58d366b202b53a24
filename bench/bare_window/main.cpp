// SPDX-License-Identifier: GPL-3.0-or-later
// The least a game can do to show its frames: open a window with an OpenGL 3.3 core
// context, clear it and present it. Shown once, bench/run-level times the game's start-up
// against it; with --seconds S it clears and presents frames for S seconds, paced as the
// game paces its own (vsync, at most 60 a second), and prints their times as the game's
// --stats does, for bench/run-window. It uses SDL directly on purpose: it is the yardstick,
// so it must not share any of the engine's start-up.
// Usage: bench_bare_window [--size WxH] [--seconds S]
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned);
constexpr unsigned kColorBufferBit = 0x4000;

// The median, 99th percentile and worst of `frames` seconds, and how many went over 50 ms.
void printFigures(std::vector<double> frames) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double share) {
        const auto i =
            static_cast<std::size_t>(std::ceil(share * static_cast<double>(frames.size())));
        return frames[std::clamp<std::size_t>(i, 1, frames.size()) - 1];
    };
    const auto over =
        std::count_if(frames.begin(), frames.end(), [](double s) { return s > 0.05; });
    std::printf(
        "frame times: frames %zu, median %.1f ms, p99 %.1f ms, worst %.1f ms, over 50 ms: "
        "%ld\n",
        frames.size(), at(0.5) * 1000.0, at(0.99) * 1000.0, frames.back() * 1000.0,
        static_cast<long>(over));
}

void run(SDL_Window* window, ClearColor clearColor, Clear clear, double seconds) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    std::vector<double> frames;
    for (int n = 0;; ++n) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) return printFigures(frames);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (n > 1) frames.push_back(static_cast<double>(now - last) / frequency);
        last = now;
        if (static_cast<double>(now - start) / frequency >= seconds) break;
        clearColor(0.02f, 0.0f, 0.06f + 0.04f * static_cast<float>(n % 2), 1.0f);
        clear(kColorBufferBit);
        SDL_GL_SwapWindow(window);
        const double wait =
            1.0 / 60.0 - static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    printFigures(frames);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960;
    double seconds = 0.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0 &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
            continue;
        if (std::strcmp(argv[i], "--seconds") == 0 && (seconds = std::atof(argv[i + 1])) > 0.0)
            continue;
        std::fprintf(stderr, "bare_window: %s %s: expected --size WxH or --seconds S\n", argv[i],
                     argv[i + 1]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    if (seconds > 0.0) {
        run(window, clearColor, clear, seconds);
    } else {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        clearColor(0.02f, 0.0f, 0.06f, 1.0f);
        clear(kColorBufferBit);
        SDL_GL_SwapWindow(window);
        std::fprintf(stderr, "window: first frame shown\n");
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
