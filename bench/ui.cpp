// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// The heaviest screen of the game: a scrolling list of 40 level buttons, each with a label
// and three stars, over a panel with a title, a gem counter and an animated banner.
void buildLevelScreen(Scene& s) {
    Object& canvas = s.create("Canvas");
    canvas.add<Canvas>();
    Object& title = canvas.createChild("Title");
    title.add<RectTransform>().place({0.5f, 1}, {900, 160}, {0, -80});
    title.add<TextLabel>("Choose a level", 96.0f);
    Object& gems = canvas.createChild("Gems");
    gems.add<RectTransform>().place({1, 1}, {300, 80}, {-40, -40});
    gems.add<TextLabel>("12345 Gems", 56.0f);
    auto clip = std::make_shared<AnimationClip>("Pulse");
    // The first and last keys are equal, so the looped pulse goes 1, 1.1, 1 and starts again
    // without a jump.
    clip->scale(0.0f, {1, 1, 1}, Ease::InOut)
        .scale(0.5f, {1.1f, 1.1f, 1}, Ease::InOut)
        .scale(1.0f, {1, 1, 1});
    clip->setLoop(true);
    auto controller = std::make_shared<AnimatorController>();
    controller->addState("Pulse", clip);
    gems.add<Animator>(controller);

    Object& view = canvas.createChild("Scroll View");
    view.add<RectTransform>().place({0.5f, 0.5f}, {1000, 1400});
    view.add<UiImage>(Sprite{}, glm::vec4(0, 0, 0, 0.6f));
    Object& viewport = view.createChild("Viewport");
    viewport.add<RectTransform>().stretch();
    viewport.add<RectMask>();
    Object& content = viewport.createChild("Content");
    auto& r = content.add<RectTransform>();
    // Both anchors sit at y = 1 and span the full width, and the pivot is on that same edge, so a
    // change of height moves only the opposite edge.
    r.setAnchors({0, 1}, {1, 1});
    r.setPivot({0.5f, 1});
    content.add<GridLayout>().setColumns(4);
    for (int i = 1; i <= 40; ++i) {
        Object& b = content.createChild("Level " + std::to_string(i));
        // No place() here, unlike the stars: the grid on the parent lays the buttons out, 40 in 4
        // columns making 10 rows.
        b.add<RectTransform>();
        b.add<UiImage>();
        b.add<Button>();
        Object& text = b.createChild("Text");
        text.add<RectTransform>().stretch();
        text.add<TextLabel>(std::to_string(i), 64.0f);
        for (int k = 0; k < 3; ++k) {
            Object& star = b.createChild("Star " + std::to_string(k + 1));
            // For k = 0, 1 and 2 the anchor's x is 0.25, 0.5 and 0.75, which spaces the stars
            // evenly across the button.
            star.add<RectTransform>().place({0.25f + 0.25f * k, 0}, {40, 40}, {0, 20});
            star.add<UiImage>();
        }
    }
    // Added last because it is handed the viewport and the content, whose RectTransforms must
    // exist by then.
    auto& scroll = view.add<ScrollView>();
    scroll.setViewport(Ref<RectTransform>(viewport.get<RectTransform>()));
    scroll.setContent(Ref<RectTransform>(&r));
}

// Layout, pointer routing and animation of one frame (what runs headless too).
void BM_UiFrame(benchmark::State& state) {
    Engine engine;
    engine.registerScene(0, "Levels", buildLevelScreen);
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    // Two untimed steps keep the new screen's first-frame work out of the figure.
    loop.step(2);
    for (auto _ : state) loop.step(1);
}
BENCHMARK(BM_UiFrame);

// Filling the overlay draw list for one rendered frame, glyphs already in the atlas.
void BM_UiDrawList(benchmark::State& state) {
    Engine engine;
    engine.registerScene(0, "Levels", buildLevelScreen);
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    loop.step(2);
    auto& ui = engine.service<UiSystem>();
    OverlayDrawList list;
    // An untimed first fill, so glyphs not yet in the atlas are dealt with before the loop starts.
    ui.appendOverlay(list, {1080, 1920});
    // The engine is not stepped in this loop, so the pulse stays at one scale and each pass draws
    // the same screen.
    for (auto _ : state) {
        // The overlay is appended to what the list holds, so without this the list would grow each
        // pass and the counters below would not describe a single frame.
        list.clear();
        ui.appendOverlay(list, {1080, 1920});
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_UiDrawList);

}  // namespace
