// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/HouseAdView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/local/LocalAdService.h"

namespace engine {

namespace {

// Draws the poster for the ad LocalAdService is showing and mirrors that service's state while it
// lasts. open() builds the objects in one batch and keeps the ad's number along with references to
// the countdown label and the close button. frameStep() then refreshes both from the service, and
// destroys the object once that ad is over. The timing and the decision whether closing is allowed
// stay in the service; the button and a back press only call its close(). The service sets its
// current ad and number before it calls open(), so the values read there belong to this ad.
const glm::vec4 kNight{0.03f, 0.02f, 0.09f, 1.0f};
const glm::vec4 kMagenta{1.0f, 0.2f, 0.75f, 1.0f};
const glm::vec4 kCyan{0.2f, 0.95f, 1.0f, 1.0f};
const glm::vec4 kSun{1.0f, 0.55f, 0.25f, 1.0f};
const glm::vec4 kWhite{1.0f};

TextLabel& label(Object& parent, const char* name, std::string text, float size, glm::vec2 anchor,
                 glm::vec2 box, glm::vec2 position, glm::vec4 color,
                 FontRole font = FontRole::Heading) {
    auto& l = RectTransform::placedChild(parent, name, anchor, box, position)
                  .add<TextLabel>(std::move(text), size, font);
    l.setColor(color);
    l.setShadow({0.0f, 0.0f, 0.0f, 0.6f});
    return l;
}

// The glow over the night sky, as it shows behind the sun.
const glm::vec4 kGlowAlpha{kMagenta.r, kMagenta.g, kMagenta.b, 0.18f};
// The bands across the sun are painted in this opaque colour so that they look like gaps. It
// repeats what blending the glow over the night gives: red is 0.03 + 0.18 * (1.0 - 0.03), about
// 0.205. It is derived from kGlowAlpha, which therefore has to be defined above it.
const glm::vec4 kSky = glm::mix(kNight, kMagenta, kGlowAlpha.a);

// A synthwave sun: a disc cut by bands of sky that thicken towards the horizon.
void sun(Object& parent, UiSystem& ui) {
    constexpr float kRadius = 310.0f;
    Object& disc = RectTransform::placedChild(parent, "Sun", {0.5f, 0.5f},
                                              {2 * kRadius, 2 * kRadius}, {0, 180});
    disc.add<UiImage>(ui.sprite(SpriteShape::Circle), kSun);
    for (int i = 0; i < 5; ++i) {
        // The five heights run 14, 23, 32, 41, 50 and the centres run from -40 down to -248 in
        // steps of 52, so the strips of sun between the bands get thinner as the bands get
        // thicker.
        float height = 14.0f + 9.0f * i;
        float y = -40.0f - 52.0f * i;
        // Wider than the disc at the band's upper edge, so it cuts the disc right through.
        float above = std::min(kRadius, std::abs(y) - height / 2);
        // This is the chord of the circle at distance `above` from its centre, plus 20 to spare.
        // For the first band `above` is 40 - 7 = 33, giving a width of about 636; for the last it
        // is 248 - 25 = 223, giving about 451. Capping `above` at the radius keeps the square
        // root's argument from going negative if the bands are moved further down.
        float width = 2.0f * std::sqrt(kRadius * kRadius - above * above) + 20.0f;
        RectTransform::placedChild(disc, "Band", {0.5f, 0.5f}, {width, height}, {0, y})
            .add<UiImage>(Sprite{}, kSky);
    }
}

}  // namespace

HouseAdView& HouseAdView::open(Engine& engine, const LocalAdService& ads) {
    UiSystem& ui = engine.service<UiSystem>();
    // Every placement name except "video" gets the rewarded text and the gem.
    bool rewarded = ads.placement() != "video";
    engine.beginBatch();
    Object& root = engine.persistentScene().create("HouseAd");
    root.add<Canvas>().setSortOrder(kSortOrder);
    // Keys and a gamepad move through its controls too.
    root.add<FocusScope>();
    root.add<RectTransform>().stretch();

    // The backdrop takes every press, so nothing under the ad reacts to it.
    Object& backdrop = root.createChild("Backdrop");
    backdrop.add<RectTransform>().stretch();
    backdrop.add<UiImage>(Sprite{}, kNight);
    Object& glow =
        RectTransform::placedChild(backdrop, "Glow", {0.5f, 0.5f}, {1400, 1400}, {0, 180});
    glow.add<UiImage>(ui.sprite(SpriteShape::Circle), kGlowAlpha).setRaycastTarget(false);
    sun(backdrop, ui);
    RectTransform::placedChild(backdrop, "Horizon", {0.5f, 0.5f}, {1080, 6}, {0, -130})
        .add<UiImage>(Sprite{}, kCyan);

    label(backdrop, "Title", "RUVELTA", 170.0f, {0.5f, 0.5f}, {1000, 220}, {0, -280}, kMagenta);
    // A regular ad offers what the game asked for: something the player can use now.
    const AdService::HouseOffer& offer = ads.houseOffer();
    // The title alone decides: an offer with a text but no title falls back to the standard lines,
    // and a rewarded ad ignores the offer.
    const bool offered = !rewarded && !offer.title.empty();
    label(backdrop, "Tagline", offered ? offer.title : "Race the beat of your own music", 58.0f,
          {0.5f, 0.5f}, {960, 90}, {0, -420}, offered ? kSun : kWhite,
          offered ? FontRole::Heading : FontRole::Body)
        .setAutoShrink(36.0f);
    std::string offerText = rewarded  ? "Watch to the end to triple this run's gems"
                            : offered ? offer.text
                                      : "40 neon levels. One more run?";
    label(backdrop, "Offer", std::move(offerText), 50.0f, {0.5f, 0.5f}, {960, 200}, {0, -580},
          kCyan, FontRole::Body)
        .setWrap(true);
    if (rewarded)
        RectTransform::placedChild(backdrop, "Gem", {0.5f, 0.5f}, {150, 150}, {0, -720})
            .add<UiImage>(ui.sprite(SpriteShape::Gem), kCyan);
    if (ads.testMode())
        label(backdrop, "TestBadge", "TEST AD", 40.0f, {0.5f, 0.0f}, {400, 70}, {0, 60},
              glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));

    Object& clock =
        RectTransform::placedChild(root, "Countdown", {1.0f, 1.0f}, {150, 150}, {-110, -110});
    clock.add<UiImage>(ui.sprite(SpriteShape::Ring), kWhite).setRaycastTarget(false);
    auto& countdown = label(clock, "Seconds", std::to_string(ads.secondsLeft()), 70.0f,
                            {0.5f, 0.5f}, {150, 150}, {0, 0}, kWhite);

    Object& close =
        RectTransform::placedChild(root, "Close", {0.0f, 1.0f}, {300, 120}, {190, -110});
    auto& plate =
        close.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), glm::vec4(1.0f, 1.0f, 1.0f, 0.18f));
    plate.setType(UiImage::Type::Sliced);
    label(close, "Label", "CLOSE", 52.0f, {0.5f, 0.5f}, {300, 120}, {0, 0}, kWhite);
    // A press needs no check of its own, since the service's close() refuses while closing is not
    // yet allowed.
    close.add<Button>().onClick().addListener([&engine] {
        if (auto* service = engine.findService<LocalAdService>()) service->close();
    });
    // An ad that has just appeared is below the service's two-second limit, so the button starts
    // hidden and frameStep() brings it up.
    close.setActive(ads.canClose());

    HouseAdView& view = root.add<HouseAdView>();
    // The service counts up before opening a view, so a real ad's number is at least 1. Left at 0,
    // ad_ would not match and the view would be destroyed on its first step.
    view.ad_ = ads.adNumber();
    view.countdown_ = countdown;
    view.closeButton_ = close;
    engine.endBatch();
    return view;
}

void HouseAdView::frameStep() {
    const LocalAdService* ads = engine().findService<LocalAdService>();
    // Checking showing() is not enough: a finish handler may start the next ad at once, and then
    // an ad is showing again but under a new number. This view goes and the new ad's view stays.
    if (!ads || !ads->showing() || ads->adNumber() != ad_) {
        engine().destroy(object());
        return;
    }
    if (auto* label = countdown_.get()) label->setText(std::to_string(ads->secondsLeft()));
    if (auto* close = closeButton_.get()) {
        close->setActive(ads->canClose());
        // A back press obeys the same limit as the button. `ads` is a pointer to const, so the
        // service is fetched again for the call. close() runs the finish handler, which may
        // already start another ad, so nothing here reads the ad's state afterwards.
        if (ads->canClose() && input().backPressed())
            engine().findService<LocalAdService>()->close();
    }
}

}  // namespace engine
