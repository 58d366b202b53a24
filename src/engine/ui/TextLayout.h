// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextShaper.h"

namespace engine {

// Text shaped and broken into lines at a width, in pixels of one font size.
struct TextLayout {
    struct Glyph {
        // The glyph's id in its face (not a character: shaping joins, splits and reorders).
        std::uint32_t id = 0;
        Font* font = nullptr;
        // Pen position from the line's left edge, and up from the baseline.
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Line {
        // Left to right, as drawn.
        std::vector<Glyph> glyphs;
        float width = 0.0f;
        // The line's characters in reading order, as UTF-8.
        std::string text;
        // In reading order; lines break and cut only between them.
        std::vector<TextCluster> clusters;
        // The paragraph reads right to left.
        bool rightToLeft = false;
    };

    std::vector<Line> lines;
    int pixelSize = 0;
    float ascender = 0.0f;
    float descender = 0.0f;
    // Baseline to baseline.
    float lineHeight = 0.0f;

    float height() const { return lines.empty() ? 0.0f : lineHeight * lines.size(); }
    float width() const;

    // Lays `text` out; with `wrap`, lines break between words to stay within `maxWidth`
    // (a word longer than the width breaks between clusters). Newlines always break.
    static TextLayout build(FontLibrary& fonts, FontRole role, int pixelSize, std::string_view text,
                            float maxWidth, bool wrap, float lineSpacing = 1.0f);

    // Keeps at most `maxLines` lines, each within `maxWidth`: a line cut short, and the
    // last one kept when lines were dropped, end in "…" (at the reading end of the line).
    void ellipsize(FontLibrary& fonts, FontRole role, std::size_t maxLines, float maxWidth);
};

// The code points of UTF-8 text; a malformed sequence becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, std::uint32_t codepoint);

}  // namespace engine
