#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Object;
class TextLabel;
}  // namespace engine

namespace game {

// The upgrade shop on its "Shop" panel: builds a tile per upgrade, opens the purchase
// dialog and carries out purchases. Keyboard: the arrows walk the tiles, Enter opens the
// highlighted one or confirms the dialog, and (unless the scene's back key does it) the
// back key closes the dialog, then the shop.
class ShopLoader : public engine::Behaviour {
    ENGINE_COMPONENT(ShopLoader)
public:
    struct PurchaseableItem {
        int id = 0;
        std::string title;
        int cost = 0;
        std::string description;
        engine::Sprite sprite;
        engine::Ref<engine::Object> objec;

        PurchaseableItem(int id, std::string title, int cost, std::string description,
                         engine::Sprite sprite)
            : id(id),
              title(std::move(title)),
              cost(cost),
              description(std::move(description)),
              sprite(std::move(sprite)) {}
    };

    std::vector<PurchaseableItem> items;
    engine::Ref<engine::Object> purchaseableItem;
    engine::Ref<engine::TextLabel> gemsText;
    engine::Sprite InitialShieldSprite, DoubleShieldSprite, GemsMultiplier, BoostDuration,
        BoostingCombo, ComboProtector, PowerupCollection, CannonSprite;

    // Where the tiles go (the shop's own object when empty) and how many share a row, for
    // the arrow keys.
    engine::Ref<engine::Object> tileParent;
    int columns = 2;
    // The dialog's line that says a purchase could not be saved.
    engine::Ref<engine::TextLabel> noticeText;
    // Off where a scene-wide back key closes the panels itself.
    bool handlesBackKey = true;

    void awake() override;
    void onEnable() override;
    void frameStep() override;

    bool checkOwnage(int id) const;
    void UnlockItem(engine::Object& tile);
    void onButtonClick(int id);
    void onPurchaseConfirm(int id);

    // The tile the arrow keys have reached; -1 until an arrow is pressed.
    int highlighted() const { return highlight_; }

private:
    void buildTiles();
    void keys();
    void setHighlight(int index);
    engine::Object* dialog() const;
    void playSound(const char* name) const;

    int highlight_ = -1;
};

}  // namespace game
