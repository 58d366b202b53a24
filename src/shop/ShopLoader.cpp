// SPDX-License-Identifier: GPL-3.0-or-later
#include "shop/ShopLoader.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "run/Player.h"
#include "services/GPGSIds.h"
#include "services/GooglePlayServices.h"
#include "shop/PurchaseBurst.h"

namespace game {

namespace {

// The cannon's row: its description is written for the control in the player's hands.
constexpr int kCannon = 7;

// The flag each row sets, in catalogue order.
constexpr std::array<bool PlayerData::*, 8> kFlags = {
    &PlayerData::InitialShield,     &PlayerData::DoubleShield,  &PlayerData::BoostDuration,
    &PlayerData::PowerupCollection, &PlayerData::BoostingCombo, &PlayerData::GemsMultiplier,
    &PlayerData::ComboProtector,    &PlayerData::Cannon};

// Points into the live record, so a write through it changes the player's data at once. Null
// without a DataManager, which the callers read as no gems and nothing owned.
PlayerData* record() {
    DataManager* data = DataManager::instance.get();
    return data ? &data->playerData : nullptr;
}

// Null both when the path finds nothing and when the object there has no label, so setText()
// quietly skips a part the layout lacks.
engine::TextLabel* labelAt(engine::Object& root, const char* path) {
    engine::Object* o = root.find(path);
    return o ? o->get<engine::TextLabel>() : nullptr;
}

void setText(engine::Object& root, const char* path, const std::string& text) {
    if (engine::TextLabel* label = labelAt(root, path)) label->setText(text);
}

void setPicture(engine::Object& root, const char* path, const engine::Sprite& sprite) {
    engine::Object* o = root.find(path);
    if (engine::UiImage* image = o ? o->get<engine::UiImage>() : nullptr) image->setSprite(sprite);
}

void setActive(engine::Object& root, const char* path, bool on) {
    if (engine::Object* o = root.find(path)) o->setActive(on);
}

}  // namespace

// Fills the catalogue and then builds the tiles from it. An item's id is its position in the list
// and also its index into kFlags, so the order of the add() calls must match that table: a row
// inserted or moved here alone would make a purchase set another upgrade's flag.
void ShopLoader::awake() {
    items.clear();
    auto add = [this](const char* title, int cost, const char* description,
                      const engine::Sprite& sprite) {
        // The size is read before the new row goes in, so the first id is 0 and the Cannon's is 7.
        items.emplace_back(static_cast<int>(items.size()), title, cost, description, sprite);
    };
    add("Initial Shield", 1250, "Start each level with a shield.", InitialShieldSprite);
    add("Double Shield", 2500, "Carry up to 2 shields at a time.", DoubleShieldSprite);
    add("Boost Duration", 3500, "Your boosts last 6 seconds instead of 4.", BoostDuration);
    add("Powerup Collection", 3500, "Fill the power-up bar with 125 gems instead of 150.",
        PowerupCollection);
    add("Boosting Combo", 3500, "A combo of x15 starts the strong boost, not x18.", BoostingCombo);
    add("Gems Multiplier", 3500, "Each gem you pick up has a 20% chance to count twice.",
        GemsMultiplier);
    add("Combo Protector", 3500, "Keep your combo after a hit, 3 times in 10.", ComboProtector);
    // Completed by describe() with the control that fires it.
    add("Cannon", 7500,
        "Fire bullets that destroy the traffic. A car you destroy has a 30% chance to raise "
        "your combo. Reloads in 20 seconds.",
        CannonSprite);
    buildTiles();
}

void ShopLoader::buildTiles() {
    const engine::Object* tile = purchaseableItem.get();
    if (!tile) {
        engine::Log::warning("ShopLoader: no item tile to build the shop from");
        return;
    }
    engine::Object* parent = tileParent ? tileParent.get() : &object();
    // Taken by reference because the tile is stored back into the item at the end of the loop.
    // onButtonClick() and onPurchaseConfirm() reach the tile through it.
    for (PurchaseableItem& item : items) {
        engine::Object& copy = engine().instantiate(*tile, parent);
        setText(copy, "Title", item.title);
        setPicture(copy, "Image", item.sprite);
        engine::Button* button = copy.get<engine::Button>();
        if (checkOwnage(item.id)) {
            UnlockItem(copy);
        } else {
            const int id = item.id;
            // The listener holds a Ref and the id rather than `this` or the item, and looks the
            // shop up at each click, so a click that finds no shop does nothing.
            const engine::Ref<ShopLoader> self(*this);
            if (button)
                button->onClick().addListener([self, id] {
                    if (ShopLoader* shop = self.get()) shop->onButtonClick(id);
                });
            setText(copy, "Cost", std::to_string(item.cost));
        }
        item.objec = engine::Ref<engine::Object>(&copy);
    }
}

std::string ShopLoader::describe(const PurchaseableItem& item, engine::InputDevice device) {
    if (item.id != kCannon) return item.description;
    using engine::InputDevice;
    const char* how = device == InputDevice::Touch  ? "Double-tap your car to fire."
                      : device == InputDevice::Keys ? "Press F to fire."
                      : device == InputDevice::Pad  ? "Press X on your pad to fire."
                                                    : "Double-click your car to fire.";
    // The control comes first: with keys the text begins "Press F to fire. Fire bullets that
    // destroy the traffic."
    return std::string(how) + " " + item.description;
}

std::string ShopLoader::shortfall(int gems, int cost) {
    // Widened before subtracting, so extreme balances cannot overflow an int. A balance of 1249
    // against 1250 gives "Need 1 more gem".
    const long long need = static_cast<long long>(cost) - gems;
    return "Need " + std::to_string(need) + (need == 1 ? " more gem" : " more gems");
}

// Runs on each enable, so the balance shown takes in gems gained or spent while the panel was off.
void ShopLoader::onEnable() {
    if (engine::FocusScope* scope = focusScope.get())
        scope->mainActions = {tileParent ? tileParent : engine::Ref<engine::Object>(&object())};
    const PlayerData* data = record();
    if (gemsText) gemsText->setText(std::to_string(data ? data->Gems : 0));
}

// Without a record, or with an id outside kFlags, the answer is "not owned".
bool ShopLoader::checkOwnage(int id) const {
    const PlayerData* data = record();
    if (!data || id < 0 || id >= static_cast<int>(kFlags.size())) return false;
    return data->*kFlags[static_cast<std::size_t>(id)];
}

// Gives a tile its owned look and a click that only plays the error sound. It adds its listener
// without removing others, so a tile that can still open the dialog must have its listeners
// cleared first, as onPurchaseConfirm() does.
void ShopLoader::UnlockItem(engine::Object& tile) {
    const engine::Ref<ShopLoader> self(*this);
    if (engine::Button* button = tile.get<engine::Button>()) {
        button->onClick().addListener([self] {
            if (ShopLoader* shop = self.get()) shop->playSound("Error");
        });
    }
    if (engine::UiImage* picture = tile.get<engine::UiImage>()) picture->setColor(ownedColor);
    if (engine::TextLabel* cost = labelAt(tile, "Cost")) {
        cost->setColor(ownedTextColor);
        cost->setText("Owned");
    }
    setActive(tile, "Cost/Gem", false);
    setActive(tile, "LockedCover", false);
}

engine::Object* ShopLoader::dialog() const {
    return object().find("Item Purchase");
}

// Fills the one dialog that all items share, then shows it. Nothing is bought here: the confirm
// button is wired to onPurchaseConfirm() with this id.
void ShopLoader::onButtonClick(int id) {
    if (id < 0 || id >= static_cast<int>(items.size())) return;
    const PurchaseableItem& item = items[static_cast<std::size_t>(id)];
    engine::Object* purchase = dialog();
    if (!purchase) return;
    setText(*purchase, "Item/Title", item.title);
    setPicture(*purchase, "Item/Image", item.sprite);
    setText(*purchase, "Item/Cost", std::to_string(item.cost));
    setText(*purchase, "Item/Description/Text", describe(item, input().lastDevice()));
    // Short of gems: BUY shows it cannot be pressed, and the line says how many are missing.
    const PlayerData* data = record();
    const int gems = data ? data->Gems : 0;
    if (noticeText) noticeText->setText(gems < item.cost ? shortfall(gems, item.cost) : "");
    engine::Object* confirm = purchase->find("Confirm");
    if (engine::Button* button = confirm ? confirm->get<engine::Button>() : nullptr) {
        button->setInteractable(gems >= item.cost);
        // The button is reused for every item. Without this, a press would also run the listeners
        // left by items opened earlier and buy those too.
        button->onClick().removeAllListeners();
        const engine::Ref<ShopLoader> self(*this);
        button->onClick().addListener([self, id] {
            if (ShopLoader* shop = self.get()) shop->onPurchaseConfirm(id);
        });
    }
    purchase->setActive(true);
    if (engine::FocusScope* scope = focusScope.get()) scope->mainActions = {item.objec};
    playSound("Button Click");
}

// Changes the record in memory, saves it, and only then touches achievements, tile and balance
// labels. A failed save returns before any of these and leaves the dialog open with its notice.
void ShopLoader::onPurchaseConfirm(int id) {
    PlayerData* data = record();
    if (!data || id < 0 || id >= static_cast<int>(items.size())) return;
    PurchaseableItem& item = items[static_cast<std::size_t>(id)];
    // Checked again at the press, since the button's state dates from when the dialog opened.
    if (data->Gems < item.cost) {
        playSound("Error");
        return;
    }
    // Copied before the flag and the gems change, so undoing restores both together.
    const PlayerData before = *data;
    data->*kFlags[static_cast<std::size_t>(id)] = true;
    int owned = 0;
    // Counted after the flag is set, so the item being bought is included: a first purchase gives
    // 1.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) owned += checkOwnage(i) ? 1 : 0;
    data->Gems -= item.cost;
    // Shown as bought only once it is on disk: a failed save takes it all back.
    if (!DataManager::instance->SaveOrUndo(before)) {
        engine::Log::warning("ShopLoader: \"", item.title, "\" was not bought: the save failed");
        if (noticeText) noticeText->setText("Could not save. Nothing was bought.");
        playSound("Error");
        return;
    }
    if (GooglePlayServices* services = GooglePlayServices::instance.get()) {
        // Exact matches, so a count of 2 or 3 asks for no achievement and a later purchase does
        // not repeat an earlier one.
        if (owned == 4)
            services->addAchievement(GPGSIds::achievement_the_educated_shopper);
        else if (owned == 1)
            services->addAchievement(GPGSIds::achievement_the_negotiator);
        else if (owned == static_cast<int>(items.size()))
            services->addAchievement(GPGSIds::achievement_the_brand_loyalist);
    }
    playSound("Store Open");
    if (engine::Object* tile = item.objec.get()) {
        // Drops the listener that opens the dialog before UnlockItem() adds the error sound.
        if (engine::Button* button = tile->get<engine::Button>())
            button->onClick().removeAllListeners();
        UnlockItem(*tile);
        // The burst hangs under the shop's own object, so hiding the dialog below does not hide
        // it.
        PurchaseBurst::play(object(), *tile, burstSprite, burstColor);
    }
    const std::string balance = std::to_string(data->Gems);
    if (gemsText) gemsText->setText(balance);
    // The player's own gem label is a separate one and would otherwise keep the old balance.
    if (Player* player = Player::instance.get())
        if (player->gemsText) player->gemsText->setText(balance);
    if (engine::Object* purchase = dialog()) purchase->setActive(false);
}

void ShopLoader::frameStep() {
    if (handlesBackKey && input().backPressed()) backKey();
}

// Acts on the dialog if it is open, otherwise on the shop, so two presses close both in turn. It
// clicks the panel's close button so that the button's listeners run, and hides the panel directly
// only when there is no such button.
void ShopLoader::backKey() {
    engine::Object* purchase = dialog();
    const bool asking = purchase && purchase->activeSelf();
    engine::Object* close = asking ? purchase->find("Close") : object().find("CloseButton");
    if (engine::Button* button = close ? close->get<engine::Button>() : nullptr)
        button->click();
    else
        (asking ? *purchase : object()).setActive(false);
}

void ShopLoader::playSound(const char* name) const {
    // Without an AudioManager the shop works on in silence.
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

}  // namespace game
