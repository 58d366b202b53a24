// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/OverlayBuilder.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Lays out, measures and draws a label's text. layout() keeps one result and has fit() make a new
// one only when an input differs; draw() and extent() both go through it, so they agree on the
// lines. The returned reference shows the new content after a later call with other inputs.
// Layouts are in font pixels: they are divided by the pixels per unit to reach element space, and
// the node then maps them to the screen.
const TextLayout& TextLabel::layout(FontLibrary& fonts, glm::vec2 size, float pixelsPerUnit) const {
    // The values are matched to the members of Shaped by position, so both must keep the same
    // order. Alignment and colours are left out because they do not change the layout.
    Shaped from{&fonts,       text_,    fontSize_, font_, wrap_,
                lineSpacing_, minSize_, maxLines_, size,  pixelsPerUnit};
    if (!(from == shapedFrom_)) {
        shaped_ = fit(fonts, size, pixelsPerUnit);
        shapedFrom_ = std::move(from);
    }
    return shaped_;
}

TextLayout TextLabel::fit(FontLibrary& fonts, glm::vec2 size, float pixelsPerUnit) const {
    const glm::vec2 room = size * pixelsPerUnit;
    // Whole pixel sizes from 1 to 512; a wild size value cannot overflow the conversion.
    auto pixels = [&](float size) {
        float p = size * pixelsPerUnit;
        // NaN and infinity cannot be rounded to an int, so they become 1.
        return std::isfinite(p) ? static_cast<int>(std::lround(std::clamp(p, 1.0f, 512.0f))) : 1;
    };
    int px = pixels(fontSize_);
    const int smallest = pixels(minSize_);
    TextLayout l = TextLayout::build(fonts, font_, px, text_, room.x, wrap_, lineSpacing_);
    // Shrink in steps of about 6 % until the text fits or reaches the smallest size.
    const auto lines = static_cast<std::size_t>(maxLines_);
    // Half a pixel of tolerance keeps rounding in the widths from forcing a smaller size.
    auto overflows = [&] {
        return l.height() > room.y + 0.5f || l.width() > room.x + 0.5f ||
               (lines > 0 && l.lines.size() > lines);
    };
    while (minSize_ > 0.0f && px > smallest && overflows()) {
        // A step is at least one pixel, so the loop ends, and it never passes the smallest size:
        // 48 goes to 45, then 42. Each size is laid out afresh, since the line breaks can move.
        px = std::max(smallest, std::min(px - 1, static_cast<int>(px * 0.94f)));
        l = TextLayout::build(fonts, font_, px, text_, room.x, wrap_, lineSpacing_);
    }
    // With no line limit this returns at once, and text too big at the smallest size stays whole
    // and spills over.
    l.ellipsize(fonts, font_, lines, room.x);
    return l;
}

TextLabel::Extent TextLabel::extent(FontLibrary& fonts, const UiNode& node) const {
    const float ppu = node.pixelsPerUnit;
    const TextLayout l = layout(fonts, node.size(), ppu);
    Extent out;
    if (l.lines.empty() || text_.empty()) return out;
    const glm::vec2 room = node.size() * ppu;
    std::string shown;
    for (const auto& line : l.lines) shown += line.text;
    std::string source = text_;
    // Spaces and newlines at line breaks are missing from the laid-out lines, so both sides are
    // compared without them. A cut line differs by its lost characters and its "…".
    std::erase_if(source, [](char c) { return c == ' ' || c == '\n'; });
    std::erase_if(shown, [](char c) { return c == ' ' || c == '\n'; });
    out.whole = shown == source && l.width() <= room.x + 0.5f && l.height() <= room.y + 0.5f;
    const glm::vec2 size = glm::vec2(l.width(), l.height()) / ppu;
    // The alignments are numbered in rows of three: BottomLeft is 6, so column 0 and row 2.
    // Reordering the enum would break this here and in draw().
    const int column = static_cast<int>(align_) % 3;
    const int row = static_cast<int>(align_) / 3;
    const glm::vec2 mid = (node.min + node.max) * 0.5f;
    const float x0 = column == 0   ? node.min.x
                     : column == 1 ? mid.x - size.x * 0.5f
                                   : node.max.x - size.x;
    const float y0 = row == 0 ? node.max.y - size.y : row == 1 ? mid.y - size.y * 0.5f : node.min.y;
    const glm::vec2 a = node.screenPoint({x0, y0});
    const glm::vec2 b = node.screenPoint({x0 + size.x, y0 + size.y});
    // The screen mapping may flip an axis, so the lower corner is found again.
    const glm::vec2 lo = glm::min(a, b);
    out.box = glm::vec4(lo, glm::max(a, b) - lo);
    return out;
}

void TextLabel::draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const {
    glm::vec4 color = drawColor(node);
    if (color.a <= 0.0f || text_.empty() || fontSize_ <= 0.0f) return;
    FontLibrary& fonts = ui.fonts();
    const float ppu = node.pixelsPerUnit;
    const TextLayout& l = layout(fonts, node.size(), ppu);
    if (l.lines.empty()) return;
    out.setImage(fonts.atlas().image());

    const int column = static_cast<int>(align_) % 3;
    const int row = static_cast<int>(align_) / 3;
    // Layout in font pixels, placed in element space (canvas units).
    const float blockHeight = l.height() / ppu;
    // The descender is negative below the baseline. With a line height of 60, an ascender of 40
    // and a descender of -10, the baseline lies (60 + 40 - 10) / 2 = 45 below the top, which
    // leaves 5 free above and below the glyphs.
    const float ascent = l.ascender / ppu;
    float top = row == 0   ? node.max.y
                : row == 1 ? (node.min.y + node.max.y + blockHeight) * 0.5f
                           : node.min.y + blockHeight;
    // The first baseline sits one ascent below the top, centred in its line.
    float firstBaseline = top - (l.lineHeight / ppu + ascent + l.descender / ppu) * 0.5f;

    // Unrotated, unscaled text snaps to whole pixels so it stays crisp.
    const glm::mat3& m = node.toScreen;
    // The two zero terms rule out rotation and shear, and the diagonal must equal the layout's own
    // scale, or the glyph bitmaps would be stretched.
    const bool snap = m[1][0] == 0.0f && m[0][1] == 0.0f && std::abs(m[0][0] - ppu) < 1e-4f &&
                      std::abs(m[1][1] - ppu) < 1e-4f;

    // Draws every line once. The offset is in canvas units and is added before the screen mapping,
    // so a shadow turns and scales with its element.
    auto pass = [&](glm::vec2 offset, glm::vec4 c) {
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            const auto& line = l.lines[i];
            const float w = line.width / ppu;
            float x0 = column == 0   ? node.min.x
                       : column == 1 ? (node.min.x + node.max.x - w) * 0.5f
                                     : node.max.x - w;
            float baseline = firstBaseline - i * l.lineHeight / ppu;
            glm::vec2 pen = node.screenPoint(glm::vec2(x0, baseline) + offset);
            // The line's start and each glyph's place in it are rounded separately, so the gaps
            // between letters stay the same wherever the label stands.
            if (snap) pen = glm::round(pen);
            for (const auto& g : line.glyphs) {
                bool full = false;
                const Font::Glyph& bmp = g.font->rasterise(g.id, l.pixelSize, fonts.atlas(), full);
                if (full) fonts.markAtlasFull();
                if (bmp.size.x <= 0.0f) continue;
                glm::vec2 lo, hi;
                if (snap) {
                    lo = pen + glm::round(glm::vec2(g.x, g.y)) + bmp.offset;
                    hi = lo + bmp.size;
                    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
                    // The lower corners take uv.w and the upper ones uv.y, because y grows upward
                    // here.
                    const glm::vec2 uvs[4] = {{bmp.uv.x, bmp.uv.w},
                                              {bmp.uv.z, bmp.uv.w},
                                              {bmp.uv.z, bmp.uv.y},
                                              {bmp.uv.x, bmp.uv.y}};
                    out.quad(corners, uvs, c);
                    continue;
                }
                // Transformed text: place the glyph in element space and map each corner.
                glm::vec2 origin = glm::vec2(x0, baseline) + offset;
                lo = origin + (glm::vec2(g.x, g.y) + bmp.offset) / ppu;
                hi = lo + bmp.size / ppu;
                const glm::vec2 corners[4] = {node.screenPoint(lo), node.screenPoint({hi.x, lo.y}),
                                              node.screenPoint(hi), node.screenPoint({lo.x, hi.y})};
                const glm::vec2 uvs[4] = {{bmp.uv.x, bmp.uv.w},
                                          {bmp.uv.z, bmp.uv.w},
                                          {bmp.uv.z, bmp.uv.y},
                                          {bmp.uv.x, bmp.uv.y}};
                out.quad(corners, uvs, c);
            }
        }
    };
    if (shadowColor_.a > 0.0f) {
        glm::vec4 s = shadowColor_;
        // Shadow and rim fade with the text: 0.5 under a text alpha of 0.5 gives 0.25.
        s.a *= color.a;
        pass(shadowOffset_, s);
    }
    if (outlineColor_.a > 0.0f && outlineWidth_ > 0.0f) {
        glm::vec4 rim = outlineColor_;
        rim.a *= color.a;
        // Eight copies around the glyph: enough for a closed rim at the widths a HUD uses.
        constexpr float kDiagonal = 0.7071f;
        // The diagonal factor puts those four copies as far out as the straight ones: a width of 2
        // gives about 1.41 on each axis.
        const glm::vec2 around[8] = {{1, 0},
                                     {-1, 0},
                                     {0, 1},
                                     {0, -1},
                                     {kDiagonal, kDiagonal},
                                     {-kDiagonal, kDiagonal},
                                     {kDiagonal, -kDiagonal},
                                     {-kDiagonal, -kDiagonal}};
        for (const glm::vec2& d : around) pass(d * outlineWidth_, rim);
    }
    pass(glm::vec2(0.0f), color);
}

}  // namespace engine
