// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "platform/TempDataDir.h"

using namespace engine;

namespace {

// One library is built on first use and then shared by the tests that call this, so the fonts are
// looked up once. The fallback test builds its own because it needs a different fontconfig setup.
FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

// Puts wrapped lines back together with one space at each break, the space that wrapping takes
// out. It suits text broken between words; for a word broken between characters the pieces must be
// joined without spaces.
std::string joined(const TextLayout& l) {
    std::string out;
    for (const auto& line : l.lines) out += (out.empty() ? "" : " ") + line.text;
    return out;
}

}  // namespace

TEST(Text, FindsTheInterfaceFacesThroughFontconfig) {
    ASSERT_FALSE(fonts().chain(FontRole::Heading).empty());
    ASSERT_FALSE(fonts().chain(FontRole::Body).empty());
    EXPECT_EQ(fonts().chain(FontRole::Heading).front()->family(), "League Spartan");
    EXPECT_EQ(fonts().chain(FontRole::Body).front()->family(), "Lato");
    // Characters the faces lack come from the next face that has them: accents, ticks and
    // the Chinese and Japanese titles of the player's own tracks.
    for (const FontRole role : {FontRole::Heading, FontRole::Body}) {
        // The code points are é, ✓, a Chinese character and a Japanese hiragana letter. The
        // machine running the test needs installed fonts that cover them.
        for (const std::uint32_t c : {0xE9u, 0x2713u, 0x6F22u, 0x3042u}) {
            const Font* face = fonts().fontFor(role, c);
            ASSERT_NE(face, nullptr);
            // A face being returned is not enough: it must really hold the glyph, or the fallback
            // has not done its work.
            EXPECT_TRUE(face->hasGlyph(c)) << std::hex << c;
        }
    }
}

TEST(Text, WrapsBetweenWordsAtTheRectangleWidth) {
    const std::string text =
        "Ce bouclier protège la voiture — même après un choc à 200 km/h, « déjà vu » ✓";
    TextLabel label(text, 40.0f, FontRole::Body);
    const float width = 360.0f;
    // The rectangle is given in units while line widths come back in pixels, so the limit scales
    // with ppu: 360 * 0.5 = 180 pixels in the first round, 360 in the second.
    for (float ppu : {0.5f, 1.0f}) {
        SCOPED_TRACE(ppu);
        TextLayout l = label.layout(fonts(), {width, 1000.0f}, ppu);
        // With fewer lines the checks on breaks and on full lines below would have little or
        // nothing to look at.
        ASSERT_GT(l.lines.size(), 2u);
        for (const auto& line : l.lines) {
            EXPECT_LE(line.width, width * ppu + 0.5f) << line.text;
            EXPECT_NE(line.text.front(), ' ');
        }
        // Nothing lost or split inside a word: the lines put back together are the text.
        EXPECT_EQ(joined(l), text);
        // Each line is as full as it can be: the next line's first word would not fit.
        for (std::size_t i = 0; i + 1 < l.lines.size(); ++i) {
            // For a line of a single word find() returns npos, and substr() then takes the whole
            // line.
            std::string next = l.lines[i + 1].text.substr(0, l.lines[i + 1].text.find(' '));
            // Measures the line with that word added. Wrapping is off and the limit is huge, so
            // the result stays on one line, and l.pixelSize keeps the size of the layout under
            // test so that the widths compare.
            TextLayout longer = TextLayout::build(fonts(), FontRole::Body, l.pixelSize,
                                                  l.lines[i].text + " " + next, 1e9f, false);
            EXPECT_GT(longer.lines[0].width, width * ppu) << l.lines[i].text << " + " << next;
        }
    }
}

TEST(Text, NewlinesBreakAndAnOverlongWordBreaksBetweenCharacters) {
    // The width is far beyond what the text needs, so the newline alone can cause the second line.
    TextLayout l = TextLayout::build(fonts(), FontRole::Heading, 40, "Score\nx12", 1e9f, true);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[1].text, "x12");
    TextLayout narrow =
        TextLayout::build(fonts(), FontRole::Heading, 40, "Überschallgeschwindigkeit", 150, true);
    EXPECT_GT(narrow.lines.size(), 1u);
    for (const auto& line : narrow.lines) EXPECT_LE(line.width, 150.0f);
    std::string whole;
    // Joined without spaces, since a break inside a word must neither drop nor add a character.
    for (const auto& line : narrow.lines) whole += line.text;
    EXPECT_EQ(whole, "Überschallgeschwindigkeit");
    // With wrapping off the narrow width breaks nothing, although the text has spaces to break at.
    TextLayout unwrapped =
        TextLayout::build(fonts(), FontRole::Heading, 40, "Tap anywhere to start", 100, false);
    EXPECT_EQ(unwrapped.lines.size(), 1u);
}

// In this table a malformed sequence gives one U+FFFD as a whole, not one per byte: the three
// bytes of the surrogate become a single replacement, and decoding goes on with the '!' after it.
TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        // The stray byte's literal is split in two because b is a hex digit and would otherwise be
        // read as part of the \x9F escape.
        std::string bytes;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"G\xC3\xA9m", {'G', 0xE9, 'm'}},
        {"\xE2\x9C\x93", {0x2713}},
        {"\xF0\x9F\x9A\x97", {0x1F697}},
        {"a\xC3", {'a', 0xFFFD}},          // cut short
        {"\xC0\xAF", {0xFFFD}},            // overlong
        {"\xED\xA0\x80!", {0xFFFD, '!'}},  // a surrogate
        {"\x9F"
         "b",
         {0xFFFD, 'b'}},  // a stray continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(Text, AutoShrinkFitsLongTextIntoItsRectangle) {
    const std::string text =
        "This allows the player to shoot bullets that destroy enemies! Double tap the player "
        "to use! Destroying an enemy has a 30% chance to increase your combo.";
    TextLabel label(text, 48.0f, FontRole::Body);
    const glm::vec2 box{600.0f, 200.0f};
    // Shows that the text overflows at its full size, so that the shrinking below has something to
    // do.
    EXPECT_GT(label.layout(fonts(), box, 1.0f).height(), box.y) << "too big as it is";
    label.setAutoShrink(16.0f);
    TextLayout fitted = label.layout(fonts(), box, 1.0f);
    EXPECT_LE(fitted.height(), box.y + 0.5f);
    EXPECT_LT(fitted.pixelSize, 48);
    // The allowed minimum is 16, so a result between 30 and 47 shows that the size comes down as
    // far as the text needs and does not drop straight to the minimum.
    EXPECT_GE(fitted.pixelSize, 30) << "it stops shrinking once the text fits";
    // A short text keeps its size.
    label.setText("Cannon");
    // The same label was shrunk a moment ago, so this also shows that a new text starts again from
    // 48 and does not inherit the smaller size.
    EXPECT_EQ(label.layout(fonts(), box, 1.0f).pixelSize, 48);
}

TEST(Text, TextBeyondItsLinesEndsInAnEllipsisInsideTheRectangle) {
    const glm::vec2 box{400.0f, 300.0f};
    struct Case {
        std::string text;
        bool wrap;
        int maxLines;
        std::size_t lines;
        bool cut;
    } cases[] = {
        {"Short", true, 2, 1, false},
        {"A title long enough to need many lines in a narrow card like this one", true, 2, 2, true},
        {"A/folder/name/that/never/wraps/and/runs/far/past/its/row", false, 1, 1, true},
        {std::string(3000, 'x'), true, 2, 2, true},
        {"One\nTwo\nThree", true, 2, 2, true},
    };
    // The label may shrink from 40 to 32 before anything is cut. The cases reach the cut in
    // different ways: too many wrapped words, one unwrapped line that is too wide, a single word
    // that has to break between characters, and newlines that exceed the line limit although each
    // line is short.
    for (const Case& c : cases) {
        TextLabel label(c.text, 40.0f, FontRole::Body);
        label.setWrap(c.wrap);
        label.setAutoShrink(32.0f);
        label.setMaxLines(c.maxLines);
        const TextLayout l = label.layout(fonts(), box, 1.0f);
        // This must stop the test on a mismatch, because lines.back() below needs at least one
        // line.
        ASSERT_EQ(l.lines.size(), c.lines) << c.text;
        EXPECT_LE(l.width(), box.x + 0.5f) << c.text;
        EXPECT_GE(l.pixelSize, 32) << "never shrinks past its smallest size";
        EXPECT_EQ(l.lines.back().text.ends_with("…"), c.cut) << c.text;
        if (c.cut) {
            // The ellipsis has to be a cluster of its own holding just U+2026, not merged with the
            // character before it.
            EXPECT_EQ(l.lines.back().clusters.back().codepoints,
                      std::vector<std::uint32_t>{0x2026u});
        }
    }
}

TEST(Text, WithoutTheInterfaceFacesAnyInstalledFontServesWithOneLogLinePerFace) {
    // A fontconfig setup that knows only the DejaVu folder.
    const TempDataDir temp;
    const auto dir = temp.path / "ui_fonts_dejavu_only";
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the file is complete on disk before fontconfig
        // reads it. The cache folder it names also lies inside the temporary directory.
        std::ofstream conf(dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
             << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    }
    std::vector<std::string> lines;
    Log::setSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    // Must be set before the library is constructed, since that is when the fonts are looked up.
    setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
    {
        FontLibrary fallback;
        // The variable and the log sink are undone before the first ASSERT, which may return from
        // the test. Otherwise later tests would see the wrong fonts, and the sink would write into
        // a vector that is gone.
        unsetenv("FONTCONFIG_FILE");
        Log::setSink({});
        ASSERT_FALSE(fallback.chain(FontRole::Heading).empty());
        EXPECT_EQ(fallback.chain(FontRole::Heading).front()->family(), "DejaVu Sans");
        EXPECT_EQ(fallback.chain(FontRole::Body).front()->family(), "DejaVu Sans");
        TextLayout l = TextLayout::build(fallback, FontRole::Heading, 40, "Score: 12", 1e9f, true);
        EXPECT_GT(l.width(), 100.0f);
    }
    unsetenv("FONTCONFIG_FILE");
    Log::setSink({});
    // One line for each missing face, the heading's first. The layout above ran with the sink
    // already removed, so it cannot add to the count.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("League Spartan"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Lato"), std::string::npos) << lines[1];
}
