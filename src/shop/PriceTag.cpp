// SPDX-License-Identifier: GPL-3.0-or-later
#include "shop/PriceTag.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace game {

// Measures the label's text every late frame, but lays the pair out again only when the text, the
// pixel scale or the icon's visibility differs from the last layout. Until the label, both rects
// and a node with a positive scale exist it does nothing and tries again next frame.
void PriceTag::lateFrameStep() {
    auto* label = object().get<engine::TextLabel>();
    auto* rect = object().get<engine::RectTransform>();
    engine::Object* icon = object().find("Gem");
    auto* iconRect = icon ? icon->get<engine::RectTransform>() : nullptr;
    if (!label || !rect || !iconRect) return;
    auto& ui = engine().service<engine::UiSystem>();
    const engine::UiNode* node = ui.nodeOf(object());
    if (!node || node->pixelsPerUnit <= 0.0f) return;
    const bool shown = icon->activeSelf();
    if (placed_ && label->text() == measured_ && node->pixelsPerUnit == pixelsPerUnit_ &&
        shown == iconShown_)
        return;
    // Read once, before the first shift: a later read would return the shifted position and the
    // label would creep left with each change.
    if (!placed_) home_ = rect->anchoredPosition();
    placed_ = true;
    measured_ = label->text();
    pixelsPerUnit_ = node->pixelsPerUnit;
    iconShown_ = shown;
    const float ppu = node->pixelsPerUnit;
    const float text = label->layout(ui.fonts(), node->size(), ppu).width() / ppu;
    const float iconWidth = iconRect->sizeDelta().x;
    // The icon hangs off the text's right end; the pair is centred on the label's place.
    iconRect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    iconRect->setPivot({0.0f, 0.5f});
    iconRect->setAnchoredPosition({text * 0.5f + gap, 0.0f});
    // With a gap of 12 and an icon 40 wide the label moves 26 left, half of the 52 units added on
    // its right.
    const float shift = shown ? (gap + iconWidth) * 0.5f : 0.0f;
    rect->setAnchoredPosition(home_ - glm::vec2(shift, 0.0f));
}

}  // namespace game
