// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/ShopPanel.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "scenes/UiKit.h"
#include "shop/PriceTag.h"
#include "shop/ShopLoader.h"

namespace game {

namespace {

using engine::Object;
using Align = engine::TextLabel::Align;

// Anchors are fractions of the parent with y pointing up, so offsets from kTop go negative to move
// down and offsets from kBottom go positive to move up.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kTileSize{450.0f, 300.0f};
constexpr int kColumns = 2;
// Eight tiles in kColumns columns make four rows: 4 x 300 + 3 x 30 = 1290. Starting 310 below the
// top they end at 1600, which leaves 240 of the 1840 for BACK. Change this together with the tile
// size, the spacing or the number of items.
constexpr glm::vec2 kLeastSize{1000, 1840};
// A tile for sale; an owned one turns the palette's green.
constexpr glm::vec4 kTileColor{0.55f, 0.45f, 1.0f, 1.0f};
constexpr glm::vec4 kOwned{0.16f, 0.72f, 0.45f, 1.0f};
constexpr glm::vec4 kUnavailable{0.32f, 0.32f, 0.32f, 0.5f};
constexpr glm::vec4 kCover{0.02f, 0.0f, 0.06f, 0.4f};

// A price: the number with the gem icon after it.
// An owned tile writes "Owned" in its own green: the dark rim keeps it readable there.
void price(Object& parent, const UiKit& kit, glm::vec2 anchor, glm::vec2 size, glm::vec2 at,
           float textSize, glm::vec4 color) {
    // The number's label sits on "Cost" itself and the icon is its child. The icon's side is 0.8
    // of the row's height, so a 58 high row on a tile gets a 46.4 gem and the dialog's 90 high row
    // gets a 72 one.
    Object& cost = UiKit::element(parent, "Cost", anchor, size, at);
    UiKit::outline(UiKit::label(cost, "0", textSize, color), 4.0f).setRaycastTarget(false);
    Object& gem = UiKit::element(cost, "Gem", {1.0f, 0.5f}, {size.y * 0.8f, size.y * 0.8f});
    kit.image(gem, kit.gem, UiKit::kCyan).setRaycastTarget(false);
    cost.add<PriceTag>();
}

// The pattern the loader receives as purchaseableItem; its texts and picture are placeholders.
// Everything laid over the tile gives up its raycasts, so that a click anywhere on it reaches the
// Button on the tile itself. A new child needs the same.
Object& tileTemplate(engine::Scene& scene, const UiKit& kit) {
    Object& tile = scene.createTemplate("PurchaseableItem");
    tile.add<engine::RectTransform>().setSizeDelta(kTileSize);
    kit.image(tile, kit.panel, kTileColor);
    tile.add<engine::Button>();
    Object& title = UiKit::element(tile, "Title", kTop, {kTileSize.x - 30, 64}, {0, -14});
    UiKit::label(title, "Item", 46, UiKit::kInk).setRaycastTarget(false);
    Object& image = UiKit::element(tile, "Image", kCenter, {150, 150}, {0, 4});
    kit.image(image, engine::Sprite{}, UiKit::kWhite).setRaycastTarget(false);
    image.get<engine::UiImage>()->setPreserveAspect(true);
    price(tile, kit, kBottom, {kTileSize.x - 40, 58}, {0, 14}, 50, UiKit::kWhite);
    Object& cover = UiKit::stretched(tile, "LockedCover", 6.0f);
    kit.image(cover, kit.panel, kCover).setRaycastTarget(false);
    // In the corner the price leaves free, clear of long titles.
    Object& lock = UiKit::element(cover, "Lock", {0, 0}, {50, 50}, {16, 14});
    kit.image(lock, kit.lock, UiKit::kInk).setRaycastTarget(false);
    return tile;
}

// "Item Purchase": the item's picture, price and description over the shop, BUY under it.
engine::TextLabel& buildDialog(Object& shop, const UiKit& kit, engine::Behaviour& owner) {
    Object& dialog = UiKit::stretched(shop, "Item Purchase");
    dialog.add<engine::CanvasGroup>();
    kit.image(dialog, engine::Sprite{}, glm::vec4(glm::vec3(UiKit::kDim), 0.86f));
    // Tall enough to hold the dialog's buttons under the description too.
    Object& item = UiKit::element(dialog, "Item", kCenter, {900, 1360}, {0, 60});
    // Takes only the palette's colour and forces the alpha to 1, so the tiles behind cannot show
    // through the text.
    kit.image(item, kit.panel, glm::vec4(glm::vec3(UiKit::kPanel), 1.0f));
    Object& title = UiKit::element(item, "Title", kTop, {820, 130}, {0, -40});
    UiKit::label(title, "Item", 92, UiKit::kMagenta);
    Object& image = UiKit::element(item, "Image", kTop, {300, 300}, {0, -190});
    kit.image(image, engine::Sprite{}, UiKit::kWhite).setPreserveAspect(true);
    price(item, kit, kTop, {600, 90}, {0, -510}, 80, UiKit::kYellow);
    Object& description = UiKit::element(item, "Description", kTop, {800, 340}, {0, -630});
    kit.image(description, kit.panel, glm::vec4(0.04f, 0.02f, 0.1f, 0.9f));
    Object& text = UiKit::stretched(description, "Text", 28.0f);
    auto& words = UiKit::label(text, "", 44, UiKit::kWhite, Align::Center, engine::FontRole::Body);
    words.setWrap(true);

    // The buttons and the notice hang from the dialog, not from "Item", so their offsets count
    // from the dialog's centre. The box spans 740 to -620 there: the description ends at -230, the
    // notice fills -255 to -315, BUY -335 to -465 and CANCEL -490 to -590. Moving or resizing the
    // box means working these out again.
    auto& confirm =
        kit.button(dialog, "Confirm", "BUY", UiKit::kGreen, kCenter, {520, 130}, {0, -400});
    dialog.add<engine::FocusScope>().mainActions = {&confirm.object()};
    // Short of gems, BUY goes dark: plainly not a button to press.
    confirm.setColors(glm::vec4(1.0f), glm::vec4(0.78f, 0.78f, 0.78f, 1.0f), kUnavailable);
    auto& cancel =
        kit.button(dialog, "Close", "CANCEL", UiKit::kWhite, kCenter, {400, 100}, {0, -540});
    UiKit::bindClick(cancel, owner, "PlayButtonClickSound");
    // Hides the dialog alone; the shop under it stays open.
    UiKit::hideOnClick(cancel, dialog);
    Object& notice = UiKit::element(dialog, "Notice", kCenter, {860, 60}, {0, -285});
    // Starts empty and is returned, so that build can hand it to the loader as noticeText.
    auto& line =
        UiKit::label(notice, "", 44, UiKit::kMagenta, Align::Center, engine::FontRole::Body);
    dialog.setActive(false);
    return line;
}

}  // namespace

// Builds the static parts first, then the dialog, and wires the loader last, because it needs the
// balance label, the tile parent and the notice to exist. The shop is inactive throughout and is
// returned that way; the caller shows it through the returned panel.
ShopPanel ShopPanel::build(engine::Scene& scene, Object& canvas, const UiKit& kit,
                           engine::Behaviour& owner) {
    Object& shop = UiKit::stretched(canvas, "Shop");
    // The tiles do not scroll: a larger interface scale shrinks the shop back to its rows.
    shop.get<engine::RectTransform>()->setFitInParent(0.0f, kLeastSize);
    // Hidden before its loader is added: the tiles are built when it is first shown.
    shop.setActive(false);
    shop.add<engine::CanvasGroup>();
    kit.image(shop, engine::Sprite{}, glm::vec4(0.02f, 0.0f, 0.06f, 0.97f));
    Object& title = UiKit::element(shop, "Title", kTop, {900, 150}, {0, -60});
    UiKit::label(title, "SHOP", 110, UiKit::kMagenta);
    Object& balance = UiKit::element(shop, "Gems", kTop, {600, 80}, {0, -210});
    auto& gems = UiKit::label(balance, "0", 66, UiKit::kYellow);
    Object& gem = UiKit::element(balance, "Gem", {1.0f, 0.5f}, {64, 64});
    kit.image(gem, kit.gem, UiKit::kCyan).setRaycastTarget(false);
    balance.add<PriceTag>();

    // Has no height of its own, since the grid lays the tiles out from its top. Two columns need 2
    // x 450 + 30 = 930 of the 960 width.
    Object& items = UiKit::element(shop, "Items", kTop, {960, 0}, {0, -310});
    auto& grid = items.add<engine::GridLayout>();
    grid.setColumns(kColumns);
    grid.setCellSize(kTileSize);
    grid.setSpacing({30, 30});
    grid.setPadding(glm::vec4(0.0f));

    auto& close =
        kit.button(shop, "CloseButton", "BACK", UiKit::kWhite, kBottom, {400, 120}, {0, 60});
    UiKit::bindClick(close, owner, "PlayButtonClickSound");
    // The handler keeps a Ref and checks it on each click, rather than holding a plain reference
    // to the shop.
    engine::Ref<Object> shopRef(&shop);
    close.onClick().bind([shopRef] {
        Object* s = shopRef.get();
        if (!s) return;
        // The dialog has its own active flag, so hiding only the shop would leave it open and it
        // would reappear with the next visit.
        if (Object* dialog = s->find("Item Purchase")) dialog->setActive(false);
        s->setActive(false);
    });
    engine::TextLabel& notice = buildDialog(shop, kit, owner);

    auto& loader = shop.add<ShopLoader>();
    loader.purchaseableItem = &tileTemplate(scene, kit);
    loader.gemsText = &gems;
    loader.tileParent = &items;
    // The shop's own focus scope, separate from the one on the dialog.
    loader.focusScope = &shop.add<engine::FocusScope>();
    loader.noticeText = &notice;
    loader.ownedColor = kOwned;
    loader.ownedTextColor = UiKit::kWhite;
    loader.burstSprite = kit.gem;
    loader.burstColor = UiKit::kCyan;
    // The pictures are matched by position alone: reordering kit.shopItems would put them on the
    // wrong items, and it must hold at least eight entries.
    loader.InitialShieldSprite = kit.shopItems[0];
    loader.DoubleShieldSprite = kit.shopItems[1];
    loader.BoostDuration = kit.shopItems[2];
    loader.PowerupCollection = kit.shopItems[3];
    loader.BoostingCombo = kit.shopItems[4];
    loader.GemsMultiplier = kit.shopItems[5];
    loader.ComboProtector = kit.shopItems[6];
    loader.CannonSprite = kit.shopItems[7];
    return {&shop, &close, &loader};
}

}  // namespace game
