// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/AudioFixtures.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "platform/local/FolderBrowserScreen.h"
#include "platform/local/GameScreen.h"
#include "platform/local/LocalFolderPicker.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Each row object is named after its folder, so this prefix plus a folder name finds the row.
const std::string kRows = "FolderBrowserScreen/Scroll View/Viewport/Content/";

// Writes a short tone in the format the file name asks for. An empty string from the encoder means
// success.
void track(const fs::path& file) {
    ASSERT_EQ(AudioEncoder::encodeFile(*audiotest::sine(0.2, 440.0), file), "") << file;
}

// A home whose desktop names ~/Music as the music folder, holding a few sub-folders (one
// of real tracks), and a game scene whose whole screen is one button under the panel.
struct Browser : GameScreen {
    // The data folder comes from the base class, so it already exists when these paths are built.
    fs::path home = dir.path / "home";
    fs::path music = home / "Music";
    LocalFolderPicker& picker = engine.service<LocalFolderPicker>();
    std::vector<std::string> chosen;

    Browser() : GameScreen(kDt) {
        for (const char* name : {"Synthwave", "Empty", "Album 10", "Album 2", ".cache", "Locked"})
            fs::create_directories(music / name);
        for (const char* name : {"Night Drive.wav", "Sunset.ogg", "Grid.flac"})
            track(music / "Synthwave" / name);
        fs::copy_file(music / "Synthwave" / "Sunset.ogg", music / "Synthwave" / "Sunset.ogg.meta");
        std::ofstream(music / "Synthwave" / "notes.txt") << "not a song";
        fs::create_directories(dir.path / "config");
        std::ofstream(dir.path / "config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
        picker.setStartEnvironment({home.string(), (dir.path / "config").string()});
    }
    void open() {
        picker.open("Select your music folder!", "Select folder",
                    [this](const std::string& path) { chosen.push_back(path); });
    }
    FolderBrowserScreen& screen() { return *picker.screen(); }
    // Steps frames until `done` holds; the reader works in real time on its own thread.
    template <class Done>
    bool settle(Done done) {
        for (int i = 0; i < 500; ++i) {
            loop.step(1, kDt);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The folder is shown and the interface has taken in its rows (the focus moves at the
    // start of the next frame).
    bool shows(const fs::path& folder) {
        const bool shown = settle([&] { return picker.screen() && screen().folder() == folder; });
        loop.step(1, kDt);
        return shown;
    }
    bool counted() {
        return settle([&] { return !text("FolderBrowserScreen/Tracks").starts_with("Counting"); });
    }
    glm::vec4 bounds(const std::string& path) {
        Object* o = find(path);
        const UiNode* node = o ? engine.service<UiSystem>().nodeOf(*o) : nullptr;
        return node ? node->screenBounds() : glm::vec4(0.0f);
    }
    // Presses and lets go over the middle of an element, through the real interface.
    void tap(const std::string& path) {
        glm::vec4 b = bounds(path);
        ASSERT_GT(b.z, 0.0f) << path << " is not on screen";
        loop.hold({b.x + b.z / 2, b.y + b.w / 2});
        loop.step(1, kDt);
        loop.release();
        loop.step(1, kDt);
    }
    void key(Key k) {
        loop.pressKey(k);
        loop.step(1, kDt);
    }
};

TEST(FolderBrowser, StartsInTheMusicFolderGoesIntoFoldersAndUpWithThePointer) {
    Browser b;
    b.open();
    ASSERT_TRUE(b.picker.isOpen());
    ASSERT_TRUE(b.shows(b.music));
    EXPECT_EQ(b.text("FolderBrowserScreen/Title"), "Select your music folder!");
    EXPECT_EQ(b.text("FolderBrowserScreen/Choose/Label"), "Select folder");
    EXPECT_EQ(b.text("FolderBrowserScreen/Cancel/Label"), "CANCEL");
    // A long path shows its end.
    EXPECT_TRUE(b.text("FolderBrowserScreen/Path").ends_with("/home/Music"));
    EXPECT_EQ(b.screen().folders(),
              (std::vector<std::string>{"Album 2", "Album 10", "Empty", "Locked", "Synthwave"}));
    EXPECT_EQ(b.find(kRows + ".cache"), nullptr);
    ASSERT_TRUE(b.counted());
    EXPECT_EQ(b.text("FolderBrowserScreen/Tracks"), "3 playable tracks") << "in its albums";

    b.tap(kRows + "Synthwave");
    ASSERT_TRUE(b.shows(b.music / "Synthwave"));
    ASSERT_TRUE(b.counted());
    // Three that play; the text file is a candidate that does not, the copy is a side file.
    EXPECT_EQ(b.text("FolderBrowserScreen/Tracks"), "3 playable tracks");
    EXPECT_EQ(b.text("FolderBrowserScreen/Status"), "No folders inside");

    b.tap("FolderBrowserScreen/Up");
    ASSERT_TRUE(b.shows(b.music));
    EXPECT_EQ(b.screen().highlight(), 4) << "the folder just left";
    b.tap(kRows + "Empty");
    ASSERT_TRUE(b.shows(b.music / "Empty"));
    ASSERT_TRUE(b.counted());
    EXPECT_EQ(b.text("FolderBrowserScreen/Tracks"), "No playable tracks");
    EXPECT_EQ(b.gameClicks, 0) << "the panel takes every press";
}

TEST(FolderBrowser, AFolderThatCannotBeReadSaysSoAndChangesNothing) {
    Browser b;
    b.open();
    ASSERT_TRUE(b.shows(b.music));
    fs::permissions(b.music / "Locked", fs::perms::none);
    // Root reads any folder; one removed after it was listed fails the same way.
    if (::geteuid() == 0) fs::remove(b.music / "Locked");
    b.tap(kRows + "Locked");
    ASSERT_TRUE(
        b.settle([&] { return b.text("FolderBrowserScreen/Status").starts_with("Cannot"); }));
    EXPECT_NE(b.text("FolderBrowserScreen/Status").find("Locked"), std::string::npos);
    EXPECT_EQ(b.screen().folder(), b.music);
    EXPECT_NE(b.find(kRows + "Synthwave"), nullptr) << "the rows stay";
    ASSERT_TRUE(b.counted()) << "the count it gave up on comes back";
    EXPECT_EQ(b.text("FolderBrowserScreen/Tracks"), "3 playable tracks");
    if (fs::exists(b.music / "Locked")) fs::permissions(b.music / "Locked", fs::perms::owner_all);

    b.tap("FolderBrowserScreen/Choose");
    EXPECT_FALSE(b.picker.isOpen());
    EXPECT_TRUE(b.chosen.empty()) << "heard in a later frame";
    b.loop.step(1, kDt);
    EXPECT_EQ(b.chosen, std::vector<std::string>{b.music.string()});
    EXPECT_EQ(b.engine.find("FolderBrowserScreen"), nullptr);
    EXPECT_EQ(b.gameClicks, 0);
}

// Root reads every folder, so as root (CI) the check runs in a child process that has
// become an ordinary user first.
TEST(FolderBrowser, AStartFolderThatCannotBeReadLeavesItsParentToBrowse) {
    const auto check = [] {
        Browser b;
        fs::permissions(b.music, fs::perms::owner_write);
        b.open();
        const bool parent = b.shows(b.home);
        fs::permissions(b.music, fs::perms::owner_all);
        const std::string status = b.text("FolderBrowserScreen/Status");
        const bool said = status.starts_with("Cannot open Music");
        const bool listed = b.screen().folders() == std::vector<std::string>{"Music"};
        if (!parent || !said || !listed) std::fprintf(stderr, "status: %s\n", status.c_str());
        return parent && said && listed;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr uid_t kNobody = 65534;
    EXPECT_EXIT(
        {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(2);
            std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FolderBrowser, TheKeysMoveTheHighlightGoInAndUp) {
    Browser b;
    for (int i = 1; i <= 30; ++i)
        fs::create_directories(b.music / "Album 2" / ("Disc " + std::to_string(i)));
    b.open();
    ASSERT_TRUE(b.shows(b.music));
    EXPECT_EQ(b.screen().highlight(), 0) << "the focus starts on the first folder";
    b.key(Key::Down);
    b.key(Key::Down);
    b.key(Key::Down);
    b.key(Key::Up);
    EXPECT_EQ(b.screen().highlight(), 1);
    b.key(Key::Enter);
    ASSERT_TRUE(b.shows(b.music / "Album 10"));
    b.key(Key::Backspace);
    ASSERT_TRUE(b.shows(b.music));
    EXPECT_EQ(b.screen().highlight(), 1);
    b.key(Key::Up);
    b.key(Key::Enter);
    ASSERT_TRUE(b.shows(b.music / "Album 2"));
    ASSERT_EQ(b.screen().folders().size(), 30u);
    EXPECT_EQ(b.screen().folders()[9], "Disc 10");

    // The focus walks off the bottom of the list, which follows it.
    for (int i = 0; i < 25; ++i) b.key(Key::Down);
    b.loop.step(1, kDt);
    EXPECT_EQ(b.screen().highlight(), 25);
    glm::vec4 row = b.bounds(kRows + "Disc 26");
    glm::vec4 view = b.bounds("FolderBrowserScreen/Scroll View/Viewport");
    EXPECT_GE(row.y, view.y - 1.0f);
    EXPECT_LE(row.y + row.w, view.y + view.w + 1.0f);

    // The wheel scrolls back up.
    auto* scroll = b.find("FolderBrowserScreen/Scroll View")->get<ScrollView>();
    const float before = scroll->scrollOffset();
    glm::vec4 v = b.bounds("FolderBrowserScreen/Scroll View");
    b.loop.hold({v.x + v.z / 2, v.y + v.w / 2});
    b.loop.release();
    b.loop.scroll(3.0f);
    b.loop.step(1, kDt);
    EXPECT_LT(scroll->scrollOffset(), before);
    EXPECT_EQ(b.gameClicks, 0);
}

// A folder without sub-folders starts on the confirm button, and CANCEL is a key away; a
// folder without a playable track is not chosen.
TEST(FolderBrowser, WithoutSubFoldersTheKeysReachSelectAndCancel) {
    Browser b;
    b.open();
    ASSERT_TRUE(b.shows(b.music));
    b.key(Key::Up);
    b.key(Key::Enter);
    ASSERT_TRUE(b.shows(b.music / "Album 2"));
    auto focused = [&] {
        const Selectable* s = b.engine.service<UiSystem>().focus().focused();
        return s ? s->object().name() : std::string("<none>");
    };
    EXPECT_EQ(focused(), "Choose");
    b.key(Key::Enter);
    ASSERT_TRUE(b.counted());
    b.loop.step(1, kDt);
    EXPECT_TRUE(b.picker.isOpen()) << "an empty folder is not chosen";
    EXPECT_TRUE(b.text("FolderBrowserScreen/Status").starts_with("No playable tracks here"));
    b.key(Key::Left);
    EXPECT_EQ(focused(), "Cancel");
    b.key(Key::Tab);
    b.key(Key::TabBack);
    b.key(Key::Backspace);
    ASSERT_TRUE(b.shows(b.music));
    EXPECT_EQ(b.screen().highlight(), 0) << "back on the folder just left";
    for (int i = 0; i < 4; ++i) b.key(Key::Down);
    EXPECT_EQ(b.screen().highlight(), 4);
    b.key(Key::Enter);
    ASSERT_TRUE(b.shows(b.music / "Synthwave"));
    EXPECT_EQ(focused(), "Choose");
    // Pressed before the count ends, it waits for the count.
    b.key(Key::Enter);
    ASSERT_TRUE(b.settle([&] { return !b.chosen.empty(); }));
    EXPECT_EQ(b.chosen, std::vector<std::string>{(b.music / "Synthwave").string()});
    EXPECT_EQ(b.gameClicks, 0);
}

// Only the rows in view exist, however many sub-folders there are, and the focus and the
// wheel still reach the end of the list.
TEST(FolderBrowser, BuildsRowsOnlyForThePartOfTheListInView) {
    Browser b;
    const fs::path many = b.music / "Many";
    fs::create_directories(many);
    for (int i = 1; i <= 2000; ++i) fs::create_directory(many / ("Folder " + std::to_string(i)));
    b.open();
    ASSERT_TRUE(b.shows(b.music));
    b.screen().enter("Many");
    ASSERT_TRUE(b.shows(many));
    const glm::vec4 view = b.bounds("FolderBrowserScreen/Scroll View/Viewport");
    const glm::vec4 first = b.bounds(kRows + "Folder 1");
    const float pitch = first.y - b.bounds(kRows + "Folder 2").y;
    ASSERT_GT(pitch, 0.0f);
    const auto visible = static_cast<std::size_t>(std::ceil(view.w / pitch)) + 1;
    auto* content = b.find("FolderBrowserScreen/Scroll View/Viewport/Content");
    auto check = [&](const char* when) {
        EXPECT_LE(b.screen().builtRows(), visible + 2) << when;
        EXPECT_EQ(content->childCount(), b.screen().builtRows()) << when;
    };
    check("at the top");
    for (int i = 0; i < 40; ++i) b.key(Key::Down);
    b.loop.step(1, kDt);
    EXPECT_EQ(b.screen().highlight(), 39);
    const glm::vec4 row = b.bounds(kRows + "Folder 40");
    EXPECT_GE(row.y, view.y - 1.0f);
    check("after the keys");
    auto* scroll = b.find("FolderBrowserScreen/Scroll View")->get<ScrollView>();
    scroll->setScrollOffset(1e7f);
    b.loop.step(20, kDt);
    const glm::vec4 last = b.bounds(kRows + "Folder 2000");
    EXPECT_GT(last.w, 0.0f) << "the last row is there";
    EXPECT_GE(last.y, view.y - 1.0f);
    check("at the end");
}

TEST(FolderBrowser, CancelAndCloseCallNothing) {
    Browser b;
    b.open();
    ASSERT_TRUE(b.shows(b.music));
    b.tap("FolderBrowserScreen/Cancel");
    EXPECT_FALSE(b.picker.isOpen());
    // Several frames pass so that a late callback would have time to show up in the chosen list.
    b.loop.step(5, kDt);
    EXPECT_EQ(b.engine.find("FolderBrowserScreen"), nullptr);

    b.open();
    b.open();  // a second opening replaces the first
    ASSERT_TRUE(b.shows(b.music));
    b.loop.step(1, kDt);
    int panels = 0;
    Scene& kept = b.engine.persistentScene();
    // Counts the panels among the root objects of the persistent scene; a replaced one left behind
    // would make it two.
    for (std::size_t i = 0; i < kept.rootCount(); ++i)
        panels += kept.root(i).name() == "FolderBrowserScreen";
    EXPECT_EQ(panels, 1);
    b.picker.close();
    b.loop.step(5, kDt);
    EXPECT_FALSE(b.picker.isOpen());
    EXPECT_TRUE(b.chosen.empty());
    EXPECT_EQ(b.gameClicks, 0);
}

TEST(FolderBrowser, OnlyTheLastFolderAskedForIsShown) {
    Browser b;
    b.open();
    ASSERT_TRUE(b.shows(b.music));
    // Both requests are made before a frame runs. The second is resolved against the folder still
    // on show, so it means Synthwave in Music and not inside Album 2.
    b.screen().enter("Album 2");
    b.screen().enter("Synthwave");
    b.loop.step(1, kDt);
    ASSERT_TRUE(b.shows(b.music / "Synthwave"));
    // Half a second's worth of frames gives a late answer for Album 2 the chance to replace the
    // panel, which must not happen.
    b.loop.step(30, kDt);
    EXPECT_EQ(b.screen().folder(), b.music / "Synthwave");

    // A name from an older system, not UTF-8, still opens: its bytes are kept as they are.
    const std::string latin1 = "Caf\xe9 80s";
    // The byte 0xE9 followed by a space is not valid UTF-8, so converting the name on the way to
    // the row and back would lose the folder.
    fs::create_directories(b.music / latin1);
    b.screen().goUp();
    ASSERT_TRUE(b.shows(b.music));
    b.tap(kRows + latin1);
    ASSERT_TRUE(b.shows(b.music / latin1));
}

// The engine goes while the reader is still probing a large folder: it must stop and
// join without touching the panel that is already gone.
TEST(FolderBrowser, TheReaderStopsWithTheEngine) {
    auto b = std::make_unique<Browser>();
    const fs::path many = b->music / "Many";
    fs::create_directories(many);
    track(many / "0.wav");
    for (int i = 1; i < 400; ++i)
        fs::copy_file(many / "0.wav", many / (std::to_string(i) + ".wav"));
    b->open();
    ASSERT_TRUE(b->shows(b->music));
    b->screen().enter("Many");
    ASSERT_TRUE(b->shows(many));
    EXPECT_TRUE(b->text("FolderBrowserScreen/Tracks").starts_with("Counting"));
    b.reset();
}

}  // namespace
