// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiWorld.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

constexpr int kSize = 40;

FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

// The face that draws `c` in body text, or nullptr (the test skips) when none installed has
// it.
Font* faceFor(std::uint32_t c) {
    Font* f = fonts().fontFor(FontRole::Body, c);
    return f && f->hasGlyph(c) ? f : nullptr;
}

#define NEED_FACE(c, what)   \
    Font* face = faceFor(c); \
    if (!face) GTEST_SKIP() << "no installed font has " what "; install scripts/bootstrap's fonts"

// The glyph a face maps a character to before any shaping.
std::uint32_t nominal(Font* face, std::uint32_t c) {
    return face->glyphIndex(c);
}

// A copy: a line kept from one call stays valid through the next.
TextLayout::Line oneLine(const std::string& text) {
    const TextLayout l = TextLayout::build(fonts(), FontRole::Body, kSize, text, 1e9f, false);
    EXPECT_EQ(l.lines.size(), 1u) << text;
    return l.lines.empty() ? TextLayout::Line{} : l.lines.front();
}

std::vector<std::uint32_t> ids(const TextLayout::Line& line) {
    std::vector<std::uint32_t> out;
    for (const auto& g : line.glyphs) out.push_back(g.id);
    return out;
}

bool leftToRight(const TextLayout::Line& line) {
    for (std::size_t i = 1; i < line.glyphs.size(); ++i)
        if (line.glyphs[i].x < line.glyphs[i - 1].x) return false;
    return true;
}

}  // namespace

TEST(Shaping, HebrewReadsFromTheRight) {
    NEED_FACE(0x05E9, "Hebrew");
    // shin, lamed, vav, final mem: drawn left to right as mem, vav, lamed, shin.
    const auto& line = oneLine("שלום");
    EXPECT_TRUE(line.rightToLeft);
    EXPECT_EQ(ids(line),
              (std::vector<std::uint32_t>{nominal(face, 0x05DD), nominal(face, 0x05D5),
                                          nominal(face, 0x05DC), nominal(face, 0x05E9)}));
    EXPECT_TRUE(leftToRight(line));
    EXPECT_EQ(line.text, "שלום") << "the text keeps its reading order";
}

TEST(Shaping, ArabicLettersJoinAndReadFromTheRight) {
    NEED_FACE(0x0628, "Arabic");
    // beh, yeh, teh: initial, medial and final forms, none of them the letter alone.
    const auto& line = oneLine("بيت");
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_TRUE(line.rightToLeft);
    EXPECT_NE(line.glyphs[2].id, nominal(face, 0x0628)) << "beh, at the right, joins";
    EXPECT_NE(line.glyphs[1].id, nominal(face, 0x064A)) << "yeh joins on both sides";
    EXPECT_NE(line.glyphs[0].id, nominal(face, 0x062A)) << "teh, at the left, joins";
    // The same letter takes the same initial form wherever a word starts with it.
    EXPECT_EQ(oneLine("بت").glyphs[1].id, line.glyphs[2].id);
    EXPECT_EQ(oneLine("ب").glyphs[0].id, nominal(face, 0x0628)) << "alone, it stands alone";
}

TEST(Shaping, NumbersInsideRightToLeftTextReadFromTheLeft) {
    NEED_FACE(0x0644, "Arabic");
    // "Night 42": the paragraph reads from the right, the number inside it from the left.
    const auto& line = oneLine("ليلة 42");
    EXPECT_TRUE(line.rightToLeft);
    ASSERT_GE(line.glyphs.size(), 6u);
    EXPECT_EQ(line.glyphs[0].font->hasGlyph('4') ? line.glyphs[0].id : 0u,
              nominal(line.glyphs[0].font, '4'));
    EXPECT_EQ(line.glyphs[1].id, nominal(line.glyphs[1].font, '2'));
    EXPECT_TRUE(leftToRight(line));
    // A left-to-right title with an Arabic word keeps its own order around it.
    const auto& mixed = oneLine("Track 7 ليلة");
    EXPECT_FALSE(mixed.rightToLeft);
    EXPECT_EQ(mixed.glyphs.front().id, nominal(mixed.glyphs.front().font, 'T'));
    EXPECT_NE(mixed.glyphs.back().id, nominal(face, 0x0644)) << "the word's first letter, "
                                                                "joined, is at the far right";
}

TEST(Shaping, DevanagariVowelSignsComeBeforeTheirConsonant) {
    NEED_FACE(0x0915, "Devanagari");
    // ka + vowel sign i: one cluster whose sign is drawn on the left.
    const auto& line = oneLine("कि");
    ASSERT_EQ(line.clusters.size(), 1u);
    EXPECT_EQ(line.clusters[0].codepoints, (std::vector<std::uint32_t>{0x0915, 0x093F}));
    ASSERT_EQ(line.glyphs.size(), 2u);
    EXPECT_EQ(line.glyphs[1].id, nominal(face, 0x0915));
    EXPECT_NE(line.glyphs[0].id, nominal(face, 0x0915));
}

TEST(Shaping, EveryScriptFindsAFaceThatDrawsIt) {
    struct Case {
        const char* script;
        std::string text;
    } cases[] = {
        {"Latin with marks", "Ångström e\xCC\x81t\xC3\xA9 n\xCC\x83"},
        {"Greek", "Νυχτερινός δρόμος"},
        {"Cyrillic", "Ночная дорога"},
        {"Arabic", "طريق الليل"},
        {"Hebrew", "כביש הלילה"},
        {"Devanagari", "रात की सड़क"},
        {"Thai", "ถนนกลางคืน"},
        {"Chinese", "夜晚的道路"},
        {"Japanese", "夜の道路をドライブ"},
        {"Korean", "밤의 도로"},
        {"emoji", "🚗🎵"},
    };
    std::vector<std::string> missing;
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> cps = decodeUtf8(c.text);
        const bool covered = std::all_of(cps.begin(), cps.end(), [](std::uint32_t cp) {
            return cp == ' ' || (cp >= 0x300 && cp < 0x370) || faceFor(cp);
        });
        if (!covered) {
            missing.push_back(c.script);
            continue;
        }
        const auto& line = oneLine(c.text);
        EXPECT_FALSE(line.glyphs.empty()) << c.script;
        for (const auto& g : line.glyphs) EXPECT_NE(g.id, 0u) << c.script << ": a box";
        EXPECT_GT(line.width, kSize) << c.script;
    }
    if (!missing.empty()) {
        std::string list;
        for (const auto& m : missing) list += " " + m;
        GTEST_SKIP() << "no installed font for:" << list;
    }
}

TEST(Shaping, UnassignedCharactersShowOneBoxEach) {
    // Unassigned in every version so far; no face has them.
    const std::string text = "\xCD\xB8\xF1\x80\x80\x80\xF1\x90\x80\x80";  // U+0378 U+40000 U+50000
    const auto& line = oneLine(text);
    ASSERT_EQ(line.glyphs.size(), 3u);
    bool full = false;
    for (const auto& g : line.glyphs) {
        EXPECT_EQ(g.id, 0u);
        const Font::Glyph& box = g.font->rasterise(g.id, kSize, fonts().atlas(), full);
        EXPECT_GT(box.size.x * box.size.y, 0.0f) << "visible";
    }
    EXPECT_GT(line.glyphs[1].x, line.glyphs[0].x) << "side by side";
    EXPECT_GT(line.glyphs[2].x, line.glyphs[1].x);
}

TEST(Shaping, ALongTitleIsCutBetweenClustersWithAnEllipsisAtItsReadingEnd) {
    struct Case {
        std::string text;
        std::uint32_t needs;
    } cases[] = {
        {"किताबें पढ़िए क्षेत्र में सितारे हिन्दी गीत", 0x0915},
        {"e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81",
         'e'},
        {"أغنية الليل الطويلة على الطريق السريع", 0x0644},
    };
    for (const Case& c : cases) {
        if (!faceFor(c.needs)) continue;
        const TextLayout whole =
            TextLayout::build(fonts(), FontRole::Body, kSize, c.text, 1e9f, false);
        TextLabel label(c.text, kSize, FontRole::Body);
        label.setWrap(false);
        label.setMaxLines(1);
        const glm::vec2 box{whole.width() * 0.45f, 100.0f};
        const TextLayout& cut = label.layout(fonts(), box, 1.0f);
        ASSERT_EQ(cut.lines.size(), 1u);
        const auto& line = cut.lines[0];
        EXPECT_LE(line.width, box.x + 0.5f) << c.text;
        ASSERT_GE(line.clusters.size(), 2u) << c.text;
        // Whole clusters, the first ones of the title, then the ellipsis.
        EXPECT_EQ(line.clusters.back().codepoints, std::vector<std::uint32_t>{0x2026});
        for (std::size_t i = 0; i + 1 < line.clusters.size(); ++i)
            EXPECT_EQ(line.clusters[i].codepoints, whole.lines[0].clusters[i].codepoints) << c.text;
        EXPECT_TRUE(line.text.ends_with("…"));
        // Right to left, the ellipsis is the leftmost glyph and the kept words still read
        // from the right.
        const auto& dots = line.rightToLeft ? line.glyphs.front() : line.glyphs.back();
        EXPECT_EQ(dots.id, nominal(dots.font, 0x2026)) << c.text;
        EXPECT_TRUE(leftToRight(line));
        if (line.rightToLeft) {
            const auto& right = line.glyphs.back();
            EXPECT_EQ(right.id, whole.lines[0].glyphs.back().id) << "the first letter stays right";
        }
    }
}

TEST(Shaping, ALabelShapesOnlyWhenItsTextOrSizeChanges) {
    TextLabel label("Neon Road", kSize, FontRole::Heading);
    const TextLayout* first = &label.layout(fonts(), {400, 100}, 1.0f);
    const float width = first->width();
    EXPECT_EQ(&label.layout(fonts(), {400, 100}, 1.0f), first);
    EXPECT_EQ(label.layout(fonts(), {400, 100}, 1.0f).width(), width);
    label.setText("Neon Road 2");
    EXPECT_GT(label.layout(fonts(), {400, 100}, 1.0f).width(), width);
    // Sizes shaped one after another keep their own advances.
    EXPECT_NEAR(label.layout(fonts(), {400, 100}, 0.5f).width() * 2.0f,
                label.layout(fonts(), {400, 100}, 1.0f).width(), 8.0f);
}

TEST(Shaping, BackspaceInTheNameFieldTakesAWholeCharacterWithItsMarks) {
    struct Case {
        std::string typed;
        std::string left;
    } cases[] = {
        {"Ade\xCC\x81\b", "Ad"},                           // e + combining acute
        {"Ana\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\b", "Ana"},  // thumbs up, skin tone
        // A family joined by zero-width joiners.
        {"Jo\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\b", "Jo"},
        {"कि\b", ""},       // ka with its vowel sign
        {"سلام\b", "سلا"},  // one letter at the reading end
    };
    for (const Case& c : cases) {
        UiWorld w([](engine::Object& canvas) {
            engine::Object& o = element(canvas, "Name", {0.5f, 0.5f}, {600, 100});
            auto& label = o.add<TextLabel>("", 40.0f, FontRole::Body);
            auto& field = o.add<TextField>();
            field.label = &label;
        });
        w.loop.type(c.typed);
        w.loop.step(1);
        EXPECT_EQ(w.find("Name").get<TextField>()->text(), c.left) << c.typed;
    }
}
