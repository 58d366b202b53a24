// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// A level list: 40 buttons in rows of four inside an 800-unit-high viewport.
struct LevelList {
    int clicks = 0;
    int lastLevel = 0;
    void build(Object& canvas) {
        Object& view = element(canvas, "Scroll View", {0.5f, 0.5f}, {1000, 800});
        view.add<UiImage>(Sprite{}, glm::vec4(0, 0, 0, 0.5f));
        Object& viewport = view.createChild("Viewport");
        viewport.add<RectTransform>().stretch();
        viewport.add<RectMask>();
        Object& content = viewport.createChild("Content");
        auto& r = content.add<RectTransform>();
        r.setAnchors({0, 1}, {1, 1});
        r.setPivot({0.5f, 1});
        r.setSizeDelta({0, 0});
        auto& grid = content.add<GridLayout>();
        grid.setCellSize({200, 200});
        grid.setSpacing({40, 40});
        grid.setPadding({0, 0, 20, 20});
        grid.setColumns(4);
        for (int i = 1; i <= 40; ++i) {
            Object& b = element(content, "Level " + std::to_string(i), {0, 0}, {1, 1});
            b.add<UiImage>();
            b.add<Button>().onClick().addListener([this, i] {
                ++clicks;
                lastLevel = i;
            });
        }
        auto& scroll = view.add<ScrollView>();
        scroll.setViewport(Ref<RectTransform>(viewport.get<RectTransform>()));
        scroll.setContent(Ref<RectTransform>(&r));
    }
};

// Content height: 10 rows of 200 with 40 between, 20 above and below.
constexpr float kContent = 20 + 10 * 200 + 9 * 40 + 20;
constexpr float kRange = kContent - 800;

}  // namespace

TEST(ScrollView, DraggingMovesTheContentAndTheEndsPullBack) {
    LevelList list;
    UiWorld w([&](Object& canvas) { list.build(canvas); });
    auto& scroll = *w.find("Scroll View").get<ScrollView>();
    // Drag up 300 pixels from a button: the list scrolls and the button does not click.
    w.loop.hold({300, 1200});
    w.loop.step(1);
    for (int i = 1; i <= 10; ++i) {
        w.loop.hold({300, 1200 + i * 30.0f});
        w.loop.step(1);
    }
    EXPECT_NEAR(scroll.scrollOffset(), 300.0f, 0.01f);
    w.loop.release();
    w.loop.step(120);
    EXPECT_EQ(list.clicks, 0);
    EXPECT_GT(scroll.scrollOffset(), 300.0f) << "it coasts on after the release";
    EXPECT_LE(scroll.scrollOffset(), kRange);

    // Dragged down past the top, it follows at half speed and springs back to 0.
    scroll.setScrollOffset(0.0f);
    w.loop.hold({540, 900});
    w.loop.step(1);
    w.loop.hold({540, 700});
    w.loop.step(1);
    EXPECT_NEAR(scroll.scrollOffset(), -100.0f, 0.01f);
    w.loop.release();
    w.loop.step(60);
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), 0.0f);
}

TEST(ScrollView, WheelStepsStayInRangeAndTapsStillClick) {
    LevelList list;
    UiWorld w([&](Object& canvas) { list.build(canvas); });
    auto& scroll = *w.find("Scroll View").get<ScrollView>();
    // The wheel scrolls the list under the pointer (here between two buttons).
    w.tap({540, 960});
    w.loop.scroll(-3);
    w.loop.step(1);
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), 360.0f);
    w.loop.scroll(-100);
    w.loop.step(1);
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), kRange);
    w.loop.scroll(100);
    w.loop.step(1);
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), 0.0f);

    // The first row's second button sits at x 320..520, y 1920/2 + 400 - 20 down 200.
    w.tap({420, 1240});
    EXPECT_EQ(list.clicks, 1);
    EXPECT_EQ(list.lastLevel, 2);
    // Scrolled by one row (240), the same spot shows the next row's button.
    w.loop.scroll(-2);
    w.loop.step(1);
    scroll.setScrollOffset(240.0f);
    w.tap({420, 1240});
    EXPECT_EQ(list.lastLevel, 6);
    // Buttons scrolled out of the viewport take no presses there.
    w.tap({420, 1400});
    EXPECT_EQ(list.clicks, 2);
}
