// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPictures.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "run/Tutorial.h"

namespace {

using scene_test::brightness;
using scene_test::RunPictures;

// Screen rectangles (x, y, width, height) of named interface elements.
struct Layout {
    engine::Engine& e;
    glm::vec4 bounds(const char* path) const {
        engine::Object* o = e.find("Canvas")->find(path);
        const engine::UiNode* node = o ? e.service<engine::UiSystem>().nodeOf(*o) : nullptr;
        return node ? node->screenBounds() : glm::vec4(0.0f);
    }
    static bool overlap(glm::vec4 a, glm::vec4 b) {
        return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
    }
    // The combo label stands clear of the now-playing card, the bar and its shield badge.
    void expectComboClear() const {
        const glm::vec4 combo = bounds("ComboText");
        for (const char* other : {"AudioData", "PowerupBar", "PowerupBar/Shields", "Top Shade"})
            EXPECT_FALSE(overlap(combo, bounds(other))) << other;
    }
};

void comboOf(game::Player& p, int combo) {
    for (int i = 0; i < combo; ++i) p.IncreaseCombo();
}

TEST_F(RunPictures, TwoDigitComboBesideTheCardThenTheChipAndTheShieldBadge) {
    traffic();
    game::Player& p = *game::Player::instance;
    comboOf(p, 14);
    p.ActiveShields = 2;
    const engine::Image combo = shoot("hud-combo", 20);
    Layout layout{*engine_};
    layout.expectComboClear();
    const glm::vec4 large = layout.bounds("AudioData");

    // Five seconds on: the card is a chip in its corner; a crash's short protection glows.
    p.temporarilyProtected = true;
    const engine::Image chip = shoot("hud-chip", 280);
    const glm::vec4 small = layout.bounds("AudioData");
    EXPECT_NEAR(small.z, large.z * 0.5f, 2.0f);
    EXPECT_GE(small.y + small.w, large.y + large.w - 1.0f) << "tucked up, not down the screen";
    EXPECT_GT(brightness(combo, 0.25f, 0.35f), 0.0f);
}

class LandscapePictures : public RunPictures {
protected:
    LandscapePictures() : RunPictures({1600, 900}, 4) {}
};

TEST_F(LandscapePictures, HeaderShadeSpansTheWindowAndTheComboStaysClear) {
    comboOf(*game::Player::instance, 14);
    shoot("landscape", 30);
    Layout layout{*engine_};
    const glm::vec4 shade = layout.bounds("Top Shade");
    EXPECT_LE(shade.x, 0.5f);
    EXPECT_GE(shade.x + shade.z, 1599.5f);
    layout.expectComboClear();
}

class TutorialPictures : public RunPictures {
protected:
    TutorialPictures() : RunPictures({540, 960}, 1) {}
};

TEST_F(TutorialPictures, OnlyAPanelDimsTheRoad) {
    // The tap panel comes 2.6 s into the first level and takes taps after half a second.
    const engine::Image panel = shoot("tutorial-panel", 210);
    game::Tutorial* t = engine_->find("Game")->get<game::Tutorial>();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->currentStage, game::Tutorial::Stage::TAP);
    const glm::vec2 at{270.0f, 300.0f};
    loop_->input().hold(at);
    loop_->step(1);
    loop_->input().release();
    ASSERT_EQ(t->currentStage, game::Tutorial::Stage::NONE);
    // Half way to the next page, the game runs undimmed.
    const engine::Image between = shoot("tutorial-between", 60);
    EXPECT_EQ(t->currentStage, game::Tutorial::Stage::NONE);
    // The near road, below the panel's pictures and above the bar.
    EXPECT_GT(brightness(between, 0.8f, 0.88f), brightness(panel, 0.8f, 0.88f) * 1.4f);
}

}  // namespace
