// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "progress/DailyChallenge.h"
#include "run/DailyRun.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/RunPictures.h"
#include "scenes/SceneCatalog.h"

namespace {

// The day's card, its countdown and the day's result screen with its board, at the window
// sizes a player has, written to /tmp (or to $RUVELTA_PICTURES).
class DailyPictures : public ::testing::TestWithParam<glm::ivec2> {
protected:
    // The challenge and the introduce flag go into the DailyRun service before the game scene
    // loads, so they are already in place when its objects start. Without offscreen GL the skip
    // returns from here, before anything touches the null loop_, and the test body does not run
    // either.
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        auto& run = engine_->service<game::DailyRun>();
        // A fixed date instead of today's, so the challenge does not change with the day the test
        // runs on.
        run.challenge = game::DailyChallenge::forDate("2026-12-24", 40);
        run.introduce = true;
        game::registerScenes(*engine_);
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, GetParam(), &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
        engine_->loadSceneNow(game::kGameScene);
        loop_->step(2);
    }
    // The loop was created on *engine_, so it goes first. This also runs after a skip, when loop_
    // is still null, which reset() accepts. The log switch is static and outlives the engine,
    // hence it is put back on for later tests.
    void TearDown() override {
        loop_.reset();
        engine_.reset();
        engine::Log::setEnabled(true);
    }
    // The window size is part of the name so that the sizes do not overwrite each other's
    // pictures: "card" at 540 by 960 becomes "daily-card-540x960".
    std::string name(const std::string& what) const {
        return "daily-" + what + "-" + std::to_string(GetParam().x) + "x" +
               std::to_string(GetParam().y);
    }
    // Where an element of the canvas was drawn, in pixels.
    glm::vec4 bounds(const std::string& path) {
        // A path that leads nowhere, or an object without a node, gives an all-zero rectangle
        // instead of a crash; expectInside() then fails on its width.
        engine::Object* o = engine_->find("Canvas")->find(path);
        const engine::UiNode* node = o ? engine_->service<engine::UiSystem>().nodeOf(*o) : nullptr;
        return node ? node->screenBounds() : glm::vec4(0.0f);
    }
    // The element lies whole inside the frame.
    void expectInside(const std::string& path) {
        const glm::vec4 b = bounds(path);
        const glm::vec2 frame(GetParam());
        // In these bounds z is the width and w the height. A missing element has zero width and
        // would pass the four edge checks below, so this line is what catches it. The half pixel
        // on each edge allows for rounding: in a window 540 wide, a right edge at 540.4 still
        // counts as inside.
        EXPECT_GT(b.z, 0.0f) << path;
        EXPECT_GE(b.x, -0.5f) << path;
        EXPECT_GE(b.y, -0.5f) << path;
        EXPECT_LE(b.x + b.z, frame.x + 0.5f) << path;
        EXPECT_LE(b.y + b.w, frame.y + 0.5f) << path;
    }

    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
};

TEST_P(DailyPictures, TheCardTheCountdownAndTheBoardFitTheWindow) {
    scene_test::shoot(*loop_, name("card"), 3);
    expectInside("DailyStart/DailyIntro/Panel");
    loop_->input().pressKey(engine::Key::Down);
    loop_->step(1);
    scene_test::shoot(*loop_, name("countdown"), 3);
    loop_->step(12, 0.25f);
    // Time must run at its normal scale again before the run is ended below; otherwise the result
    // screen would be tested from a run that never got going.
    ASSERT_EQ(engine_->time().timeScale, 1.0f);

    game::Player::instance->End();
    loop_->step(12, 0.25f);
    scene_test::shoot(*loop_, name("result"), 2);
    expectInside("LoseMenu/DailyBoard");
    // The share line is written to be read: at least 12 pixels tall on every window.
    auto& ui = engine_->service<engine::UiSystem>();
    engine::Object& share = *engine_->find("Canvas")->find("LoseMenu/DailyBoard/Content/ShareLine");
    const engine::UiNode* node = ui.nodeOf(share);
    ASSERT_NE(node, nullptr);
    // The text is laid out again with the node's own size and scale, so the numbers match this
    // window. The layout is in pixels and the node's size in units: a box 30 units high at 1.5
    // pixels per unit leaves the text 45 pixels, plus half a pixel of tolerance.
    const engine::TextLayout l =
        share.get<engine::TextLabel>()->layout(ui.fonts(), node->size(), node->pixelsPerUnit);
    EXPECT_GE(l.pixelSize, 12);
    EXPECT_LE(l.height(), node->size().y * node->pixelsPerUnit + 0.5f) << "inside its box";
}

INSTANTIATE_TEST_SUITE_P(Windows, DailyPictures,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(800, 600),
                                           glm::ivec2(1920, 1080)),
                         [](const auto& info) {
                             // Names each case by its size, such as 540x960. The separator is a
                             // letter because GoogleTest accepts only letters, digits and
                             // underscores here.
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace
