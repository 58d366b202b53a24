// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"

// The replacement pair below is matched by construction; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations so the steady-state frame loop can be shown to make none.
namespace {
std::atomic<std::size_t> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A typical small behaviour: moves its object a little every frame.
class Drifter : public engine::Behaviour {
    ENGINE_COMPONENT(Drifter)
public:
    float speed = 1.0f;
    void frameStep() override {
        glm::vec3 p = object().localPosition();
        p.z -= speed * time().deltaTime;
        if (p.z < -10.0f) p.z += 100.0f;
        object().setLocalPosition(p);
    }
};

void BM_CoreFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine.registerScene(0, "Bench", [count](engine::Scene& s) {
        for (int i = 0; i < count; ++i) {
            engine::Object& o = s.create("Drifter");
            o.setLocalPosition({0.0f, 0.0f, static_cast<float>(i % 100)});
            o.add<Drifter>().speed = 1.0f + static_cast<float>(i % 7);
        }
    });
    engine.loadSceneNow(0);
    engine::HeadlessLoop loop(engine);
    loop.step(3);  // starts and first-frame work out of the way
    std::size_t before = gAllocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        loop.step(1);
        ++frames;
    }
    state.counters["objects"] = count;
    state.counters["ns_per_object_frame"] = benchmark::Counter(
        static_cast<double>(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_CoreFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
