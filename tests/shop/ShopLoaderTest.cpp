// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopFixture.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "frontend/MenuFixture.h"
#include "run/Player.h"
#include "services/GPGSIds.h"
#include "shop/ShopLoader.h"

using shoptest::SceneRun;

namespace {

using game::ShopLoader;

// Tests the upgrade shop in the run's scene and in the menu, from opening it to the purchase in
// the save file. Most steps follow one path: a tile opens the dialog for its item, the dialog's
// confirm button pays and saves, and the tile, balance, sounds and achievements follow. The
// helpers below open the shop, find a tile by its id and compare its look with the owned or the
// priced form. An item's id is also its index in the shop's list and in this price table, so the
// two must keep the same order.
constexpr int kPrices[] = {1250, 2500, 3500, 3500, 3500, 3500, 3500, 7500};
constexpr glm::vec4 kGreen{0.16f, 0.72f, 0.45f, 1.0f};

// The fresh-record test compares the whole save with this record again, so it must hold just what
// the scene starts from.
game::PlayerData withGems(int gems) {
    game::PlayerData d;
    d.Gems = gems;
    d.currentLevel = 2;
    return d;
}

// Steps a frame after showing the shop, so its tiles and texts are ready. The reference stays good
// while the shop is closed and opened again, since closing only hides the object.
ShopLoader& openShop(SceneRun& r) {
    r.at("Shop").setActive(true);
    r.step();
    return *r.at("Shop").get<ShopLoader>();
}

// Uses the id as the index, which the first test checks for each item.
engine::Object& tile(ShopLoader& shop, int id) {
    return *shop.items[static_cast<std::size_t>(id)].objec;
}

std::string tileText(ShopLoader& shop, int id, const char* path) {
    return tile(shop, id).find(path)->get<engine::TextLabel>()->text();
}

// Makes the two clicks a player would. Whether anything is bought is for the test to check, as a
// short balance or a failed save leaves the dialog open.
void buy(SceneRun& r, ShopLoader& shop, int id) {
    tile(shop, id).get<engine::Button>()->click();
    r.click("Shop/Item Purchase/Confirm");
}

// Checks the colour, the cost text, the gem icon and the cover together, so a tile that changes
// only in part fails.
void expectOwnedLook(ShopLoader& shop, int id, bool owned) {
    engine::Object& t = tile(shop, id);
    // Compares two bools, so a tile that is not owned must also not be green.
    EXPECT_EQ(t.get<engine::UiImage>()->color() == kGreen, owned) << id;
    EXPECT_EQ(tileText(shop, id, "Cost"),
              owned ? "Owned" : std::to_string(kPrices[static_cast<std::size_t>(id)]));
    // Looks at the object's own flag, so the answer does not depend on whether the shop itself is
    // open.
    EXPECT_EQ(t.find("Cost/Gem")->activeSelf(), !owned) << id;
    EXPECT_EQ(t.find("LockedCover")->activeSelf(), !owned) << id;
}

TEST(ShopLoader, AFreshRecordShowsEightPricedTilesAndEveryConfirmFails) {
    SceneRun r(withGems(0));
    ShopLoader& shop = openShop(r);
    ASSERT_EQ(shop.items.size(), 8u);
    const char* titles[] = {"Initial Shield",     "Double Shield",  "Boost Duration",
                            "Powerup Collection", "Boosting Combo", "Gems Multiplier",
                            "Combo Protector",    "Cannon"};
    for (int id = 0; id < 8; ++id) {
        EXPECT_EQ(shop.items[static_cast<std::size_t>(id)].id, id);
        EXPECT_EQ(tileText(shop, id, "Title"), titles[id]);
        EXPECT_TRUE(tile(shop, id).find("Image")->get<engine::UiImage>()->sprite());
        expectOwnedLook(shop, id, false);
    }
    EXPECT_EQ(r.text("Shop/Gems"), "0");
    // As written, so that a slip in what an upgrade promises fails here.
    const char* descriptions[] = {
        "Start each level with a shield.",
        "Carry up to 2 shields at a time.",
        "Your boosts last 6 seconds instead of 4.",
        "Fill the power-up bar with 125 gems instead of 150.",
        "A combo of x15 starts the strong boost, not x18.",
        "Each gem you pick up has a 20% chance to count twice.",
        "Keep your combo after a hit, 3 times in 10.",
        "Double-click your car to fire. Fire bullets that destroy the traffic. A car you destroy "
        "has a 30% chance to raise your combo. Reloads in 20 seconds."};
    auto& confirm = *r.at("Shop/Item Purchase/Confirm").get<engine::Button>();
    for (int id = 0; id < 8; ++id) {
        // The dialog is still open from the item before, so this also shows that a new tile
        // replaces its title, text and price.
        buy(r, shop, id);
        EXPECT_TRUE(r.shown("Shop/Item Purchase")) << "the dialog stays open";
        EXPECT_EQ(r.text("Shop/Item Purchase/Item/Title"), titles[id]);
        EXPECT_EQ(r.text("Shop/Item Purchase/Item/Description/Text"), descriptions[id]);
        EXPECT_EQ(r.text("Shop/Item Purchase/Item/Cost"), std::to_string(kPrices[id]));
        // Before any press, BUY shows it cannot be pressed and the card says what is missing.
        EXPECT_FALSE(confirm.interactable()) << id;
        EXPECT_EQ(r.text("Shop/Item Purchase/Notice"),
                  "Need " + std::to_string(kPrices[id]) + " more gems");
        const int errors = r.plays("Error");
        // Calls the handler past the disabled button, to show that it checks the balance itself.
        shop.onPurchaseConfirm(id);
        EXPECT_EQ(r.plays("Error"), errors + 1) << "a confirm that gets through only says no";
    }
    // Compares the whole record, so any field changed by one of the refused purchases would show.
    EXPECT_EQ(r.saved(), withGems(0)) << "nothing was saved";
    // The ids just outside 0 to 7: neither may count as owned or read past the list.
    for (int id : {-1, 8}) EXPECT_FALSE(shop.checkOwnage(id));
}

TEST(ShopLoader, AnExactBalanceBuysAndTheSaveHoldsFlagAndPayment) {
    SceneRun r(withGems(1250));
    ShopLoader& shop = openShop(r);
    const int opened = r.plays("Store Open");
    // The price equals the balance, the smallest sum that buys: 1250 - 1250 leaves 0.
    buy(r, shop, 0);
    EXPECT_TRUE(r.data().InitialShield);
    EXPECT_EQ(r.data().Gems, 0);
    const game::PlayerData file = r.saved();
    EXPECT_TRUE(file.InitialShield);
    EXPECT_EQ(file.Gems, 0);
    EXPECT_EQ(r.plays("Store Open"), opened + 1);
    EXPECT_FALSE(r.shown("Shop/Item Purchase"));
    expectOwnedLook(shop, 0, true);
    EXPECT_EQ(r.text("Shop/Gems"), "0");
    // The shop lies over the run, whose own counter must not go on showing the gems just spent.
    EXPECT_EQ(game::Player::instance->gemsText->text(), "0") << "the car's counter follows";
    ASSERT_NE(r.at("Shop").find("PurchaseBurst"), nullptr) << "the purchase bursts";
    // Sixty frames are one second.
    r.step(60);
    EXPECT_EQ(r.at("Shop").find("PurchaseBurst"), nullptr) << "and is gone a moment later";

    // An owned tile only says no.
    const int errors = r.plays("Error");
    tile(shop, 0).get<engine::Button>()->click();
    EXPECT_EQ(r.plays("Error"), errors + 1);
    EXPECT_FALSE(r.shown("Shop/Item Purchase"));
}

// The texts speak to the player, and the cannon's names the control in the player's hands.
TEST(ShopLoader, TheDialogSpeaksToThePlayerAndNamesTheControlInUse) {
    SceneRun r(withGems(100));
    ShopLoader& shop = openShop(r);
    tile(shop, 0).get<engine::Button>()->click();
    EXPECT_EQ(r.text("Shop/Item Purchase/Item/Description/Text"),
              "Start each level with a shield.");
    // 1250 - 100 = 1150.
    EXPECT_EQ(r.text("Shop/Item Purchase/Notice"), "Need 1150 more gems");
    using engine::InputDevice;
    const std::pair<InputDevice, const char*> cases[] = {
        {InputDevice::Mouse, "Double-click your car"},
        {InputDevice::Touch, "Double-tap your car"},
        {InputDevice::Keys, "Press F"},
        {InputDevice::Pad, "Press X"},
    };
    for (const auto& [device, control] : cases) {
        // The step lets the engine take note of the device before the text is asked for.
        r.loop->actWith(device);
        r.step();
        // Clicked again for each device, so the description is written anew with that device's
        // control.
        tile(shop, 7).get<engine::Button>()->click();
        const std::string text = r.text("Shop/Item Purchase/Item/Description/Text");
        EXPECT_TRUE(text.starts_with(control)) << text;
        // The text should address the reader directly, so the word "player" may not occur in it.
        EXPECT_EQ(text.find("player"), std::string::npos) << text;
    }
}

TEST(ShopLoader, TheDialogBuysOnlyTheLastItemOpened) {
    SceneRun r(withGems(10000));
    ShopLoader& shop = openShop(r);
    // Opens the cannon's dialog and closes it without buying. If that item were still remembered,
    // the purchase below would take 7500 instead of 3500.
    tile(shop, 7).get<engine::Button>()->click();
    r.click("Shop/Item Purchase/Close");
    EXPECT_FALSE(r.shown("Shop/Item Purchase"));
    buy(r, shop, 2);
    EXPECT_TRUE(r.data().BoostDuration);
    EXPECT_FALSE(r.data().Cannon);
    EXPECT_EQ(r.data().Gems, 10000 - 3500);
}

TEST(ShopLoader, AchievementsComeWithTheFirstFourthAndEighthItemOwned) {
    SceneRun r(withGems(30000));
    ShopLoader& shop = openShop(r);
    // Indexed by the number of purchases already made: entry 0 goes with the first item, 3 with
    // the fourth and 7 with the eighth. An empty entry means that no achievement is due.
    const std::vector<std::string_view> expected = {game::GPGSIds::achievement_the_negotiator,
                                                    {},
                                                    {},
                                                    game::GPGSIds::achievement_the_educated_shopper,
                                                    {},
                                                    {},
                                                    {},
                                                    game::GPGSIds::achievement_the_brand_loyalist};
    // Bought out of catalogue order: the count matters, not the item.
    const int order[] = {5, 0, 7, 2, 1, 6, 3, 4};
    for (int k = 0; k < 8; ++k) {
        // Cleared before each purchase, so an unlock that comes too early or is sent again shows
        // up at the purchase that caused it.
        r.services->unlocked.clear();
        buy(r, shop, order[k]);
        std::vector<std::string> want;
        if (!expected[static_cast<std::size_t>(k)].empty())
            want.emplace_back(expected[static_cast<std::size_t>(k)]);
        EXPECT_EQ(r.services->unlocked, want) << "purchase " << k + 1;
    }
    // The eight prices add up to 28750, so 1250 gems are left.
    EXPECT_EQ(r.data().Gems, 30000 - 28750);
}

TEST(ShopLoader, ItemsOwnedBeforeTheShopOpensAreBuiltOwnedAndCount) {
    game::PlayerData d = withGems(3500);
    // Three items, with the ids 1, 5 and 7, are owned from the start. Buying one more makes four,
    // and the balance covers just that one.
    d.DoubleShield = d.GemsMultiplier = d.Cannon = true;
    SceneRun r(d);
    ShopLoader& shop = openShop(r);
    for (int id = 0; id < 8; ++id) expectOwnedLook(shop, id, id == 1 || id == 5 || id == 7);
    EXPECT_FALSE(r.shown("Shop/Item Purchase"));
    tile(shop, 1).get<engine::Button>()->click();
    EXPECT_FALSE(r.shown("Shop/Item Purchase")) << "an owned tile opens no dialog";
    buy(r, shop, 6);
    // Only the achievement for the fourth item may come; the one for the first is not sent again
    // for items owned before.
    EXPECT_EQ(
        r.services->unlocked,
        std::vector<std::string>{std::string(game::GPGSIds::achievement_the_educated_shopper)});
}

TEST(ShopLoader, ReopeningShowsTheBalanceEarnedMeanwhile) {
    SceneRun r(withGems(40));
    openShop(r);
    EXPECT_EQ(r.text("Shop/Gems"), "40");
    r.click("Shop/CloseButton");
    EXPECT_FALSE(r.shown("Shop"));
    // The gem multiplier is not owned, so each pickup counts once and 40 becomes 43.
    for (int i = 0; i < 3; ++i) game::Player::instance->EarnGem();
    openShop(r);
    EXPECT_EQ(r.text("Shop/Gems"), "43");
}

TEST(ShopLoader, AFailedSaveBuysNothingAndSaysSo) {
    SceneRun r(withGems(5000));
    ShopLoader& shop = openShop(r);
    // Broken after the shop has opened, as the scene has to start from a good save file.
    r.breakSaving();
    // 5000 gems cover the price of 2500, so the failed save alone stops the purchase.
    buy(r, shop, 1);
    EXPECT_FALSE(r.data().DoubleShield);
    EXPECT_EQ(r.data().Gems, 5000);
    expectOwnedLook(shop, 1, false);
    EXPECT_EQ(r.text("Shop/Gems"), "5000");
    // The dialog stays open after a failure, which lets the player read the message and try again.
    EXPECT_TRUE(r.shown("Shop/Item Purchase"));
    EXPECT_EQ(r.text("Shop/Item Purchase/Notice"), "Could not save. Nothing was bought.");
    EXPECT_TRUE(r.services->unlocked.empty());

    // Once saving works again the same dialog buys it.
    std::filesystem::remove_all(r.savePath());
    // Confirms without opening the tile again, so the dialog must have kept its item through the
    // failure. It pays once: 5000 - 2500 = 2500.
    r.click("Shop/Item Purchase/Confirm");
    EXPECT_TRUE(r.saved().DoubleShield);
    EXPECT_EQ(r.saved().Gems, 2500);
}

TEST(ShopLoader, TheLoseMenusShopButtonOpensIt) {
    SceneRun r(withGems(0));
    // No run has been lost here, so the menu and its button are switched on by hand.
    r.at("LoseMenu").setActive(true);
    r.at("LoseMenu/ShopButton").setActive(true);
    r.click("LoseMenu/ShopButton");
    r.step();
    EXPECT_TRUE(r.shown("Shop"));
    EXPECT_EQ(r.at("Shop").get<ShopLoader>()->items.size(), 8u);
}

TEST(ShopLoader, TheFocusWalksTheTilesBuysAndCloses) {
    SceneRun r(withGems(4000));
    ShopLoader& shop = openShop(r);
    const auto& focus = r.engine->service<engine::UiSystem>().focus();
    // The focus's frame is the only highlight: the tiles carry none of their own.
    for (int id = 0; id < 8; ++id) EXPECT_EQ(tile(shop, id).find("Highlight"), nullptr) << id;
    auto focused = [&] {
        const engine::Selectable* s = focus.focused();
        if (!s) return std::string();
        // Matches the focused object by address and names a tile by its id; anything else goes by
        // its object's name.
        for (const auto& item : shop.items)
            if (&s->object() == item.objec.get()) return std::to_string(item.id);
        return s->object().name();
    };
    // Notes the focus after each key, so one comparison covers a whole path and shows the step
    // where it goes wrong.
    auto walk = [&](std::initializer_list<engine::Key> keys) {
        std::vector<std::string> seen;
        for (engine::Key k : keys) {
            r.press(k);
            seen.push_back(focused());
        }
        return seen;
    };
    using engine::Key;
    EXPECT_EQ(focused(), "0") << "the shop opens on its first tile";
    EXPECT_FALSE(focus.highlightShown());
    // The tiles form two columns, 0 and 1 on top and 6 and 7 at the bottom. The first key only
    // brings up the highlight and stays on 0. Then right goes to 1, down to 3 and left to 2, where
    // the edge holds it. Down passes 4 and 6 to the close button and stops there, and up returns
    // to 6 and 4.
    EXPECT_EQ(walk({Key::Right, Key::Right, Key::Down, Key::Left, Key::Left, Key::Down, Key::Down,
                    Key::Down, Key::Down, Key::Up, Key::Up}),
              (std::vector<std::string>{"0", "1", "3", "2", "2", "4", "6", "CloseButton",
                                        "CloseButton", "6", "4"}));
    EXPECT_TRUE(focus.highlightShown());
    // From tile 4 up to 2 and 0, then right to 1.
    walk({Key::Up, Key::Up, Key::Right});
    ASSERT_EQ(focused(), "1");

    // Enter opens the focused tile only; the dialog takes the focus on BUY.
    r.press(Key::Enter);
    ASSERT_TRUE(r.shown("Shop/Item Purchase"));
    EXPECT_EQ(r.text("Shop/Item Purchase/Item/Title"), "Double Shield");
    // The balance is untouched: the Enter that opened the dialog did not also press BUY.
    EXPECT_EQ(r.data().Gems, 4000);
    // The dialog takes the focus a frame after it opens, so the keys below would otherwise still
    // act on the tiles.
    r.step();
    EXPECT_EQ(walk({Key::Down, Key::Up}), (std::vector<std::string>{"Close", "Confirm"}));
    // Back closes the dialog and hands the focus back to its tile.
    r.back();
    EXPECT_FALSE(r.shown("Shop/Item Purchase"));
    EXPECT_TRUE(r.shown("Shop"));
    r.step();
    EXPECT_EQ(focused(), "1");
    // The first Enter opens the dialog from the tile again, and after a frame for the focus to
    // move, the second one buys.
    r.press(Key::Enter);
    r.step();
    r.press(Key::Enter);
    EXPECT_TRUE(r.data().DoubleShield);
    EXPECT_EQ(r.data().Gems, 4000 - 2500) << "one Enter, one purchase";
    EXPECT_FALSE(r.shown("Shop/Item Purchase"));
    r.step();
    EXPECT_EQ(focused(), "1");
    // With the dialog already closed, back now closes the shop itself.
    r.back();
    EXPECT_FALSE(r.shown("Shop"));
}

TEST(ShopLoader, TheMenuOpensTheSameShopAndItsBackKeyClosesItStepByStep) {
    MenuRun m;
    // Set in memory after the menu has started, so the shop must read the balance when it opens.
    // 1300 is just enough for the first item.
    game::DataManager::instance->playerData.Gems = 1300;
    m.tap("Main/Shop Button");
    ASSERT_TRUE(m.shown("Shop"));
    // Kept while the shop is closed and opened again below, which works because it is the same
    // object both times.
    auto& shop = *m.at("Shop").get<ShopLoader>();
    EXPECT_EQ(m.at("Shop/Gems").get<engine::TextLabel>()->text(), "1300");
    shop.items[0].objec->get<engine::Button>()->click();
    ASSERT_TRUE(m.shown("Shop/Item Purchase"));
    // Each press must stop at the topmost open thing: first the dialog, then the shop, and the
    // menu's own quit question not at all.
    m.back();
    EXPECT_FALSE(m.shown("Shop/Item Purchase"));
    EXPECT_TRUE(m.shown("Shop"));
    m.back();
    EXPECT_FALSE(m.shown("Shop"));
    EXPECT_FALSE(m.shown("Quit Question")) << "one press closes one thing";
    m.tap("Main/Shop Button");
    shop.items[0].objec->get<engine::Button>()->click();
    m.click("Shop/Item Purchase/Confirm");
    // Read from the file in the menu's data folder, so a purchase made from the menu is shown to
    // be saved as well.
    EXPECT_TRUE(game::PlayerDataFile::load(m.dir.path / "playerData.dat").data.InitialShield);
}

}  // namespace
