// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "UiWorld.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

using namespace engine;

TEST(Toggle, EachTapFlipsItAndItsOnGraphicFollows) {
    std::vector<bool> changes;
    UiWorld w([&](Object& canvas) {
        Object& o = element(canvas, "Switch", {0.5f, 0.5f}, {200, 100});
        o.add<UiImage>();
        auto& toggle = o.add<Toggle>();
        Object& on = element(o, "On", {0.5f, 0.5f}, {200, 100});
        // This graphic covers the whole switch, so it stays out of raycasting and leaves presses
        // to the switch's own image.
        on.add<UiImage>().setRaycastTarget(false);
        toggle.setOnGraphic(&on);
        toggle.onValueChanged().addListener([&](bool v) { changes.push_back(v); });
    });
    Toggle& toggle = *w.find("Switch").get<Toggle>();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(w.find("Switch/On").activeSelf());

    w.tap({540, 960});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(w.find("Switch/On").activeSelf());
    w.tap({540, 960});
    EXPECT_FALSE(toggle.isOn());
    // A press that slides off before the release flips nothing.
    w.loop.hold({540, 960});
    w.loop.step(1);
    // The switch spans x 440..640 and y 910..1010, so this point is well outside it when the
    // release comes.
    w.loop.hold({100, 100});
    w.loop.step(1);
    w.loop.release();
    w.loop.step(1);
    EXPECT_FALSE(toggle.isOn());
    // Two taps gave two calls, and the press that slid off added none.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Set from code without notifying: the look follows, the handlers stay quiet.
    toggle.setIsOnWithoutNotify(true);
    // No frame has run since the call, so the graphic must have been switched within it.
    EXPECT_TRUE(w.find("Switch/On").activeSelf());
    EXPECT_EQ(changes.size(), 2u);
}
