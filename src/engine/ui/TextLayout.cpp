// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
// Turns UTF-8 text into positioned lines of glyphs. build() decodes the text, splits it at
// newlines, has each paragraph shaped into clusters and fills lines with them in reading order;
// arrange() then derives a line's glyphs, width and text from its clusters. Reordering for
// right-to-left text comes after breaking, since it depends on which clusters share a line.
// ellipsize() edits the clusters of finished lines, so it has to run arrange() again on each line
// it cuts.
constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kEllipsis = 0x2026;
constexpr int kMaxPixelSize = 512;

// Places a line's clusters left to right: runs at higher bidirectional levels are turned
// around, highest first, so right-to-left text reads from the right and numbers inside it
// from the left. Trailing spaces take no room.
void arrange(TextLayout::Line& line) {
    auto& clusters = line.clusters;
    while (!clusters.empty() && clusters.back().space) clusters.pop_back();
    // Maps each place from the left to a cluster's index in reading order.
    std::vector<std::size_t> order(clusters.size());
    // 255 stands for no odd level; the loop below then does nothing and the reading order stays.
    std::uint8_t top = 0, lowestOdd = 255;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        order[i] = i;
        top = std::max(top, clusters[i].level);
        if (clusters[i].level & 1) lowestOdd = std::min(lowestOdd, clusters[i].level);
    }
    // For levels 1 1 2 2 1 the pass at 2 turns 0 1 2 3 4 into 0 1 3 2 4, and the pass at 1 into 4
    // 2 3 1 0: the line runs from the right while clusters 2 and 3 still read from the left.
    for (int level = top; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (clusters[order[i]].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && clusters[order[j]].level >= level) ++j;
            std::reverse(order.begin() + i, order.begin() + j);
            i = j;
        }
    }
    line.glyphs.clear();
    line.text.clear();
    float x = 0.0f;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TextCluster& c = clusters[order[k]];
        // Kerning joins a cluster to the one it follows in reading order, when they meet.
        if (k > 0 && order[k] == order[k - 1] + 1) x += c.kernBefore;
        for (const auto& g : c.glyphs) line.glyphs.push_back({g.id, g.font, x + g.x, g.y});
        x += c.width;
    }
    // Negative kerning or advances could otherwise take the width below zero.
    line.width = std::max(x, 0.0f);
    // The text follows the clusters, not `order`, so it stays in reading order whatever the drawn
    // order is.
    for (const TextCluster& c : clusters)
        for (std::uint32_t cp : c.codepoints) appendUtf8(line.text, cp);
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
        // No extra bytes means a stray continuation byte or an impossible lead; a sequence cut off
        // by the end of the text fails here too.
        bool ok = extra > 0 && i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so a good character after it survives: E2 41 gives
            // U+FFFD and 'A'.
            ++i;
            continue;
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so the pair becomes one
        // U+FFFD.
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
    // The first face of the chain sets the metrics for all lines, so a glyph from a fallback face
    // does not shift the spacing.
    const Font::Metrics m = chain.front()->metrics(layout.pixelSize);
    layout.ascender = m.ascender;
    layout.descender = m.descender;
    layout.lineHeight = m.lineHeight * lineSpacing;
    if (text.empty()) return layout;

    std::vector<std::uint32_t> all = decodeUtf8(text);
    std::erase(all, static_cast<std::uint32_t>('\r'));
    std::size_t from = 0;
    while (true) {
        const std::size_t to = std::min(
            static_cast<std::size_t>(std::find(all.begin() + from, all.end(), '\n') - all.begin()),
            all.size());
        std::vector<std::uint32_t> paragraph(all.begin() + from, all.begin() + to);
        // No face draws a tab: it shows as the space it breaks like.
        std::replace(paragraph.begin(), paragraph.end(), std::uint32_t{'\t'}, std::uint32_t{' '});
        // An empty paragraph gives no clusters but still gets a line below, so "a\n\nb" has three
        // lines and "a\n" has two.
        TextShaper::Paragraph shaped = TextShaper::shape(fonts, role, layout.pixelSize, paragraph);
        auto finish = [&](std::vector<TextCluster> clusters) {
            Line line;
            line.clusters = std::move(clusters);
            line.rightToLeft = shaped.baseLevel & 1;
            arrange(line);
            layout.lines.push_back(std::move(line));
        };
        std::vector<TextCluster> line;
        // Kerning is left out of the width the breaks are chosen by.
        float x = 0.0f;
        for (TextCluster& c : shaped.clusters) {
            // A space never starts a new line; it may hang over the edge, and arrange() drops it
            // at the end. With clusters 10 wide and a width of 50, "aaa bbb" reaches 50 at the
            // first b; the second breaks after the space and the first b moves down with it. A
            // line that is still empty takes its cluster however wide it is.
            if (wrap && !c.space && !line.empty() && x + c.width > maxWidth) {
                // Break after the last space of the line, or before this cluster when the
                // word alone is wider than the line.
                std::size_t cut = line.size();
                for (std::size_t i = line.size(); i > 0; --i) {
                    if (line[i - 1].space) {
                        cut = i;
                        break;
                    }
                }
                // The tail is moved out before resize() cuts off the emptied clusters; `x` is then
                // counted again for what was carried over.
                std::vector<TextCluster> rest(std::make_move_iterator(line.begin() + cut),
                                              std::make_move_iterator(line.end()));
                line.resize(cut);
                finish(std::move(line));
                line = std::move(rest);
                x = 0.0f;
                for (const auto& item : line) x += item.width;
            }
            x += c.width;
            line.push_back(std::move(c));
        }
        finish(std::move(line));
        if (to >= all.size()) break;
        from = to + 1;
    }
    return layout;
}

void TextLayout::ellipsize(FontLibrary& fonts, FontRole role, std::size_t maxLines,
                           float maxWidth) {
    if (maxLines == 0) return;
    // Noted before the resize, since the last kept line needs its "…" even when it fits.
    const bool dropped = lines.size() > maxLines;
    if (dropped) lines.resize(maxLines);
    const std::vector<std::uint32_t> dots{kEllipsis};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (line.width <= maxWidth + 0.5f && !(dropped && i + 1 == lines.size())) continue;
        TextShaper::Paragraph mark = TextShaper::shape(fonts, role, pixelSize, dots);
        if (mark.clusters.empty()) return;
        TextCluster ellipsis = std::move(mark.clusters.front());
        // The ellipsis reads in the paragraph's direction, after the last cluster kept.
        ellipsis.level = line.rightToLeft ? 1 : 0;
        auto& clusters = line.clusters;
        // Counts the kerning as arrange() would add it between clusters that meet; the first has
        // none.
        auto span = [&](std::size_t k) {
            return clusters[k].width + (k > 0 ? clusters[k].kernBefore : 0.0f);
        };
        // This is the width the line would need with its "…". Five clusters of 10 and a mark of 12
        // need 62; at a width of 50 two are dropped, leaving 42.
        float room = ellipsis.width;
        for (std::size_t k = 0; k < clusters.size(); ++k) room += span(k);
        // Spaces at the end go as well, so the mark touches the last word. If the mark alone is
        // too wide, it is all that remains.
        while (!clusters.empty() && (room > maxWidth || clusters.back().space)) {
            room -= span(clusters.size() - 1);
            clusters.pop_back();
        }
        clusters.push_back(std::move(ellipsis));
        arrange(line);
    }
}

}  // namespace engine
