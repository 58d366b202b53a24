// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/EffectRenderer.h"
#include "music/AudioManager.h"
#include "music/KochGenerator.h"
#include "run/Game.h"
#include "run/Spawner.h"
#include "scenes/SceneCatalog.h"

namespace {

// The game scene with its traffic held, so only the visualiser changes between frames.
struct KochScene {
    // Declared before the loop because the loop is built from *engine: members are destroyed in
    // reverse order, so the loop goes first.
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;
    KochScene() {
        engine::EngineConfig config;
        config.folders.dataDir = std::filesystem::temp_directory_path() / "ruvelta_bench_koch";
        engine = std::make_unique<engine::Engine>(config);
        game::registerScenes(*engine);
        engine->loadSceneNow(2);
        // Done before the first step, so the spawners are already off when frames begin to run.
        for (game::Spawner* s : engine->findAll<game::Spawner>()) s->setEnabled(false);
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
        loop->step(2, 1.0f / 60.0f);
    }
    // Gives null for an index past the end as well as for an empty entry, and both benchmarks skip
    // on null. It reads Game::instance, so the scene must be loaded first.
    const engine::Object* koch(std::size_t index) const {
        const auto& kochs = game::Game::instance->Kochs;
        return index < kochs.size() ? kochs[index].get() : nullptr;
    }
};

// Creating one visualiser: copying the template and building its outline.
void BM_KochCreate(benchmark::State& state) {
    KochScene scene;
    const engine::Object* t = scene.koch(static_cast<std::size_t>(state.range(0)));
    if (!t) {
        state.SkipWithError("no such template");
        return;
    }
    for (auto _ : state) {
        engine::Object& o = scene.engine->instantiate(*t, t->position(), t->rotation());
        benchmark::DoNotOptimize(o.get<game::KochGenerator>()->targetPosition.data());
        // The copy is destroyed inside the timed loop, so copies do not pile up, but the figure
        // covers creation and destruction together.
        scene.engine->destroyImmediate(o);
    }
    state.SetLabel(t->name());
}
BENCHMARK(BM_KochCreate)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One frame of a visualiser at a loud beat band: its frame step (blend, smoothing, head
// motion) and the ribbons its drawers build for the renderer, one draw call each.
void BM_KochFrame(benchmark::State& state) {
    KochScene scene;
    const engine::Object* t = scene.koch(static_cast<std::size_t>(state.range(0)));
    if (!t) {
        state.SkipWithError("no such template");
        return;
    }
    engine::Object& o = scene.engine->instantiate(*t, t->position(), t->rotation());
    // Gives the new copy one engine step before its frameStep() is called directly below.
    scene.loop->step(1, 1.0f / 60.0f);
    // Set after that step. The timed loop calls the visualiser and its drawers directly and does
    // not step the engine, so no audio update runs there to replace the value.
    game::AudioManager::instance->bandsBuffer.back() = 6.0f;
    auto* koch = o.get<game::KochGenerator>();
    std::vector<engine::EffectRenderer*> drawers;
    o.getAllInChildren(drawers);
    const engine::EffectView view{{0.0f, 7.5f, -12.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    engine::EffectGeometry geometry;
    std::size_t vertices = 0;
    for (auto _ : state) {
        koch->frameStep();
        vertices = 0;
        for (engine::EffectRenderer* d : drawers) {
            d->advance(1.0f / 60.0f);
            // Cleared for each drawer so that size() counts that drawer alone: two drawers of 100
            // vertices add 200 to the sum.
            geometry.clear();
            d->build(geometry, view);
            vertices += geometry.vertices.size();
        }
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
    state.counters["draw_calls"] = static_cast<double>(drawers.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetLabel(t->name());
}
BENCHMARK(BM_KochFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
