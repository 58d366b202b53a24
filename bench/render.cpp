// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "scenes/SceneCatalog.h"

namespace {

void report(benchmark::State& state, const engine::Renderer& r) {
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["post_passes"] = r.stats().postPasses;
    state.counters["preset"] = r.qualityLevel();
}

// One frame at 540x960 under whatever GL the machine has (Mesa's software rasteriser
// on a headless box), including the read-back a screenshot makes.
void BM_FrameEmptyScene(benchmark::State& state) {
    engine::Engine e;
    e.registerScene(0, "Empty", [](engine::Scene& s) { s.create("Camera").add<engine::Camera>(); });
    e.loadSceneNow(0);
    auto loop = engine::OffscreenLoop::create(e, {540, 960});
    if (!loop) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    loop->step(2);
    for (auto _ : state) {
        loop->step(1);
        benchmark::DoNotOptimize(loop->capture().rgba.data());
    }
    report(state, loop->renderer());
}
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMillisecond);

// The game scene after five seconds of play, so traffic and scenery fill the road; the
// level controller applies the stored quality (preset, vignette, bloom, particles). Arguments:
// the quality in tenths, and the output's width and height.
void BM_FrameFullRoad(benchmark::State& state) {
    float quality = static_cast<float>(state.range(0)) / 10.0f;
    const glm::ivec2 size(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    engine::EngineConfig config;
    config.folders.dataDir = std::filesystem::temp_directory_path() / "ruvelta_bench_render";
    engine::Engine e(config);
    e.settings().setFloat("Quality", quality);
    game::registerScenes(e);
    e.loadSceneNow(2);
    // Played without drawing first: the renderer draws only once attached.
    engine::HeadlessLoop(e).step(300);
    auto loop = engine::OffscreenLoop::create(e, size);
    if (!loop) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    loop->step(2);
    for (auto _ : state) {
        loop->step(1);
        benchmark::DoNotOptimize(loop->capture().rgba.data());
    }
    report(state, loop->renderer());
    state.SetLabel("quality " + std::to_string(quality).substr(0, 3));
}
BENCHMARK(BM_FrameFullRoad)
    ->Args({2, 540, 960})
    ->Args({10, 540, 960})
    ->Args({2, 1920, 1080})
    ->Args({10, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
