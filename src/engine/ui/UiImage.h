// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "engine/ui/Animatable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// An interface image: a sprite (or plain colour) drawn whole, sliced (a panel whose edges
// keep their size) or filled (a bar or an arc showing an amount).
class UiImage final : public Graphic, public Animatable {
    ENGINE_COMPONENT(UiImage)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    // 2 top, 3 left.
    using FillOrigin = int;

    UiImage() = default;
    explicit UiImage(Sprite sprite, glm::vec4 color = glm::vec4(1.0f))
        : sprite_(std::move(sprite)) {
        color_ = color;
    }
    UiImage(const UiImage&) = default;

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }

    // Kept within 0 to 1: a larger value is stored as 1, a smaller one as 0.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFill(FillMethod method, FillOrigin origin = 0, bool clockwise = true);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    bool fillClockwise() const { return fillClockwise_; }

    // Sliced edges drawn at this many canvas units per picture pixel.
    float borderScale() const { return borderScale_; }
    void setBorderScale(float s) { borderScale_ = s; }
    // Simple and filled images keep the sprite's aspect, centred in the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    void draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const override;
    // "fillAmount".
    bool setAnimatedValue(std::string_view property, float value) override;

private:
    void drawSliced(OverlayBuilder& out, const UiNode& node, glm::vec4 color) const;
    void drawFilled(OverlayBuilder& out, const UiNode& node, glm::vec2 lo, glm::vec2 hi,
                    glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color) const;

    Sprite sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float borderScale_ = 1.0f;
    bool preserveAspect_ = false;
};

}  // namespace engine
