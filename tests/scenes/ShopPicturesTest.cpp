// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "scenes/RunPictures.h"
#include "scenes/SceneCatalog.h"
#include "shop/CarSelector.h"
#include "shop/ShopLoader.h"

namespace {

// Renders the shop (a record owning some upgrades), its purchase dialog and the garage
// with three cars, and writes them to /tmp (or to $RUVELTA_PICTURES).
class ShopPictures : public scene_test::ScreenPictures {
protected:
    void SetUp() override {
        game::PlayerData d;
        d.Gems = 4321;
        d.InitialShield = d.BoostDuration = d.GemsMultiplier = true;
        d.purchasedCars.push_back("Muscle Car");
        d.currentLevel = 2;
        ASSERT_TRUE(game::PlayerDataFile::save(dir_.path / "playerData.dat", d));
        ScreenPictures::SetUp();
    }
    void prepare() override { engine_->settings().setFloat("Quality", 1.0f); }
    // The colour at the middle of an element, as drawn.
    glm::vec3 colorAt(const engine::Image& frame, engine::Object& o) {
        const engine::UiNode* node = engine_->service<engine::UiSystem>().nodeOf(o);
        const glm::vec4 b = node->screenBounds();
        const int x = static_cast<int>(b.x + b.z * 0.5f);
        const int y = frame.height - 1 - static_cast<int>(b.y + b.w * 0.5f);
        const std::uint8_t* p = frame.pixel(x, y);
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

TEST_F(ShopPictures, TheShopWithOwnedAndUnownedItemsAndItsDialog) {
    engine_->loadSceneNow(game::kGameScene);
    loop_->step(2);
    at("Shop").setActive(true);
    const engine::Image shop = shoot("shop", 20);
    auto& loader = *at("Shop").get<game::ShopLoader>();
    // The owned tiles turn green, the others keep their own colour; a tile's bottom strip
    // (its price or "Owned") shows it best.
    for (int id = 0; id < 8; ++id) {
        engine::Object& tile = *loader.items[static_cast<std::size_t>(id)].objec;
        const glm::vec3 c = colorAt(shop, *tile.find("Title"));
        const bool owned = id == 0 || id == 2 || id == 5;
        EXPECT_EQ(c.g > c.b + 0.2f && c.g > c.r + 0.3f, owned)
            << id << ": " << c.r << " " << c.g << " " << c.b;
    }
    loader.items[7].objec->get<engine::Button>()->click();
    shoot("shop-dialog", 10);
}

TEST_F(ShopPictures, TheGarageShowsEachCarOnTheStage) {
    engine_->loadSceneNow(game::kGarageScene);
    loop_->step(2);
    auto& selector = *engine_->find("Turntable")->get<game::CarSelector>();
    engine::Image first = shoot("garage-1", 40);
    for (int k = 2; k <= 3; ++k) {
        selector.DisplayDifferentCar(true);
        selector.DisplayDifferentCar(true);
        const engine::Image next = shoot("garage-" + std::to_string(k), 40);
        // The stage's middle changes with the car on it.
        double differs = 0.0;
        for (int y = 380; y < 600; ++y)
            for (int x = 100; x < 440; ++x)
                for (int c = 0; c < 3; ++c)
                    differs += std::abs(first.pixel(x, y)[c] - next.pixel(x, y)[c]);
        EXPECT_GT(differs / (220.0 * 340.0 * 3.0), 4.0) << k;
        first = next;
    }
}

}  // namespace
