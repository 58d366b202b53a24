// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/FontLibrary.h"

namespace engine {

// A piece of text that lines never split: a character with its marks, a ligature, a
// syllable. Its glyphs are in visual order, placed from the cluster's left edge, pixels.
struct TextCluster {
    struct Glyph {
        std::uint32_t id = 0;
        Font* font = nullptr;
        float x = 0.0f;
        // Up from the baseline.
        float y = 0.0f;
    };
    std::vector<Glyph> glyphs;
    float width = 0.0f;
    // The face's kerning with the cluster before it, when both are of one run.
    float kernBefore = 0.0f;
    // In reading order.
    std::vector<std::uint32_t> codepoints;
    // Bidirectional embedding level: odd levels read right to left.
    std::uint8_t level = 0;
    bool space = false;
};

// Turns one paragraph into clusters: bidirectional levels (FriBidi, the paragraph's
// direction taken from its first strong character), a face per character, and runs of one
// face, script and direction shaped by HarfBuzz.
class TextShaper {
public:
    struct Paragraph {
        // In reading (logical) order.
        std::vector<TextCluster> clusters;
        std::uint8_t baseLevel = 0;
    };

    static Paragraph shape(FontLibrary& fonts, FontRole role, int pixelSize,
                           const std::vector<std::uint32_t>& text);
};

}  // namespace engine
