// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Width given to a missing character's box, in ems, when its face leaves no room for it.
constexpr float kBoxAdvance = 0.6f;

// A cluster made only of these is marked `space`: TextLayout may break a line after it and drops
// it at a line's end.
bool isSpace(std::uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Characters that belong to the one before them and are drawn by its face whatever it
// covers: joiners, variation selectors, tags.
bool invisibleJoiner(std::uint32_t c) {
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isMark(hb_unicode_funcs_t* u, std::uint32_t c) {
    // Skin tones are not marks by category, so they are matched by range.
    const auto g = hb_unicode_general_category(u, c);
    return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool neutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Scripts the interface faces were chosen for: their runs keep today's spacing.
bool interfaceScript(hb_script_t s) {
    return neutralScript(s) || s == HB_SCRIPT_LATIN || s == HB_SCRIPT_GREEK ||
           s == HB_SCRIPT_CYRILLIC;
}

std::vector<FriBidiLevel> bidiLevels(const std::vector<std::uint32_t>& text,
                                     std::uint8_t& baseLevel) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    // Neutral on entry, so the text itself decides; the call writes the direction it found back
    // here, and the base level is taken from it.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                             levels.data()))
        std::fill(levels.begin(), levels.end(), 0);
    baseLevel = FRIBIDI_IS_RTL(direction) ? 1 : 0;
    return levels;
}

// Each character's script, with common characters (spaces, digits, punctuation) taking
// the script around them.
std::vector<hb_script_t> scripts(hb_unicode_funcs_t* u, const std::vector<std::uint32_t>& text) {
    std::vector<hb_script_t> out(text.size());
    // Stays common until a real script is met, so text of only digits and punctuation is shaped as
    // common.
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = hb_unicode_script(u, text[i]);
        if (neutralScript(out[i]))
            out[i] = last;
        else
            last = out[i];
    }
    // Neutral characters at the start had no script before them, so they take the first real one:
    // in "(abc" the bracket becomes Latin.
    auto first =
        std::find_if(out.begin(), out.end(), [](hb_script_t s) { return !neutralScript(s); });
    if (first != out.end()) std::fill(out.begin(), first, *first);
    return out;
}

// A stretch of text with one level, face and script, so that a single shaping call can handle it.
struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
    std::uint8_t level = 0;
    Font* font = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
};

void shapeRun(TextShaper::Paragraph& out, hb_buffer_t* buffer,
              const std::vector<std::uint32_t>& text, const Run& run, int pixelSize) {
    hb_buffer_clear_contents(buffer);
    // The whole text goes in with the run marked inside it. HarfBuzz then sees the neighbours,
    // which matter for joined scripts, and its cluster values are indexes into the whole text, as
    // the code below expects.
    hb_buffer_add_codepoints(buffer, text.data(), static_cast<int>(text.size()),
                             static_cast<unsigned>(run.start), static_cast<int>(run.length));
    const bool rtl = run.level & 1;
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    // Latin, Greek and Cyrillic keep the spacing the interface was drawn with: the faces'
    // kerning tables in whole pixels, no ligatures.
    const bool classic = interfaceScript(run.script);
    // A value of 0 turns a feature off for the whole run. The shaper's kerning must be off because
    // `kernBefore` brings its own, and pairs would otherwise be kerned twice.
    static const hb_feature_t kClassic[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(run.font->shaper(pixelSize), buffer, classic ? kClassic : nullptr,
             classic ? std::size(kClassic) : 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

    std::vector<TextCluster> pieces;
    std::vector<std::uint32_t> starts;
    const float box = std::round(kBoxAdvance * pixelSize);
    for (unsigned g = 0; g < count; ++g) {
        // Glyphs that share a cluster value came from the same characters and cannot be parted, so
        // they form one piece. `starts` holds the index of its first character.
        if (g == 0 || info[g].cluster != info[g - 1].cluster) {
            pieces.emplace_back();
            pieces.back().level = run.level;
            starts.push_back(info[g].cluster);
        }
        TextCluster& c = pieces.back();
        // Positions come in 1/64 pixel: 640 is 10 pixels.
        float advance = pos[g].x_advance / 64.0f;
        // After shaping, `codepoint` holds a glyph id, and 0 is the missing-character box. At 20
        // pixels it gets at least 12.
        if (info[g].codepoint == 0) advance = std::max(advance, box);
        // The cluster's width so far is the pen position, so it must be read before the advance is
        // added.
        c.glyphs.push_back({info[g].codepoint, run.font, c.width + pos[g].x_offset / 64.0f,
                            pos[g].y_offset / 64.0f});
        c.width += advance;
    }
    // HarfBuzz returns right-to-left runs as drawn, from the left. Turning the pieces round
    // restores reading order and makes `starts` rise, which the ranges below depend on; the glyphs
    // inside a piece keep their drawn order.
    if (rtl) {
        std::reverse(pieces.begin(), pieces.end());
        std::reverse(starts.begin(), starts.end());
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // A piece ends where the next begins: starts of 4 and 6 in a run ending at 7 give it
        // characters 4 and 5, then 6 alone.
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : run.start + run.length;
        TextCluster& c = pieces[k];
        c.codepoints.assign(text.begin() + starts[k], text.begin() + end);
        c.space = std::all_of(c.codepoints.begin(), c.codepoints.end(), isSpace);
        // The first piece of a run gets no kerning, since the glyph before it may be from another
        // face.
        if (classic && k > 0 && !rtl && !c.glyphs.empty() && !pieces[k - 1].glyphs.empty())
            c.kernBefore =
                run.font->kerning(pieces[k - 1].glyphs.back().id, c.glyphs.front().id, pixelSize);
    }
    for (TextCluster& c : pieces) out.clusters.push_back(std::move(c));
}

}  // namespace

// Finds levels and scripts for the whole text, picks a face for each character, then shapes each
// stretch where all three stay the same. Clusters come out in reading order, not drawn order,
// because lines are broken later and only then reordered. Empty text or a role without faces gives
// no clusters.
TextShaper::Paragraph TextShaper::shape(FontLibrary& fonts, FontRole role, int pixelSize,
                                        const std::vector<std::uint32_t>& text) {
    Paragraph out;
    if (text.empty() || fonts.chain(role).empty()) return out;
    hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
    const std::vector<FriBidiLevel> levels = bidiLevels(text, out.baseLevel);
    const std::vector<hb_script_t> script = scripts(u, text);
    std::vector<Font*> faces(text.size());
    hb_script_t previous = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        Font* before = i > 0 ? faces[i - 1] : nullptr;
        const hb_script_t own = hb_unicode_script(u, c);
        // Marks and joiners stay with their base; spaces and digits inside another
        // script's text stay in that script's face, so its runs are not cut.
        const bool follow =
            before && (invisibleJoiner(c) ||
                       ((isMark(u, c) || (neutralScript(own) && !interfaceScript(previous))) &&
                        before->hasGlyph(c)));
        // After a Han character, a space stays in that face if it has the glyph; after a Latin
        // one, the role's own lookup decides. Joiners follow even without a glyph.
        faces[i] = follow ? before : fonts.fontFor(role, c);
        // Neutral characters leave this alone, so a row of spaces and digits keeps following the
        // script before it.
        if (!neutralScript(own)) previous = own;
    }
    // One buffer serves all runs; shapeRun() clears it each time.
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t i = 0; i < text.size();) {
        Run run{i, 0, static_cast<std::uint8_t>(levels[i]), faces[i], script[i]};
        std::size_t j = i + 1;
        // A change in level, face or script ends the run, as the buffer takes one direction and
        // script and one font shapes it.
        while (j < text.size() && levels[j] == levels[i] && faces[j] == faces[i] &&
               script[j] == script[i])
            ++j;
        run.length = j - i;
        shapeRun(out, buffer, text, run, pixelSize);
        i = j;
    }
    hb_buffer_destroy(buffer);
    return out;
}

}  // namespace engine
