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
#include "scenes/RunPictures.h"
#include "scenes/SceneCatalog.h"

namespace {

// The keyboard focus as a player sees it, written to /tmp (or to $RUVELTA_PICTURES): a
// focused button on the menu and on the pause menu.
class FocusPictures : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        game::registerScenes(*engine_);
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, {540, 960}, &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
    }
    void TearDown() override {
        loop_.reset();
        engine_.reset();
        engine::Log::setEnabled(true);
    }
    void press(engine::Key key) {
        loop_->input().pressKey(key);
        loop_->step(1);
    }
    // Writes the frame; true when the middle of the highlight's top edge is near-white.
    bool shoot(const char* name, int frames) {
        const engine::Image frame = scene_test::shoot(*loop_, name, frames);
        auto& ui = engine_->service<engine::UiSystem>();
        const engine::Selectable* focused = ui.focus().focused();
        const engine::UiNode* node = focused ? ui.nodeOf(focused->object()) : nullptr;
        if (!node) return false;
        const glm::vec4 b = node->screenBounds();
        const float top = b.y + b.w + 13.5f * node->pixelsPerUnit;
        const std::uint8_t* p = frame.pixel(static_cast<int>(b.x + b.z * 0.5f),
                                            frame.height - 1 - static_cast<int>(top));
        return p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
    bool highlighted() { return engine_->service<engine::UiSystem>().focus().highlightShown(); }

    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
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

}  // namespace
