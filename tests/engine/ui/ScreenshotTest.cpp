// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "support/Pictures.h"

using namespace engine;

namespace {

// Draws one panel offscreen, saves the picture and judges it by counting pixels of known colours
// inside the rectangles the layout gave. The scene is registered first and built by loadSceneNow;
// a few frames are stepped before the capture, and the rectangles are then read from the UiSystem.
// Those count y from the bottom while image rows count from the top, so both helpers flip y when
// they fetch a pixel. The three colour classes exclude each other, and a pixel in between, such as
// a blended edge, counts for none.
struct Counts {
    int bright = 0;
    int dark = 0;
    int pink = 0;
};

// Classifies the pixels of a screen rectangle given with y from the bottom.
Counts count(const Image& img, glm::vec4 r) {
    Counts c;
    // Leaves out a pixel on each side, where the edge may be blended with what lies behind: a 40 x
    // 40 square gives rows and columns 1 to 38.
    for (int y = static_cast<int>(r.y) + 1; y < static_cast<int>(r.y + r.w) - 1; ++y) {
        for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.x + r.z) - 1; ++x) {
            const std::uint8_t* p = img.pixel(x, img.height - 1 - y);
            if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++c.bright;
            if (p[0] < 60 && p[1] < 60 && p[2] < 90) ++c.dark;
            // The button's 1, 0.25, 0.55 is about 255, 64, 140 in eight bits, inside these limits;
            // the panel's 0.12, 0.1, 0.25 is about 31, 26, 64 and counts as dark.
            if (p[0] > 200 && p[1] < 110 && p[2] > 100 && p[2] < 190) ++c.pink;
        }
    }
    return c;
}

// Separate runs of columns holding bright pixels: one per letter of well-spaced text.
int brightColumnRuns(const Image& img, glm::vec4 r) {
    int runs = 0;
    bool inRun = false;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) {
        bool bright = false;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w) && !bright; ++y) {
            const std::uint8_t* p = img.pixel(x, img.height - 1 - y);
            bright = p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
        // A run counts when it begins, so one that reaches the right edge is counted too; letters
        // that touch or overlap in x would merge into one.
        if (bright && !inRun) ++runs;
        inRun = bright;
    }
    return runs;
}

}  // namespace

TEST(Screenshot, PanelShowsItsTitleAndButtonText) {
    Engine e;
    e.registerScene(0, "Panel", [](Scene& s) {
        s.create("Camera").add<Camera>().backgroundColor = {0.02f, 0.02f, 0.05f, 1.0f};
        Object& canvas = s.create("Canvas");
        canvas.add<Canvas>();
        UiSystem& ui = s.engine().service<UiSystem>();
        Object& panel = canvas.createChild("Panel");
        panel.add<RectTransform>().place({0.5f, 0.5f}, {860, 700});
        auto& back = panel.add<UiImage>(ui.sprite(SpriteShape::RoundedRect),
                                        glm::vec4(0.12f, 0.1f, 0.25f, 1.0f));
        back.setType(UiImage::Type::Sliced);
        Object& title = panel.createChild("Title");
        title.add<RectTransform>().place({0.5f, 1}, {760, 160}, {0, -40});
        title.add<TextLabel>("LEVEL 12", 110.0f);
        Object& button = panel.createChild("Button");
        button.add<RectTransform>().place({0.5f, 0}, {560, 180}, {0, 70});
        button.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), glm::vec4(1, 0.25f, 0.55f, 1))
            .setType(UiImage::Type::Sliced);
        button.add<Button>();
        Object& label = button.createChild("Text");
        label.add<RectTransform>().stretch();
        label.add<TextLabel>("PLAY", 80.0f);
    });
    e.loadSceneNow(0);
    std::string error;
    auto loop = OffscreenLoop::create(e, {540, 960}, &error);
    ASSERT_TRUE(loop) << error;
    loop->step(3);
    Image shot = loop->capture();
    const auto path = picturePath("ui_panel.png");
    // Saved before the pixel checks, so a failing one still leaves the picture to look at.
    EXPECT_TRUE(shot.savePng(path.string(), &error)) << error;
    std::cout << "screenshot: " << path.string() << "\n";

    UiSystem& ui = e.service<UiSystem>();
    Object& panel = *e.find("Canvas")->find("Panel");
    const glm::vec4 title = ui.nodeOf(*panel.find("Title"))->screenBounds();
    const glm::vec4 button = ui.nodeOf(*panel.find("Button"))->screenBounds();
    const glm::vec4 corner{0, 0, 40, 40};
    // White letters on the dark panel: both kinds of pixel in the title's rectangle.
    Counts t = count(shot, title);
    EXPECT_GT(t.bright, 800);
    EXPECT_GT(t.dark, 4000);
    // Letters, not a block: "LEVEL 12" shows seven separate shapes.
    EXPECT_EQ(brightColumnRuns(shot, title), 7);
    // The button is pink with white text on it.
    Counts b = count(shot, button);
    // Only half the rectangle is asked for, because the text and the rounded corners take up some
    // of it.
    EXPECT_GT(b.pink, static_cast<int>(button.z * button.w * 0.5f));
    EXPECT_GT(b.bright, 400);
    // Outside the panel the camera's background shows.
    EXPECT_EQ(count(shot, corner).dark, 38 * 38);
}
