// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// Lays out small canvases built in code and compares the pixel rectangles they get with ones
// worked out by hand. The layout tests hand UiWorld a function that fills the canvas, and a screen
// size where it matters, then look elements up by their path. Rectangles are x, y, width and
// height, with y counted up from the bottom of the screen, and expectNear compares them part by
// part within 0.05 pixels. Element sizes are canvas units: on a 1080 x 1920 screen one unit is one
// pixel.
void expectNear(glm::vec4 actual, glm::vec4 expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 0.05f) << "component " << i;
}

// An element's pivot follows its anchor, so the offset is measured from the matching corner: on
// 1080 x 1920, TopRight has its lower left corner at 1080 - 240 = 840, 1920 - 140 = 1780.
void buildCorners(Object& canvas) {
    element(canvas, "TopRight", {1, 1}, {200, 100}, {-40, -40});
    element(canvas, "BottomLeft", {0, 0}, {300, 120}, {20, 30});
    element(canvas, "Centre", {0.5f, 0.5f}, {400, 400});
    Object& panel = canvas.createChild("Panel");
    // Insets from the left, bottom, right and top, which leave the panel 100 units narrower and
    // 300 lower than the canvas.
    panel.add<RectTransform>().stretch(50, 100, 50, 200);
    // A child in the panel's upper half, 10 units in from its sides.
    Object& header = panel.createChild("Header");
    auto& r = header.add<RectTransform>();
    r.setAnchors({0, 0.5f}, {1, 1});
    r.setOffsets({10, 0}, {-10, 0});
}

struct Screen {
    glm::vec2 size;
    float scale;  // pixels per canvas unit
};

}  // namespace

TEST(Layout, AnchoredElementsKeepTheirCornersOnEveryScreen) {
    // On 1920 x 1080 the ratios to the canvas are 1920 / 1080 and 1080 / 1920; the smaller,
    // 0.5625, applies, so the canvas stays 1920 units high and gets wider.
    const Screen screens[] = {{{540, 960}, 0.5f}, {{1080, 1920}, 1.0f}, {{1920, 1080}, 0.5625f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.size.x << "x" << s.size.y);
        UiWorld w(buildCorners, s.size);
        const float k = s.scale;
        const glm::vec2 canvas = s.size / k;
        expectNear(w.bounds("TopRight"),
                   glm::vec4(s.size.x - 240 * k, s.size.y - 140 * k, 200 * k, 100 * k));
        expectNear(w.bounds("BottomLeft"), glm::vec4(20 * k, 30 * k, 300 * k, 120 * k));
        expectNear(w.bounds("Centre"),
                   glm::vec4(s.size.x / 2 - 200 * k, s.size.y / 2 - 200 * k, 400 * k, 400 * k));
        const glm::vec2 panel = canvas - glm::vec2(100, 300);
        expectNear(w.bounds("Panel"), glm::vec4(50 * k, 100 * k, panel.x * k, panel.y * k));
        expectNear(w.bounds("Panel/Header"),
                   glm::vec4(60 * k, (100 + panel.y / 2) * k, (panel.x - 20) * k, panel.y / 2 * k));
    }
}

TEST(Layout, RotationAndScaleTurnAboutThePivot) {
    UiWorld w([](Object& canvas) {
        Object& e = element(canvas, "Spinner", {0.5f, 0.5f}, {200, 100});
        e.setLocalEulerAngles({0, 0, 90});
        e.setLocalScale({2, 2, 1});
    });
    // A 200 x 100 rectangle doubled and turned a quarter: 200 wide, 400 high, same centre.
    expectNear(w.bounds("Spinner"), glm::vec4(540 - 100, 960 - 200, 200, 400));
}

TEST(Layout, GridPlacesActiveChildrenInCentredRowsAndGrowsToFit) {
    UiWorld w([](Object& canvas) {
        Object& content = canvas.createChild("Content");
        auto& r = content.add<RectTransform>();
        r.setAnchors({0, 1}, {1, 1});
        r.setPivot({0.5f, 1});
        r.setSizeDelta({0, 0});
        auto& grid = content.add<GridLayout>();
        grid.setCellSize({200, 200});
        grid.setSpacing({40, 40});
        grid.setPadding({0, 0, 20, 20});
        grid.setColumns(4);
        // The children ask for 1 x 1, so the 200 x 200 checked below can only come from the grid.
        for (int i = 0; i < 7; ++i) element(content, "Cell" + std::to_string(i), {0, 0}, {1, 1});
        content.find("Cell1")->setActive(false);
    });
    // Rows of four 200-unit cells with 40-unit gaps are 920 wide: centred, 80 in from the left.
    expectNear(w.bounds("Content/Cell0"), glm::vec4(80, 1920 - 220, 200, 200));
    // The inactive cell takes no place: Cell2 is second in the first row.
    expectNear(w.bounds("Content/Cell2"), glm::vec4(320, 1920 - 220, 200, 200));
    // Fifth active cell, so first in the second row: 20 + 200 + 40 + 200 = 460 down. That row
    // holds two cells but starts at the same 80 as the full one.
    expectNear(w.bounds("Content/Cell5"), glm::vec4(80, 1920 - 460, 200, 200));
    // Two rows: 20 + 200 + 40 + 200 + 20.
    EXPECT_FLOAT_EQ(w.bounds("Content").w, 480.0f);
}

TEST(Image, FillAmountIsKeptWithinZeroAndOne) {
    struct Case {
        float set;
        float stored;
    } cases[] = {{0.25f, 0.25f}, {1.0f, 1.0f}, {1.7f, 1.0f},
                 {-0.3f, 0.0f},  {0.0f, 0.0f}, {std::nanf(""), 0.0f}};
    UiImage image;
    // NaN is neither below 0 nor above 1, so a clamp made of plain comparisons could let it
    // through; it has to be stored as 0.
    for (const auto& c : cases) {
        image.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.stored) << "set " << c.set;
    }
}

TEST(Layout, MatchingTheWidthScalesByTheWidthAlone) {
    UiWorld w(
        [](Object& canvas) {
            // A match of 0 takes the width ratio alone, where the canvas of the first test got
            // 0.5625 on the same screen.
            canvas.get<Canvas>()->setScaleMode(Canvas::ScaleMode::MatchWidthOrHeight, 0.0f);
            element(canvas, "Bar", {0.5f, 1}, {1080, 100});
        },
        {1920, 1080});
    // 1920 / 1080 pixels per unit: the bar spans the width, 100 units high at the top.
    const float k = 1920.0f / 1080.0f;
    expectNear(w.bounds("Bar"), glm::vec4(0, 1080 - 100 * k, 1920, 100 * k));
}

TEST(Layout, ANodeCarriesItsOwnControlAndNoneOfItsParents) {
    UiWorld w([](Object& canvas) {
        Object& button = element(canvas, "Button", {0.5f, 0.5f}, {300, 120});
        button.add<Button>();
        element(button, "Label", {0.5f, 0.5f}, {200, 80});
    });
    const UiNode* button = w.ui().nodeOf(w.find("Button"));
    const UiNode* label = w.ui().nodeOf(w.find("Button/Label"));
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->selectable, w.find("Button").get<Button>());
    EXPECT_EQ(label->selectable, nullptr);
}
