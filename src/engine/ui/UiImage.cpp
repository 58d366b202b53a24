// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/OverlayBuilder.h"
#include "engine/ui/RadialFill.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// The sprite's uvs at the lower-left and upper-right of the drawn area (pictures keep their
// rows from the top, so the bottom of the rectangle takes the bottom uv).
glm::vec2 uvLowerLeft(const Sprite& s) {
    return {s.uv.x, s.uv.w};
}
glm::vec2 uvUpperRight(const Sprite& s) {
    return {s.uv.z, s.uv.y};
}

// Maps each corner through the node on its own, so a rotated or scaled element stays exact.
// Corners and uvs both run from the lower left, then lower right, upper right and upper left, and
// must keep matching order.
void emitRect(OverlayBuilder& out, const UiNode& node, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo,
              glm::vec2 uvHi, glm::vec4 color) {
    // Empty or inverted rectangles add nothing. drawSliced relies on this: a border of zero width
    // simply gives cells that vanish here.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    const glm::vec2 corners[4] = {node.screenPoint(lo), node.screenPoint({hi.x, lo.y}),
                                  node.screenPoint(hi), node.screenPoint({lo.x, hi.y})};
    const glm::vec2 uvs[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    out.quad(corners, uvs, color);
}

}  // namespace

void UiImage::setFillAmount(float amount) {
    // NaN is caught first because std::clamp compares, and every comparison with NaN is false, so
    // it would come out unchanged.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void UiImage::setFill(FillMethod method, FillOrigin origin, bool clockwise) {
    // Choosing a fill also switches the type, so no separate setType call is needed; the current
    // amount is kept.
    type_ = Type::Filled;
    fillMethod_ = method;
    fillOrigin_ = origin;
    fillClockwise_ = clockwise;
}

bool UiImage::setAnimatedValue(std::string_view property, float value) {
    if (property != "fillAmount") return false;
    setFillAmount(value);
    return true;
}

void UiImage::draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const {
    glm::vec4 color = drawColor(node);
    if (color.a <= 0.0f) return;
    glm::vec2 lo = node.min, hi = node.max;
    if (!sprite_) {
        // Plain colour comes from the text atlas's white block, so it batches with text.
        const GlyphAtlas& atlas = ui.fonts().atlas();
        out.setImage(atlas.image());
        // The same uv goes in for both corners, so the whole shape samples one point of the atlas.
        // Without a sprite, Sliced is drawn as a plain rectangle.
        const glm::vec2 white = atlas.whiteUv();
        if (type_ == Type::Filled)
            drawFilled(out, node, lo, hi, white, white, color);
        else
            emitRect(out, node, lo, hi, white, white, color);
        return;
    }
    out.setImage(sprite_.image);
    // Sliced images are left out because their middle cells stretch to cover the whole rectangle.
    if (preserveAspect_ && type_ != Type::Sliced) {
        glm::vec2 px = sprite_.pixelSize();
        glm::vec2 size = hi - lo;
        if (px.x > 0.0f && px.y > 0.0f && size.x > 0.0f && size.y > 0.0f) {
            // The smaller ratio makes the whole picture fit. A 200 by 100 picture in a 100 by 100
            // rectangle gets min(0.5, 1) = 0.5, so it is drawn 100 by 50 with 25 units free above
            // and below.
            float scale = std::min(size.x / px.x, size.y / px.y);
            glm::vec2 fitted = px * scale;
            lo += (size - fitted) * 0.5f;
            hi = lo + fitted;
        }
    }
    const glm::vec2 uvLo = uvLowerLeft(sprite_), uvHi = uvUpperRight(sprite_);
    switch (type_) {
        case Type::Simple:
            emitRect(out, node, lo, hi, uvLo, uvHi, color);
            break;
        case Type::Sliced:
            drawSliced(out, node, color);
            break;
        case Type::Filled:
            drawFilled(out, node, lo, hi, uvLo, uvHi, color);
            break;
    }
}

void UiImage::drawSliced(OverlayBuilder& out, const UiNode& node, glm::vec4 color) const {
    const glm::vec2 lo = node.min, hi = node.max, size = hi - lo;
    // Border in canvas units, shrunk together when the rectangle is smaller than both edges.
    glm::vec4 b = sprite_.border * borderScale_;
    // Each axis shrinks by its own factor. Borders of 30 and 30 in a width of 40 give 40 / 60, so
    // both become 20 and the middle column has no width. The sum is also tested against zero to
    // avoid dividing by it.
    float sx = b.x + b.z > size.x && b.x + b.z > 0.0f ? size.x / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > size.y && b.y + b.w > 0.0f ? size.y / (b.y + b.w) : 1.0f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    const float xs[4] = {lo.x, lo.x + b.x, hi.x - b.z, hi.x};
    const float ys[4] = {lo.y, lo.y + b.y, hi.y - b.w, hi.y};
    const glm::vec2 px = glm::vec2(sprite_.image->width, sprite_.image->height);
    // The uv border comes from the unscaled picture border, so a shrunk or scaled edge still shows
    // all of its picture pixels.
    const glm::vec4 uvBorder = sprite_.border / glm::vec4(px.x, px.y, px.x, px.y);
    const float us[4] = {sprite_.uv.x, sprite_.uv.x + uvBorder.x, sprite_.uv.z - uvBorder.z,
                         sprite_.uv.z};
    // v grows downwards in the picture: the bottom row of the rectangle takes the largest v.
    const float vs[4] = {sprite_.uv.w, sprite_.uv.w - uvBorder.y, sprite_.uv.y + uvBorder.w,
                         sprite_.uv.y};
    // Rows run from bottom to top and columns from left to right, matching the order of ys, vs, xs
    // and us.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            emitRect(out, node, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                     {us[i + 1], vs[j + 1]}, color);
}

void UiImage::drawFilled(OverlayBuilder& out, const UiNode& node, glm::vec2 lo, glm::vec2 hi,
                         glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color) const {
    if (fillAmount_ <= 0.0f) return;
    if (fillMethod_ == FillMethod::Radial360) {
        drawRadialFill(out, node.toScreen, lo, hi, uvLo, uvHi, color, fillAmount_, fillOrigin_,
                       fillClockwise_);
        return;
    }
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    // Rectangle and uvs are cut by the same fraction, so the picture is uncovered rather than
    // squeezed: a width of 200 at 0.25 draws 50 units with a quarter of the uv range. For a
    // vertical fill uvLength is normally negative, as v falls upwards, and the sums below still
    // hold.
    const float length = (hi[axis] - lo[axis]) * fillAmount_;
    const float uvLength = (uvHi[axis] - uvLo[axis]) * fillAmount_;
    // Origin 0 keeps the left or bottom edge fixed; any other value keeps the right or top edge.
    if (fillOrigin_ == 0) {
        hi[axis] = lo[axis] + length;
        uvHi[axis] = uvLo[axis] + uvLength;
    } else {
        lo[axis] = hi[axis] - length;
        uvLo[axis] = uvHi[axis] - uvLength;
    }
    emitRect(out, node, lo, hi, uvLo, uvHi, color);
}

}  // namespace engine
