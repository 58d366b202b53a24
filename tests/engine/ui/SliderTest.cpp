// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "UiWorld.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// An 800-unit slider across the middle of the screen, with a fill and a handle.
void buildSlider(Object& canvas) {
    Object& s = element(canvas, "Quality", {0.5f, 0.5f}, {800, 60});
    s.add<UiImage>();
    Object& fill = s.createChild("Fill");
    fill.add<RectTransform>().stretch();
    fill.add<UiImage>();
    Object& handle = element(s, "Handle", {0, 0.5f}, {80, 80});
    // element() uses the anchor as the pivot too, which here would be the handle's left edge.
    // Centring the pivot puts the middle of the handle on the value, as the drag test checks with
    // x plus half the width.
    handle.get<RectTransform>()->setPivot({0.5f, 0.5f});
    handle.add<UiImage>();
    auto& slider = s.add<Slider>();
    slider.setFillRect(Ref<RectTransform>(fill.get<RectTransform>()));
    slider.setHandleRect(Ref<RectTransform>(handle.get<RectTransform>()));
}

}  // namespace

// The value is set last in each case, so it meets a range and a rounding mode that are already in
// place. The 5..15 case shows that the clamp uses the range's own minimum: setting 0 gives 5, not
// 0.
TEST(Slider, ValuesAreClampedAndRoundedWithWholeNumbers) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    } cases[] = {
        {0, 1, false, 0.3f, 0.3f},  {0, 1, false, 1.5f, 1.0f}, {0, 1, false, -2.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},  {0, 10, true, 3.6f, 4.0f}, {0, 10, true, 12.0f, 10.0f},
        {5, 15, false, 0.0f, 5.0f},
    };
    for (const auto& c : cases) {
        Slider s;
        s.setRange(c.min, c.max);
        s.setWholeNumbers(c.whole);
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expected)
            << c.min << ".." << c.max << (c.whole ? " whole " : " ") << "set " << c.set;
    }
}

TEST(Slider, DraggingSetsTheValueAlongItAndStopsAtTheEnds) {
    // Declared before the world so that it outlives the slider, whose listener writes into it by
    // reference.
    std::vector<float> changes;
    UiWorld w(buildSlider);
    Slider& slider = *w.find("Quality").get<Slider>();
    slider.onValueChanged().addListener([&](float v) { changes.push_back(v); });
    // The slider spans x 140..940 on the reference screen.
    w.loop.hold({340, 960});
    // The pointer takes effect in the frame that follows it: (340 - 140) / 800 = 0.25.
    w.loop.step(1);
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    // (740 - 140) / 800 = 0.75. The small change in y has no part in the value.
    w.loop.hold({740, 980});
    w.loop.step(1);
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
    // Dragging far past the end (and off the slider) holds the maximum.
    w.loop.hold({1070, 1500});
    w.loop.step(1);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    // The pointer moves again while the value is already at its maximum, so this frame must not
    // notify a fourth time.
    w.loop.hold({1075, 1500});
    w.loop.step(1);
    w.loop.release();
    w.loop.step(1);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f})) << "one call per change";

    // The fill reaches the value and the handle sits at it.
    slider.setValue(0.5f);
    w.loop.step(1);
    // z is the width: half of the slider's 800 units.
    EXPECT_NEAR(w.bounds("Quality/Fill").z, 400.0f, 0.01f);
    glm::vec4 handle = w.bounds("Quality/Handle");
    // The handle's middle is expected at 140 + 0.5 * 800 = 540.
    EXPECT_NEAR(handle.x + handle.z / 2, 540.0f, 0.01f);
}

TEST(Slider, WholeNumberDragSnapsAndANonInteractableSliderIgnoresThePointer) {
    UiWorld w(buildSlider);
    Slider& slider = *w.find("Quality").get<Slider>();
    slider.setRange(0, 4);
    slider.setWholeNumbers(true);
    w.loop.hold({140 + 800 * 0.6f, 960});  // 2.4 of 4
    w.loop.step(1);
    EXPECT_FLOAT_EQ(slider.value(), 2.0f);
    w.loop.release();
    w.loop.step(1);
    slider.setInteractable(false);
    // If the slider took this press, (900 - 140) / 800 * 4 = 3.8 would round to 4, so a value
    // still at 2 shows that the press was ignored.
    w.tap({900, 960});
    EXPECT_FLOAT_EQ(slider.value(), 2.0f);
}
