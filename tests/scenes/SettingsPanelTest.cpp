// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "run/Game.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiKit.h"
#include "support/Pictures.h"

namespace {

// A pixel adds to one tally at the most: bright needs red above 200, cyan needs red below 140.
struct Counts {
    int bright = 0;
    int cyan = 0;
};

// Pixels of a screen rectangle given with y from the bottom.
Counts count(const engine::Image& img, glm::vec4 r) {
    Counts c;
    // The vector holds left, bottom, width and height. Nothing is clipped, so the rectangle must
    // lie inside the image.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) {
            // Image rows run from the top, so in a 960-pixel-high frame y = 0 reads row 959.
            const std::uint8_t* p = img.pixel(x, img.height - 1 - y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++c.bright;
            if (p[0] < 140 && p[1] > 170 && p[2] > 190) ++c.cyan;
        }
    return c;
}

// The panel opened over a paused run, with stored choices to show, written to /tmp (or to
// $RUVELTA_PICTURES) to look at.
TEST(SettingsPanel, OpensOverTheRunWithReadableLabelsAndTheStoredChoices) {
    TempDataDir dir;
    engine::Engine e(dir.config());
    e.settings().setFloat("Quality", 0.6f);
    e.settings().setFloat("MusicVolume", 0.35f);
    e.settings().setInt("ReducedMotion", 1);
    e.settings().setInt("ShowFps", 1);
    e.settings().setString("PlayerName", "Tester");
    game::registerScenes(e);
    std::string error;
    auto loop = engine::OffscreenLoop::create(e, {540, 960}, &error);
    if (!loop) GTEST_SKIP() << "no offscreen GL: " << error;
    e.loadSceneNow(2);
    loop->step(2);
    const game::UiKit kit;
    game::SettingsPanel panel = game::SettingsPanel::build(*e.find("Canvas"), kit);
    loop->step(2);
    EXPECT_EQ(e.find("Settings"), nullptr) << "closed until opened";
    // The frame-rate readout the stored switch asks for, in the corner of the run.
    const engine::Image before = loop->capture();
    const engine::Object* figure = e.find("FPS Readout")->find("Figure");
    ASSERT_TRUE(figure && figure->activeSelf());
    game::Game::instance->Pause();
    panel.panel->setActive(true);
    loop->step(20);

    const engine::Image shot = loop->capture();
    const std::string path = picturePath("ruvelta-settings.png").string();
    EXPECT_TRUE(shot.savePng(path, &error)) << error;

    EXPECT_FLOAT_EQ(panel.qualitySlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(panel.musicVolumeSlider->value(), 0.35f);
    EXPECT_TRUE(panel.reducedMotionToggle->isOn());
    EXPECT_FALSE(panel.fullscreenToggle->isOn());
    EXPECT_TRUE(panel.showFpsToggle->isOn());
    engine::UiSystem& ui = e.service<engine::UiSystem>();
    auto bounds = [&](const std::string& path) {
        return ui.nodeOf(*panel.panel->find(path))->screenBounds();
    };
    // White letters in every caption; the reduced-motion switch lit, the fullscreen one not.
    for (const char* caption :
         {"Panel/Quality Caption", "Panel/Music Caption", "Panel/Effects Caption",
          "Panel/Fullscreen/Label", "Panel/Reduced Motion/Label", "Panel/Show FPS/Label"})
        EXPECT_GT(count(shot, bounds(caption)).bright, 60) << caption;
    EXPECT_GT(count(shot, bounds("Panel/Reduced Motion/Switch")).cyan, 300);
    EXPECT_EQ(count(shot, bounds("Panel/Fullscreen/Switch")).cyan, 0);
    // The readout in the interface's cyan, big enough to read, in the bottom right corner
    // clear of the run's shield badge and bar.
    const glm::vec4 readout = ui.nodeOf(*figure)->screenBounds();
    EXPECT_GT(count(before, readout).cyan, 150);
    const glm::vec4 bar = ui.nodeOf(*e.find("PowerupBar"))->screenBounds();
    EXPECT_GE(readout.x, bar.x + bar.z - 40.0f);
    EXPECT_LE(readout.y + readout.w, bar.y + 1.0f);
    // The preset's name and the player's name in cyan letters.
    EXPECT_GT(count(shot, bounds("Panel/Quality Preset")).cyan, 40);
    EXPECT_GT(count(shot, bounds("Panel/Player Name Row/Name Button/Text")).cyan, 40);
    // Each row clear of the next by a few pixels at least, so none crowds it.
    const std::pair<const char*, const char*> neighbours[] = {
        {"Panel/Quality Caption", "Panel/QualitySlider"},
        {"Panel/EffectsVolumeSlider", "Panel/Fullscreen"},
        {"Panel/Fullscreen", "Panel/Reduced Motion"},
        {"Panel/Reduced Motion Hint", "Panel/Notifications"},
        {"Panel/Notifications", "Panel/Show FPS"},
        {"Panel/Show FPS", "Panel/Player Name Row"},
        {"Panel/Player Name Row", "Panel/CloseButton"},
    };
    for (const auto& [upper, lower] : neighbours) {
        const glm::vec4 a = bounds(upper), b = bounds(lower);
        EXPECT_GE(a.y - (b.y + b.w), 8.0f) << upper << " over " << lower;
    }
}

}  // namespace
