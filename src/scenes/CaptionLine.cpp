// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/CaptionLine.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "frontend/Captions.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

// Builds the caption line on a canvas of its own and returns the Captions behaviour that drives
// it. The text sits on a dark plate, and both are handed to the behaviour.
constexpr glm::vec4 kPlate{0.0f, 0.0f, 0.0f, 0.72f};
constexpr glm::vec4 kText{1.0f, 1.0f, 0.92f, 1.0f};
constexpr float kTextSize = 50.0f;

}  // namespace

Captions& CaptionLine::build(engine::Scene& scene, const UiKit& kit, float fromBottom) {
    engine::Object& root = scene.create("Captions");
    // Above the scene's own canvas, and its panels: a caption is read wherever it comes.
    root.add<engine::Canvas>().setSortOrder(5);
    root.add<engine::CanvasGroup>().setBlocksRaycasts(false);
    auto& captions = root.add<Captions>();
    engine::Object& plate = UiKit::element(root, "Plate", {0.5f, 0.0f}, {760, 84}, {0, fromBottom});
    kit.image(plate, kit.panel, kPlate).setRaycastTarget(false);
    engine::Object& line = UiKit::stretched(plate, "Text", 10.0f);
    auto& text = UiKit::label(line, "", kTextSize, kText, engine::TextLabel::Align::Center,
                              engine::FontRole::Body);
    // Long captions shrink from 50 down to 32 before they outgrow the plate.
    text.setAutoShrink(32.0f);
    text.setRaycastTarget(false);
    captions.text = &text;
    captions.box = &plate;
    // Only the plate is hidden. The root stays active, so Captions keeps running and can show the
    // plate again.
    plate.setActive(false);
    return captions;
}

}  // namespace game
