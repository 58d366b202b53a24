// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "scenes/RunPictures.h"
#include "scenes/SceneCatalog.h"

namespace {

// The keyboard focus as a player sees it, written to /tmp (or to $RUVELTA_PICTURES): a
// focused button on the menu, the pause menu, the shop, the garage and the rewards calendar.
class FocusPictures : public scene_test::ScreenPictures {
protected:
    void press(engine::Key key) {
        loop_->input().pressKey(key);
        loop_->step(1);
    }
    // Writes the frame; true when the focused control's highlight shows in it.
    bool shoot(const char* name, int frames) {
        frame_ = scene_test::shoot(*loop_, name, frames);
        const engine::Selectable* focused = ui().focus().focused();
        return focused && framed(focused->object());
    }
    // Whether the last frame has a near-white edge where a highlight around `o` would run,
    // in the middle of its top.
    bool framed(const engine::Object& o) {
        const engine::UiNode* node = ui().nodeOf(o);
        if (!node) return false;
        const glm::vec4 b = node->screenBounds();
        const float top = b.y + b.w + 13.5f * node->pixelsPerUnit;
        const std::uint8_t* p = frame_.pixel(static_cast<int>(b.x + b.z * 0.5f),
                                             frame_.height - 1 - static_cast<int>(top));
        return p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
    engine::UiSystem& ui() { return engine_->service<engine::UiSystem>(); }
    std::string focusedName() {
        const engine::Selectable* s = ui().focus().focused();
        return s ? s->object().name() : "";
    }
    bool highlighted() { return engine_->service<engine::UiSystem>().focus().highlightShown(); }

    engine::Image frame_;
};

TEST_F(FocusPictures, AFocusedButtonOnTheMenuAndOnThePauseMenu) {
    engine_->loadSceneNow(game::kMenuScene);
    EXPECT_FALSE(shoot("focus-menu-none", 30));
    press(engine::Key::Down);
    press(engine::Key::Down);
    ASSERT_TRUE(highlighted());
    EXPECT_TRUE(shoot("focus-menu", 1));

    engine_->loadSceneNow(game::kGameScene);
    loop_->step(60);
    press(engine::Key::Pause);
    // The focus stays shown from the menu, where keys were in use.
    loop_->step(10);
    press(engine::Key::Down);
    press(engine::Key::Down);
    ASSERT_TRUE(highlighted());
    EXPECT_TRUE(shoot("focus-pause", 1));
}

TEST_F(FocusPictures, AFocusedTileInTheShopAFocusedButtonInTheGarageAndOnTheCalendar) {
    engine_->loadSceneNow(game::kMenuScene);
    loop_->step(30);
    for (engine::Key k : {engine::Key::Up, engine::Key::Up, engine::Key::Enter}) press(k);
    ASSERT_TRUE(at("Shop").activeInHierarchy());
    loop_->step(2);
    press(engine::Key::Right);
    engine::Object& second = at("Shop/Items").child(1);
    ASSERT_EQ(&ui().focus().focused()->object(), &second);
    EXPECT_TRUE(shoot("focus-shop", 10));
    // One highlight: none around the tiles the focus has left or not reached.
    EXPECT_FALSE(framed(at("Shop/Items").child(0)));
    EXPECT_FALSE(framed(at("Shop/Items").child(6)));
    // Enough gems for the item: BUY is there to press.
    game::DataManager::instance->playerData.Gems = 10000;
    press(engine::Key::Enter);
    loop_->step(2);
    ASSERT_EQ(focusedName(), "Confirm");
    EXPECT_TRUE(shoot("focus-shop-dialog", 10));

    engine_->loadSceneNow(game::kGarageScene);
    loop_->step(30);
    press(engine::Key::Right);
    loop_->step(1);
    ASSERT_EQ(focusedName(), "BuyButton");
    EXPECT_TRUE(shoot("focus-garage", 10));

    engine_->loadSceneNow(game::kMenuScene);
    loop_->step(30);
    for (engine::Key k : {engine::Key::Up, engine::Key::Right, engine::Key::Enter}) press(k);
    ASSERT_TRUE(at("DailyRewards").activeInHierarchy());
    loop_->step(2);
    ASSERT_EQ(focusedName(), "Claim");
    EXPECT_TRUE(shoot("focus-rewards", 10));
}

}  // namespace
