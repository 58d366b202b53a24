/*
 * Fills the upgrade catalogue, builds a clickable tile for each entry, and carries purchases
 * through to the saved player record. A click on an unowned tile fills and opens the shared
 * dialog, whose Confirm button leads to the purchase: check the gems, set the flag, take the
 * price, save, then restyle the tile. An item's id is at once its index in the item list and in
 * the flag table, so the two must keep the same order and length. Ownership is not stored here but
 * read from the player record at each check.
 */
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

namespace game {

namespace {

constexpr glm::vec4 kOwnedGreen{0.0f, 1.0f, 0.0f, 1.0f};

// The flag each row sets, in catalogue order.
constexpr std::array<bool PlayerData::*, 8> kFlags = {
    &PlayerData::InitialShield,     &PlayerData::DoubleShield,  &PlayerData::BoostDuration,
    &PlayerData::PowerupCollection, &PlayerData::BoostingCombo, &PlayerData::GemsMultiplier,
    &PlayerData::ComboProtector,    &PlayerData::Cannon};

// Null when there is no DataManager. Ownership checks then answer no, the balance reads 0 and a
// purchase stops before it changes anything.
PlayerData* record() {
    DataManager* data = DataManager::instance.get();
    return data ? &data->playerData : nullptr;
}

// Null when either the path or the label on it is absent. The helpers below skip such parts in the
// same way, so a tile or dialog that lacks one is still filled as far as it goes.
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

// Clearing first makes the ids start at 0 again. The order of the calls below is the order of the
// flag table: moving one without the other would sell one upgrade and set the flag of another.
void ShopLoader::awake() {
    items.clear();
    auto add = [this](const char* title, int cost, const char* description,
                      const engine::Sprite& sprite) {
        // The size is read before the entry is added, so it equals the entry's own index: Initial
        // Shield gets 0 and Cannon, the eighth, gets 7.
        items.emplace_back(static_cast<int>(items.size()), title, cost, description, sprite);
    };
    add("Initial Shield", 1250, "This allows the player to begin the level with a shield",
        InitialShieldSprite);
    add("Double Shield", 2500, "This allows the player to carry a maximum of 2 shields at a time",
        DoubleShieldSprite);
    add("Boost Duration", 3500, "This increases regular boost duration", BoostDuration);
    add("Powerup Collection", 3500,
        "This decreases the amount of gems required to receive a powerup", PowerupCollection);
    add("Boosting Combo", 3500, "This makes a combo of x12 initialize the strong boost",
        BoostingCombo);
    add("Gems Multiplier", 3500,
        "This gives a chance of 20% to collect an additional gem on each gem pick up",
        GemsMultiplier);
    add("Combo Protector", 3500,
        "This gives a chance of 30% to keep a combo after hitting an object", ComboProtector);
    add("Cannon", 7500,
        "This allows the player to shoot bullets that destroy enemies! Double tap the player to "
        "use! Destroying an enemy has a 30% chance to increase your combo. Has a cooldown of 20 "
        "seconds",
        CannonSprite);
    // Comes last because it walks the finished catalogue; an entry added later would have no tile.
    buildTiles();
}

void ShopLoader::buildTiles() {
    const engine::Object* tile = purchaseableItem.get();
    if (!tile) {
        engine::Log::warning("ShopLoader: no item tile to build the shop from");
        return;
    }
    engine::Object* parent = tileParent ? tileParent.get() : &object();
    for (PurchaseableItem& item : items) {
        engine::Object& copy = engine().instantiate(*tile, parent);
        setText(copy, "Title", item.title);
        setPicture(copy, "Image", item.sprite);
        engine::Button* button = copy.get<engine::Button>();
        // A tile gets just one kind of click listener here: the error sound if its upgrade is
        // owned, the purchase dialog if not.
        if (checkOwnage(item.id)) {
            UnlockItem(copy);
        } else {
            // The listener outlives this loop, so it takes a copy of the id instead of a reference
            // to the item, and looks the shop up through its Ref at each click, doing nothing if
            // that comes back empty.
            const int id = item.id;
            const engine::Ref<ShopLoader> self(*this);
            if (button)
                button->onClick().addListener([self, id] {
                    if (ShopLoader* shop = self.get()) shop->onButtonClick(id);
                });
            setText(copy, "Cost", std::to_string(item.cost));
        }
        // Later steps reach the tile through this Ref: opening the dialog passes it to the focus
        // panel, and a completed purchase restyles it.
        item.objec = engine::Ref<engine::Object>(&copy);
    }
}

// Rereads the balance whenever the shop is enabled, so gems earned or spent elsewhere since then
// show up.
void ShopLoader::onEnable() {
    if (engine::FocusScope* scope = focusScope.get())
        scope->mainActions = {tileParent ? tileParent : engine::Ref<engine::Object>(&object())};
    const PlayerData* data = record();
    if (gemsText) gemsText->setText(std::to_string(data ? data->Gems : 0));
}

// An id outside the flag table counts as not owned, as does every id while there is no record.
bool ShopLoader::checkOwnage(int id) const {
    const PlayerData* data = record();
    if (!data || id < 0 || id >= static_cast<int>(kFlags.size())) return false;
    return data->*kFlags[static_cast<std::size_t>(id)];
}

// Adds its listener without removing earlier ones. A tile that could still open the dialog must
// have its listeners cleared first, as the purchase does, or one click would do both.
void ShopLoader::UnlockItem(engine::Object& tile) {
    const engine::Ref<ShopLoader> self(*this);
    if (engine::Button* button = tile.get<engine::Button>()) {
        button->onClick().addListener([self] {
            if (ShopLoader* shop = self.get()) shop->playSound("Error");
        });
    }
    if (engine::UiImage* picture = tile.get<engine::UiImage>()) picture->setColor(kOwnedGreen);
    if (engine::TextLabel* cost = labelAt(tile, "Cost")) {
        cost->setColor(kOwnedGreen);
        cost->setText("Owned");
    }
    setActive(tile, "Cost/Gem", false);
    setActive(tile, "LockedCover", false);
}

engine::Object* ShopLoader::dialog() const {
    return object().find("Item Purchase");
}

// One dialog serves the whole catalogue, so each opening rewrites its texts, picture and Confirm
// action for the clicked item.
void ShopLoader::onButtonClick(int id) {
    if (id < 0 || id >= static_cast<int>(items.size())) return;
    const PurchaseableItem& item = items[static_cast<std::size_t>(id)];
    engine::Object* purchase = dialog();
    if (!purchase) return;
    setText(*purchase, "Item/Title", item.title);
    setPicture(*purchase, "Item/Image", item.sprite);
    setText(*purchase, "Item/Cost", std::to_string(item.cost));
    setText(*purchase, "Item/Description/Text", item.description);
    // Clears the message of an earlier failed save, which would otherwise stand beside the new
    // item.
    if (noticeText) noticeText->setText("");
    engine::Object* confirm = purchase->find("Confirm");
    if (engine::Button* button = confirm ? confirm->get<engine::Button>() : nullptr) {
        // Without this the listeners of earlier openings would stay: looking at Double Shield and
        // then confirming Cannon would try to buy both.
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

void ShopLoader::onPurchaseConfirm(int id) {
    PlayerData* data = record();
    if (!data || id < 0 || id >= static_cast<int>(items.size())) return;
    PurchaseableItem& item = items[static_cast<std::size_t>(id)];
    // A balance equal to the price is enough: 1250 gems buy Initial Shield and leave 0.
    if (data->Gems < item.cost) {
        playSound("Error");
        return;
    }
    // A full copy taken before the flag and the gems change, so that a failed save can put both
    // back together.
    const PlayerData before = *data;
    data->*kFlags[static_cast<std::size_t>(id)] = true;
    int owned = 0;
    // Counted after the flag is set, so this purchase is included: with three upgrades owned
    // before, the result is 4.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) owned += checkOwnage(i) ? 1 : 0;
    data->Gems -= item.cost;
    // Shown as bought only once it is on disk: a failed save takes it all back.
    if (!DataManager::instance->SaveOrUndo(before)) {
        engine::Log::warning("ShopLoader: \"", item.title, "\" was not bought: the save failed");
        if (noticeText) noticeText->setText("Could not save. Nothing was bought.");
        playSound("Error");
        return;
    }
    // Reached only after a successful save. The counts are matched exactly, so with this catalogue
    // of eight the first, fourth and eighth upgrades each earn an achievement and the others add
    // none.
    if (GooglePlayServices* services = GooglePlayServices::instance.get()) {
        if (owned == 4)
            services->addAchievement(GPGSIds::achievement_the_educated_shopper);
        else if (owned == 1)
            services->addAchievement(GPGSIds::achievement_the_negotiator);
        else if (owned == static_cast<int>(items.size()))
            services->addAchievement(GPGSIds::achievement_the_brand_loyalist);
    }
    playSound("Store Open");
    if (engine::Object* tile = item.objec.get()) {
        // Drops the listener that opens the dialog before the tile gets its owned look and error
        // sound.
        if (engine::Button* button = tile->get<engine::Button>())
            button->onClick().removeAllListeners();
        UnlockItem(*tile);
    }
    const std::string balance = std::to_string(data->Gems);
    if (gemsText) gemsText->setText(balance);
    // The run's own gem label shows the same balance, so it is brought up to date too when a
    // Player exists.
    if (Player* player = Player::instance.get())
        if (player->gemsText) player->gemsText->setText(balance);
    if (engine::Object* purchase = dialog()) purchase->setActive(false);
}

void ShopLoader::frameStep() {
    if (handlesBackKey && input().backPressed()) backKey();
}

// Closes one layer per press: the dialog if it is open, otherwise the shop. It clicks the layer's
// close button so that the button's listeners run, and hides the panel directly only where no such
// button is found.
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
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

}  // namespace game
