// SPDX-License-Identifier: GPL-3.0-or-later
#include "shop/PurchaseBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace game {

namespace {

// Spawns a ring of gem images over one interface element, as children of another, and animates
// them until the burst destroys its own object. play() fills gems_ and ends_ together, so one
// index means the same gem in both. frameStep() works out position, scale, spin and alpha afresh
// from the age, the one value that accumulates.
constexpr float kGemSize = 64.0f;
constexpr float kTurns = 1.5f;
// Every other gem flies shorter, so the ring reads as a burst rather than a wheel.
constexpr float kShortReach = 0.65f;

}  // namespace

PurchaseBurst& PurchaseBurst::play(engine::Object& layer, const engine::Object& over,
                                   const engine::Sprite& gem, glm::vec4 color, float reach) {
    // Where `over` is drawn, from the layer's middle, in canvas units.
    auto& ui = layer.scene()->engine().service<engine::UiSystem>();
    const engine::UiNode* from = ui.nodeOf(layer);
    const engine::UiNode* to = ui.nodeOf(over);
    glm::vec2 at(0.0f);
    // Without both nodes and a positive scale the burst starts from the layer's middle. Otherwise
    // the distance between the two centres is divided by the scale to turn screen units into
    // canvas units.
    if (from && to && from->pixelsPerUnit > 0.0f) {
        const glm::vec4 a = from->screenBounds(), b = to->screenBounds();
        at = (glm::vec2(b.x + b.z * 0.5f, b.y + b.w * 0.5f) -
              glm::vec2(a.x + a.z * 0.5f, a.y + a.w * 0.5f)) /
             from->pixelsPerUnit;
    }
    engine::Object& root =
        engine::RectTransform::placedChild(layer, "PurchaseBurst", {0.5f, 0.5f}, {0.0f, 0.0f}, at);
    auto& burst = root.add<PurchaseBurst>();
    for (int i = 0; i < kGems; ++i) {
        engine::Object& o =
            engine::RectTransform::placedChild(root, "Gem", {0.5f, 0.5f}, {kGemSize, kGemSize});
        o.add<engine::UiImage>(gem, color).setRaycastTarget(false);
        const float angle = 6.2831853f * static_cast<float>(i) / kGems;
        // At the default reach of 420, even gems travel 420 units and odd ones 273.
        const float length = reach * (i % 2 ? kShortReach : 1.0f);
        burst.ends_.push_back(glm::vec2(std::cos(angle), std::sin(angle)) * length);
        burst.gems_.emplace_back(&o);
    }
    return burst;
}

void PurchaseBurst::frameStep() {
    age_ += time().unscaledDeltaTime;
    const float t = std::clamp(progress(), 0.0f, 1.0f);
    if (t >= 1.0f) {
        engine().destroy(object());
        return;
    }
    // Cubic ease-out: at half the time a gem has already covered 0.875 of its way.
    const float out = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    for (std::size_t i = 0; i < gems_.size(); ++i) {
        engine::Object* gem = gems_[i].get();
        // A gem that is gone is skipped rather than erased, which keeps the other indexes in line
        // with ends_.
        if (!gem) continue;
        gem->get<engine::RectTransform>()->setAnchoredPosition(ends_[i] * out);
        const float scale = 1.2f - 0.7f * t;
        gem->setLocalScale({scale, scale, 1.0f});
        // Neighbours turn opposite ways, up to 540 degrees each.
        gem->setLocalEulerAngles({0.0f, 0.0f, 360.0f * kTurns * t * (i % 2 ? -1.0f : 1.0f)});
        if (auto* image = gem->get<engine::UiImage>()) image->setAlpha(1.0f - t * t);
    }
}

}  // namespace game
