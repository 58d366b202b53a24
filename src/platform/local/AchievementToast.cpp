// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/AchievementToast.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/local/ScreenStyle.h"

namespace engine {

namespace {

using namespace screen_style;
constexpr glm::vec4 kGold{1.0f, 0.86f, 0.2f, 1.0f};
constexpr glm::vec4 kCard{0.09f, 0.05f, 0.2f, 1.0f};
constexpr glm::vec2 kCardSize{900, 180};
// The card's top edge below the screen's top at rest, and above it while hidden.
constexpr float kRestY = -150.0f;
// With the card 180 high, its bottom edge then lies 20 above the screen, fully out of sight.
constexpr float kHiddenY = 200.0f;

TextLabel& text(Object& parent, const char* name, const char* value, float size, glm::vec2 box,
                glm::vec2 position, glm::vec4 color, FontRole font) {
    auto& l = RectTransform::placedChild(parent, name, {0.0f, 0.5f}, box, position)
                  .add<TextLabel>(value, size, font);
    l.setColor(color);
    l.setAlignment(TextLabel::Align::Left);
    l.setAutoShrink(size * 0.5f);
    l.setRaycastTarget(false);
    return l;
}

float easeOut(float t) {
    // The clamp lets place() pass times before a slide starts or after it ends: they give 0 and 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t);
}

}  // namespace

AchievementToast& AchievementToast::create(Engine& engine) {
    UiSystem& ui = engine.service<UiSystem>();
    engine.beginBatch();
    Object& root = engine.persistentScene().create("AchievementToast");
    root.add<Canvas>().setSortOrder(kSortOrder);
    root.add<RectTransform>().stretch();
    // A notice: presses go through to the screen under it.
    root.add<CanvasGroup>().setBlocksRaycasts(false);

    // A dark card in a thin neon rim.
    Object& card = RectTransform::placedChild(root, "Card", {0.5f, 1.0f}, kCardSize);
    auto& rim = card.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), kAccent);
    rim.setType(UiImage::Type::Sliced);
    rim.setRaycastTarget(false);
    Object& inside = card.createChild("Inside");
    // The inset of 5 on each side leaves the rim's colour showing around the plate.
    inside.add<RectTransform>().stretch(5, 5, 5, 5);
    auto& plate = inside.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), kCard);
    plate.setType(UiImage::Type::Sliced);
    plate.setRaycastTarget(false);
    RectTransform::placedChild(card, "Star", {0.0f, 0.5f}, {120, 120}, {34, 0})
        .add<UiImage>(ui.sprite(SpriteShape::Star), kGold)
        .setRaycastTarget(false);
    text(card, "Caption", "ACHIEVEMENT UNLOCKED", 38.0f, {690, 56}, {180, 34}, kAccent,
         FontRole::Heading);
    TextLabel& title =
        text(card, "Title", "", 56.0f, {690, 76}, {180, -28}, kWhite, FontRole::Heading);

    // The component sits on the root, which stays active while next() switches the card off and
    // on.
    AchievementToast& toast = root.add<AchievementToast>();
    toast.card_ = Ref<RectTransform>(card.get<RectTransform>());
    toast.title_ = Ref<TextLabel>(&title);
    card.setActive(false);
    engine.endBatch();
    return toast;
}

void AchievementToast::show(std::string title) {
    queue_.push_back(std::move(title));
    // An empty showing_ means no card is up, so the title just queued is taken at once; otherwise
    // frameStep gets to it when the current card's time is over.
    if (showing_.empty()) next();
}

// Ends the current card and starts the first waiting title, or hides the card when none waits.
// Clearing showing_ first is what lets a later show() start afresh after the queue has run dry.
void AchievementToast::next() {
    showing_.clear();
    shownFor_ = 0.0f;
    RectTransform* card = card_.get();
    if (card) card->object().setActive(!queue_.empty());
    if (queue_.empty()) return;
    showing_ = std::move(queue_.front());
    queue_.pop_front();
    if (TextLabel* t = title_.get()) t->setText(showing_);
    // Puts the card above the screen in the same call that activates it, not where the last
    // place() left it.
    place(0.0f);
}

void AchievementToast::frameStep() {
    if (showing_.empty()) return;
    // Real time: it also shows over a paused game and through a boost.
    shownFor_ += time().unscaledDeltaTime;
    // Slide in, rest and slide out: 2 * 0.35 + 2.8 = 3.5 seconds for each card.
    if (shownFor_ >= 2.0f * kSlideSeconds + kRestSeconds) {
        next();
        return;
    }
    place(shownFor_);
}

void AchievementToast::place(float shown) const {
    RectTransform* card = card_.get();
    if (!card) return;
    const float in = easeOut(shown / kSlideSeconds);
    const float out = easeOut((shown - kSlideSeconds - kRestSeconds) / kSlideSeconds);
    // `in` rises from 0 to 1 over the first 0.35 s and `out` does so from 3.15 s on, so their
    // difference goes 0, 1, 0 and y goes 200, -150, 200. Halfway through the slide in, at 0.175 s,
    // `in` is 0.75 and y is 200 - 350 * 0.75 = -62.5.
    const float y = kHiddenY + (kRestY - kHiddenY) * (in - out);
    card->setAnchoredPosition({0.0f, y});
}

}  // namespace engine
