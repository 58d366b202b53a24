#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "scenes/SceneCatalog.h"

namespace {

// The game's rule: the largest preset i with quality >= i / n; vignette above 0.4,
// bloom above 0.6.
void applyQuality(engine::Engine& e, double q) {
    auto& renderer = e.service<engine::Renderer>();
    int n = engine::Renderer::qualityLevelCount();
    int level = 0;
    for (int i = 0; i < n; ++i)
        if (q >= static_cast<double>(i) / n) level = i;
    renderer.setQualityLevel(level);
    for (auto* v : e.findAll<engine::PostProcessVolume>()) {
        v->vignette.active = q > 0.4;
        v->bloom.active = q > 0.6;
    }
}

void report(benchmark::State& state, const engine::Renderer& r) {
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["post_passes"] = r.stats().postPasses;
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
    applyQuality(e, 0.2);
    loop->step(2);
    for (auto _ : state) {
        loop->step(1);
        benchmark::DoNotOptimize(loop->capture().rgba.data());
    }
    report(state, loop->renderer());
}
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMillisecond);

void BM_FrameFullRoad(benchmark::State& state) {
    double quality = static_cast<double>(state.range(0)) / 10.0;
    engine::Engine e;
    game::registerScenes(e);
    e.loadSceneNow(2);
    auto loop = engine::OffscreenLoop::create(e, {540, 960});
    if (!loop) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    applyQuality(e, quality);
    loop->step(2);
    for (auto _ : state) {
        loop->step(1);
        benchmark::DoNotOptimize(loop->capture().rgba.data());
    }
    report(state, loop->renderer());
    state.SetLabel("quality " + std::to_string(quality).substr(0, 3));
}
BENCHMARK(BM_FrameFullRoad)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
