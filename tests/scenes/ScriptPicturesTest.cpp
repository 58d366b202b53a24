// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RunPictures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "platform/local/FolderBrowserScreen.h"
#include "platform/local/LocalFolderPicker.h"

namespace {

namespace fs = std::filesystem;

// Titles of music as players name it, one per script.
struct Title {
    // Plain ASCII tag that goes into picture file names, failure messages and the list of missing
    // scripts; text is what gets drawn.
    const char* script;
    std::string text;
};
// The Latin title writes its first accent as a separate combining mark (e, then U+0301) and its
// second as one character (U+00F1), so both forms are tried. Its literal is split before "ana"
// because a hex escape takes in every hex digit after it, and the "a" would join \xB1.
const std::vector<Title> kTitles = {
    {"latin",
     "Cafe\xCC\x81 Noir \xE2\x80\x94 Ma\xC3\xB1"
     "ana"},
    {"greek", "Νυχτερινός δρόμος"},
    {"cyrillic", "Ночная дорога"},
    {"arabic", "طريق الليل 2"},
    {"hebrew", "כביש הלילה"},
    {"devanagari", "रात की सड़क"},
    {"thai", "ถนนกลางคืน"},
    {"chinese", "夜晚的道路"},
    {"japanese", "夜の道路をドライブ"},
    {"korean", "밤의 도로"},
    {"emoji", "Drive 🚗🎵"},
};

// Tells whether the Body fonts have a glyph for the whole text, so that a script without an
// installed font is reported as missing instead of failing. Spaces and the combining marks 0x300
// to 0x36F are passed over, so the loose accent in the Latin title is not looked up on its own.
bool covered(engine::FontLibrary& fonts, const std::string& text) {
    for (std::uint32_t c : engine::decodeUtf8(text)) {
        if (c == ' ' || (c >= 0x300 && c < 0x370)) continue;
        const engine::Font* f = fonts.fontFor(engine::FontRole::Body, c);
        if (!f || !f->hasGlyph(c)) return false;
    }
    return true;
}

// A label as drawn: not empty, no replacement box, and ink in its rectangle on the frame.
void expectDrawn(engine::Engine& e, engine::Object& o, const engine::Image& frame,
                 const std::string& what) {
    auto& ui = e.service<engine::UiSystem>();
    const engine::UiNode* node = ui.nodeOf(o);
    const auto* label = o.get<engine::TextLabel>();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next title.
    ASSERT_TRUE(node && label) << what;
    const engine::TextLayout& l = label->layout(ui.fonts(), node->size(), node->pixelsPerUnit);
    ASSERT_FALSE(l.lines.empty()) << what;
    // Glyph id 0 is the one a font keeps for characters it lacks.
    for (const auto& line : l.lines)
        for (const auto& g : line.glyphs) EXPECT_NE(g.id, 0u) << what << ": a box in " << line.text;
    // The bounds are x, y, width and height with y from the bottom, while image rows run from the
    // top: in a frame 960 high, y 0 reads row 959. Clamping to the frame keeps the pixel reads
    // inside it when a label hangs over an edge.
    const glm::vec4 b = node->screenBounds();
    int ink = 0;
    for (int y = std::max(0, static_cast<int>(b.y)); y < std::min<int>(frame.height, b.y + b.w);
         ++y)
        for (int x = std::max(0, static_cast<int>(b.x)); x < std::min<int>(frame.width, b.x + b.z);
             ++x) {
            const std::uint8_t* p = frame.pixel(x, frame.height - 1 - y);
            // Ink is a pixel whose channels sum to more than 450, so (200, 200, 60) counts and
            // (150, 150, 150) does not.
            if (p[0] + p[1] + p[2] > 3 * 150) ++ink;
        }
    EXPECT_GT(ink, 20) << what << ": nothing drawn";
}

// Each name brings its own leading space: thai and korean give "no installed font for: thai
// korean".
std::string skipped(const std::vector<std::string>& missing) {
    std::string list;
    for (const auto& m : missing) list += " " + m;
    return "no installed font for:" + list + " (scripts/bootstrap installs them)";
}

using scene_test::RunPictures;

TEST_F(RunPictures, TheNowPlayingCardShowsTitlesInEveryScript) {
    loop_->step(30);
    engine::Object* title = engine_->find("AudioTitle");
    engine::Object* artist = engine_->find("AudioArtist");
    ASSERT_TRUE(title && artist);
    auto& fonts = engine_->service<engine::UiSystem>().fonts();
    std::vector<std::string> missing;
    for (const Title& t : kTitles) {
        if (!covered(fonts, t.text)) {
            missing.push_back(t.script);
            continue;
        }
        // The artist line is one line only: a long one is cut.
        title->get<engine::TextLabel>()->setText(t.text);
        // Three copies force the cut. Only the title is checked below; the artist line is there to
        // be seen in the saved picture.
        artist->get<engine::TextLabel>()->setText(t.text + " " + t.text + " " + t.text);
        const engine::Image frame = shoot(std::string("script-card-") + t.script, 2);
        expectDrawn(*engine_, *title, frame, t.script);
    }
    // Skipping comes last so that the scripts with a font have already been checked.
    if (!missing.empty()) GTEST_SKIP() << skipped(missing);
}

// The folder browser over a music folder whose sub-folders are named in every script.
class FolderPictures : public ::testing::Test {
protected:
    // A scene with just a Canvas is enough for the browser to be tested without the game. A skip
    // here returns before the scene is loaded, and the test body is then not run.
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        engine_->registerScene(0, "Game",
                               [](engine::Scene& s) { s.create("Canvas").add<engine::Canvas>(); });
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, {540, 960}, &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
        engine_->loadSceneNow(0);
        loop_->step(1);
    }
    // The loop was created on the engine, so it has to go first.
    void TearDown() override {
        loop_.reset();
        engine_.reset();
    }
    // Declared first and so destroyed last: the folder object outlives the engine configured from
    // it.
    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
};

TEST_F(FolderPictures, TheFolderBrowserShowsFolderNamesInEveryScript) {
    auto& fonts = engine_->service<engine::UiSystem>().fonts();
    const fs::path home = dir_.path / "home", music = home / "Music";
    std::vector<std::string> missing, shown;
    for (const Title& t : kTitles) {
        if (!covered(fonts, t.text)) {
            missing.push_back(t.script);
            continue;
        }
        fs::create_directories(music / t.text);
        shown.push_back(t.text);
    }
    fs::create_directories(dir_.path / "config");
    // The unnamed stream closes at the end of this statement, so the line is on disk before the
    // picker opens. $HOME is written literally and must resolve to the home folder passed to the
    // picker below.
    std::ofstream(dir_.path / "config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
    auto& picker = engine_->service<engine::LocalFolderPicker>();
    picker.setStartEnvironment({home.string(), (dir_.path / "config").string()});
    picker.open("Select your music folder!", "Select folder", [](const std::string&) {});
    // The folder is read on a worker thread, in real time.
    for (int i = 0; i < 400 && !(picker.screen() && picker.screen()->folder() == music); ++i) {
        // 400 turns with 5 ms of sleep wait at least two seconds before the assert below gives up.
        loop_->step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(picker.screen() && picker.screen()->folder() == music) << "never shown";
    engine::Object* content =
        engine_->find("FolderBrowserScreen")->find("Scroll View/Viewport/Content");
    ASSERT_NE(content, nullptr);
    const engine::Image frame = scene_test::shoot(*loop_, "script-folders", 10);
    std::size_t found = 0;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::Object& row = content->child(i);
        for (const std::string& name : shown) {
            // A row counts when one of its direct children is a label with exactly the folder's
            // name; other rows are passed over.
            engine::Object* label = nullptr;
            for (std::size_t k = 0; k < row.childCount() && !label; ++k)
                if (auto* l = row.child(k).get<engine::TextLabel>(); l && l->text() == name)
                    label = &row.child(k);
            if (!label) continue;
            ++found;
            const glm::vec4 b = engine_->service<engine::UiSystem>().nodeOf(*label)->screenBounds();
            // Rows below the panel's fold are scrolled to; those in view are checked.
            if (b.y >= 0.0f && b.y + b.w <= frame.height)
                expectDrawn(*engine_, *label, frame, name);
        }
    }
    // With all eleven names created, six rows will do; with only three, all three must be found.
    EXPECT_GE(found, std::min<std::size_t>(shown.size(), 6)) << "rows with the folder names";
    if (!missing.empty()) GTEST_SKIP() << skipped(missing);
}

}  // namespace
