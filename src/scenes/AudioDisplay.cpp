// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/AudioDisplay.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "music/NowPlayingCard.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::AnimationClip;
using engine::Ease;
using engine::Object;

constexpr glm::vec2 kCardSize{540.0f, 240.0f};
// Under the score, the level name and the level's progress bar, above the road.
constexpr glm::vec2 kCardPosition{30.0f, -292.0f};
// A few seconds after a track starts the card shrinks to a chip tucked under the progress
// bar, where it keeps the cover and its ring in sight without covering the road.
constexpr glm::vec2 kChipPosition{24.0f, -262.0f};
constexpr float kChipScale = 0.5f;
constexpr float kLargeSeconds = 4.0f;
constexpr float kResizeSeconds = 0.4f;
constexpr float kCover = 150.0f;
// The progress ring's inner edge sits just outside the round cover.
constexpr float kRingMargin = 34.0f;
constexpr int kPictureSide = 256;

float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance from the picture's centre in half-sides: 0 at the centre, 1 at the edge's middle.
float radiusAt(int x, int y) {
    const float h = kPictureSide * 0.5f;
    return std::hypot((static_cast<float>(x) + 0.5f - h) / h,
                      (static_cast<float>(y) + 0.5f - h) / h);
}

// A white square with a round hole: tinted like the card, it turns any cover into a disc.
std::shared_ptr<engine::Image> roundMask() {
    auto image = std::make_shared<engine::Image>(kPictureSide, kPictureSide);
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * kPictureSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(255.0f * smooth(0.97f, 1.0f, radiusAt(x, y)));
        }
    }
    return image;
}

// The cover of the built-in tracks: a dark record with grooves and a glowing label.
std::shared_ptr<engine::Image> recordPicture() {
    auto image = std::make_shared<engine::Image>(kPictureSide, kPictureSide);
    const glm::vec3 vinyl{0.05f, 0.04f, 0.09f};
    const glm::vec3 label{1.0f, 0.2f, 0.78f};
    const glm::vec3 glow{0.2f, 0.92f, 1.0f};
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            const float r = radiusAt(x, y);
            glm::vec3 c = vinyl * (1.0f + 0.6f * std::pow(std::sin(r * 70.0f), 2.0f));
            c = glm::mix(c, glow, 0.5f * smooth(0.9f, 0.95f, r) * (1.0f - smooth(0.95f, 1.0f, r)));
            c = glm::mix(c, label, 1.0f - smooth(0.36f, 0.38f, r));
            c = glm::mix(c, vinyl, 1.0f - smooth(0.06f, 0.08f, r));
            std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * kPictureSide + x) * 4];
            for (int i = 0; i < 3; ++i) {
                p[i] = static_cast<std::uint8_t>(255.0f * std::clamp(c[i], 0.0f, 1.0f));
            }
            p[3] = 255;
        }
    }
    return image;
}

std::shared_ptr<engine::AnimatorController> cardAnimations() {
    auto idle = std::make_shared<AnimationClip>("Idle");
    // A new cover spins in from small, overshoots a little and settles; the ring lights up.
    auto show = std::make_shared<AnimationClip>("AudioData Animation");
    show->scale(0.0f, {0.2f, 0.2f, 1.0f}, Ease::OutBack, "AudioTexture")
        .scale(0.5f, {1.0f, 1.0f, 1.0f}, Ease::Linear, "AudioTexture")
        .rotation(0.0f, {0.0f, 0.0f, -120.0f}, Ease::Out, "AudioTexture")
        .rotation(0.5f, {0.0f, 0.0f, 0.0f}, Ease::Linear, "AudioTexture")
        .alpha(0.0f, 0.0f, Ease::InOut, "AudioTexture/Background")
        .alpha(0.6f, 1.0f, Ease::Linear, "AudioTexture/Background");
    auto controller = std::make_shared<engine::AnimatorController>();
    // Back to the empty state at the end, so the cover's scale is free for a beat pulse.
    controller->addState("Idle", idle)
        .addState("AudioData Animation", show)
        .addTransition("AudioData Animation", "Idle", {}, true);
    return controller;
}

}  // namespace

engine::Object& buildAudioDisplay(engine::Engine& engine, engine::Object& canvas) {
    engine::UiSystem& ui = engine.service<engine::UiSystem>();
    Object& card = UiKit::element(canvas, "AudioData", {0.0f, 1.0f}, kCardSize, kCardPosition);
    card.add<engine::Animator>(cardAnimations());
    card.add<engine::CanvasGroup>().setBlocksRaycasts(false);
    auto& sizing = card.add<NowPlayingCard>();
    sizing.largePosition = kCardPosition;
    sizing.chipPosition = kChipPosition;
    sizing.chipScale = kChipScale;
    sizing.largeSeconds = kLargeSeconds;
    sizing.resizeSeconds = kResizeSeconds;

    Object& panel = UiKit::stretched(card, "Panel");
    auto& back =
        panel.add<engine::UiImage>(ui.sprite(engine::SpriteShape::RoundedRect), UiKit::kPanel);
    back.setType(engine::UiImage::Type::Sliced);
    back.setRaycastTarget(false);

    const float coverX = kRingMargin + 16.0f;
    Object& cover =
        UiKit::element(card, "AudioTexture", {0.0f, 0.5f}, {kCover, kCover}, {coverX, 0.0f});
    // Turn and pop about the cover's centre.
    cover.get<engine::RectTransform>()->setPivot({0.5f, 0.5f});
    cover.setLocalPosition({coverX + kCover * 0.5f, 0.0f, 0.0f});
    auto& raw = cover.add<engine::RawImage>();
    raw.setTexture(recordPicture());
    raw.setRaycastTarget(false);

    Object& mask = UiKit::stretched(cover, "Round", -1.0f);
    engine::Sprite maskSprite;
    maskSprite.image = roundMask();
    mask.add<engine::UiImage>(maskSprite, glm::vec4(glm::vec3(UiKit::kPanel), 1.0f))
        .setRaycastTarget(false);

    const engine::Sprite& ring = ui.sprite(engine::SpriteShape::Ring);
    Object& track = UiKit::stretched(cover, "Track", -kRingMargin);
    track.add<engine::UiImage>(ring, glm::vec4(1.0f, 1.0f, 1.0f, 0.12f)).setRaycastTarget(false);
    Object& progress = UiKit::stretched(cover, "Background", -kRingMargin);
    auto& fill = progress.add<engine::UiImage>(ring, UiKit::kCyan);
    fill.setType(engine::UiImage::Type::Filled);
    // From the top, clockwise, like a clock hand.
    fill.setFill(engine::UiImage::FillMethod::Radial360, 2, true);
    fill.setFillAmount(0.0f);
    fill.setRaycastTarget(false);

    const float textX = coverX + kCover + kRingMargin + 14.0f;
    const float textWidth = kCardSize.x - textX - 22.0f;
    Object& caption =
        UiKit::element(card, "NowPlaying", {0.0f, 0.5f}, {textWidth, 40.0f}, {textX, 76.0f});
    UiKit::label(caption, "NOW PLAYING", 28.0f, UiKit::kMagenta, engine::TextLabel::Align::Left,
                 engine::FontRole::Heading);
    // The title rests at its local origin, where the music start puts it back.
    Object& titleArea =
        UiKit::element(card, "Title Area", {0.0f, 0.5f}, {textWidth, 100.0f}, {textX, 4.0f});
    Object& title = UiKit::stretched(titleArea, "AudioTitle");
    auto& text = UiKit::label(title, "", 40.0f, UiKit::kWhite, engine::TextLabel::Align::Left,
                              engine::FontRole::Body);
    // Long titles take two lines, shrink a little, then end in "…" inside the card.
    text.setWrap(true);
    text.setAutoShrink(30.0f);
    text.setMaxLines(2);
    // The artist, or why a built-in track plays.
    Object& artist =
        UiKit::element(card, "AudioArtist", {0.0f, 0.5f}, {textWidth, 40.0f}, {textX, -76.0f});
    auto& by = UiKit::label(artist, "", 30.0f, UiKit::kCyan, engine::TextLabel::Align::Left,
                            engine::FontRole::Body);
    by.setWrap(false);
    by.setAutoShrink(24.0f);
    by.setMaxLines(1);
    return card;
}

}  // namespace game
