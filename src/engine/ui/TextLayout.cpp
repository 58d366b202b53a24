// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr int kMaxPixelSize = 512;

bool isSpace(std::uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}
}  // namespace

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        }
        bool ok = extra > 0 && i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        bool valid = cp >= kMin[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
        i += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

float TextLayout::width() const {
    float w = 0.0f;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

TextLayout TextLayout::build(FontLibrary& fonts, FontRole role, int pixelSize,
                             std::string_view text, float maxWidth, bool wrap, float lineSpacing) {
    TextLayout layout;
    // Sizes beyond what any screen shows are capped so a bad value cannot flood the caches.
    layout.pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const auto& chain = fonts.chain(role);
    if (chain.empty()) return layout;
    const Font::Metrics m = chain.front()->metrics(layout.pixelSize);
    layout.ascender = m.ascender;
    layout.descender = m.descender;
    layout.lineHeight = m.lineHeight * lineSpacing;

    struct Item {
        std::uint32_t cp;
        Font* font;
        float advance;
    };
    std::vector<Item> line;
    auto finish = [&](std::size_t count) {
        Line out;
        float x = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0 && line[i - 1].font == line[i].font)
                x += line[i].font->kerning(line[i - 1].cp, line[i].cp, layout.pixelSize);
            out.glyphs.push_back({line[i].cp, line[i].font, x});
            appendUtf8(out.text, line[i].cp);
            x += line[i].advance;
        }
        // Trailing spaces take no room.
        std::size_t end = count;
        while (end > 0 && isSpace(line[end - 1].cp)) x -= line[--end].advance;
        out.width = std::max(x, 0.0f);
        while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
        layout.lines.push_back(std::move(out));
    };

    float x = 0.0f;
    for (std::uint32_t cp : decodeUtf8(text)) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            finish(line.size());
            line.clear();
            x = 0.0f;
            continue;
        }
        Font* font = fonts.fontFor(role, cp);
        float advance = font->advance(cp, layout.pixelSize);
        if (wrap && !isSpace(cp) && !line.empty() && x + advance > maxWidth) {
            // Break after the last space of the line, or before this character when the word
            // alone is wider than the line.
            std::size_t cut = line.size();
            for (std::size_t i = line.size(); i > 0; --i) {
                if (isSpace(line[i - 1].cp)) {
                    cut = i;
                    break;
                }
            }
            std::vector<Item> rest(line.begin() + cut, line.end());
            finish(cut);
            line = std::move(rest);
            x = 0.0f;
            for (const auto& item : line) x += item.advance;
        }
        line.push_back({cp, font, advance});
        x += advance;
    }
    if (!text.empty()) finish(line.size());
    return layout;
}

void TextLayout::ellipsize(FontLibrary& fonts, FontRole role, std::size_t maxLines,
                           float maxWidth) {
    if (maxLines == 0) return;
    const bool dropped = lines.size() > maxLines;
    if (dropped) lines.resize(maxLines);
    constexpr std::uint32_t kEllipsis = 0x2026;
    Font* font = fonts.fontFor(role, kEllipsis);
    if (!font) return;
    const float dots = font->advance(kEllipsis, pixelSize);
    auto end = [&](const Glyph& g) { return g.x + g.font->advance(g.codepoint, pixelSize); };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (line.width <= maxWidth + 0.5f && !(dropped && i + 1 == lines.size())) continue;
        auto& glyphs = line.glyphs;
        while (!glyphs.empty() &&
               (end(glyphs.back()) + dots > maxWidth || isSpace(glyphs.back().codepoint)))
            glyphs.pop_back();
        const float x = glyphs.empty() ? 0.0f : end(glyphs.back());
        glyphs.push_back({kEllipsis, font, x});
        line.width = x + dots;
        line.text.clear();
        for (const Glyph& g : glyphs) appendUtf8(line.text, g.codepoint);
    }
}

}  // namespace engine
