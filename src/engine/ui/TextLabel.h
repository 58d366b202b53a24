// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A text label: UTF-8 text in one of the interface faces, wrapped to its rectangle.
class TextLabel final : public Graphic {
    ENGINE_COMPONENT(TextLabel)
public:
    enum class Align {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
    };

    TextLabel() { raycastTarget_ = false; }
    explicit TextLabel(std::string text, float fontSize = 48.0f, FontRole font = FontRole::Heading)
        : text_(std::move(text)), fontSize_(fontSize), font_(font) {
        raycastTarget_ = false;
    }
    TextLabel(const TextLabel&) = default;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Canvas units (pixels at the reference resolution).
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    FontRole font() const { return font_; }
    void setFont(FontRole font) { font_ = font; }
    Align alignment() const { return align_; }
    void setAlignment(Align a) { align_ = a; }
    // Break lines at the rectangle's width (otherwise only at newlines).
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }
    // Text too big for the rectangle shrinks, down to `minSize` canvas units (0: never).
    float minSize() const { return minSize_; }
    void setAutoShrink(float minSize) { minSize_ = minSize; }
    // At most this many lines (0: any): text that still does not fit once shrunk ends in
    // "…" rather than spill out or shrink past reading.
    int maxLines() const { return maxLines_; }
    void setMaxLines(int lines) { maxLines_ = std::max(lines, 0); }
    // A soft copy drawn behind the text, offset in canvas units; keeps light text readable
    // over a bright 3D frame. Zero alpha: none.
    void setShadow(glm::vec4 color, glm::vec2 offset = {3.0f, -3.0f}) {
        shadowColor_ = color;
        shadowOffset_ = offset;
    }
    // A rim of `width` canvas units around every glyph, drawn between the shadow and the
    // text; keeps saturated text readable over any background. Zero alpha or width: none.
    void setOutline(glm::vec4 color, float width) {
        outlineColor_ = color;
        outlineWidth_ = width;
    }

    // The text laid out for a rectangle of `size` canvas units, at `pixelsPerUnit`. Kept
    // until the text, its settings, the rectangle or the scale change: shaping is not redone
    // every frame.
    const TextLayout& layout(FontLibrary& fonts, glm::vec2 size, float pixelsPerUnit) const;

    // Where the text of a laid-out label lands: the screen box (x, y, width, height) of its
    // lines, and whether all of it shows (not cut short, not spilling out of its rectangle).
    struct Extent {
        glm::vec4 box{0.0f};
        bool whole = true;
    };
    Extent extent(FontLibrary& fonts, const UiNode& node) const;

    void draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const override;

private:
    // What the kept layout was made from.
    struct Shaped {
        const FontLibrary* fonts = nullptr;
        std::string text;
        float fontSize = 0.0f;
        FontRole font = FontRole::Heading;
        bool wrap = true;
        float lineSpacing = 1.0f;
        float minSize = 0.0f;
        int maxLines = 0;
        glm::vec2 size{0.0f};
        float pixelsPerUnit = 0.0f;
        bool operator==(const Shaped&) const = default;
    };
    TextLayout fit(FontLibrary& fonts, glm::vec2 size, float pixelsPerUnit) const;

    std::string text_;
    float fontSize_ = 48.0f;
    FontRole font_ = FontRole::Heading;
    Align align_ = Align::Center;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    float minSize_ = 0.0f;
    int maxLines_ = 0;
    glm::vec4 shadowColor_{0.0f};
    glm::vec2 shadowOffset_{0.0f};
    glm::vec4 outlineColor_{0.0f};
    float outlineWidth_ = 0.0f;
    mutable Shaped shapedFrom_;
    mutable TextLayout shaped_;
};

}  // namespace engine
