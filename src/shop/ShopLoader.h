// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class FocusScope;
class Object;
class TextLabel;
}  // namespace engine

namespace game {

// The upgrade shop on its "Shop" panel: builds a tile per upgrade, opens the purchase
// dialog and carries out purchases. The keyboard focus walks the tiles and presses them;
// unless the scene's back key does it, the back key closes the dialog, then the shop.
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

    // Where the tiles go (the shop's own object when empty).
    engine::Ref<engine::Object> tileParent;
    // The shop's focus panel: it opens on the first tile, and a closed dialog hands the
    // focus back to the tile that opened it.
    engine::Ref<engine::FocusScope> focusScope;
    // The dialog's line that says a purchase could not be saved.
    engine::Ref<engine::TextLabel> noticeText;
    // Off where a scene-wide back key closes the panels itself.
    bool handlesBackKey = true;
    // The look of an owned tile and of its "Owned".
    glm::vec4 ownedColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 ownedTextColor{0.0f, 1.0f, 0.0f, 1.0f};
    // The gems that burst out of a tile just bought.
    engine::Sprite burstSprite;
    glm::vec4 burstColor{1.0f};

    // What the dialog says of item `id` to a player using `device`: the cannon's text names
    // the control that fires it.
    static std::string describe(const PurchaseableItem& item, engine::InputDevice device);
    // The dialog's line for a balance short of the price: "Need 250 more gems".
    static std::string shortfall(int gems, int cost);

    void awake() override;
    void onEnable() override;
    void frameStep() override;

    bool checkOwnage(int id) const;
    void UnlockItem(engine::Object& tile);
    void onButtonClick(int id);
    void onPurchaseConfirm(int id);

private:
    void buildTiles();
    void backKey();
    engine::Object* dialog() const;
    void playSound(const char* name) const;
};

}  // namespace game
