// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "engine/app/OffscreenLoop.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/AudioFixtures.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "platform/local/FolderBrowserScreen.h"
#include "platform/local/LocalAdService.h"
#include "platform/local/LocalFolderPicker.h"
#include "platform/local/LocalGameServices.h"
#include "support/Pictures.h"

using namespace engine;

namespace {

// Pixels of a screen rectangle (y from the bottom) that pass `test`.
template <class Test>
int countPixels(const Image& img, glm::vec4 r, Test test) {
    int n = 0;
    // The rectangle is x, y, width, height and is clipped to the image, so one wholly outside
    // counts 0. Image rows run from the top, hence the flip: y = 0 reads row height - 1.
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<int>(img.height, r.y + r.w); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<int>(img.width, r.x + r.z);
             ++x)
            n += test(img.pixel(x, img.height - 1 - y));
    return n;
}

bool green(const std::uint8_t* p) {
    return p[1] > 200 && p[0] < 60 && p[2] < 60;
}
// A trace of green in the screens' dark backdrop, whose green sits below its red.
bool greenTinged(const std::uint8_t* p) {
    // The margin of 2 lets rounding pass: red 10 with green 12 is not tinged, with green 13 it is.
    return p[1] > p[0] + 2;
}
bool bright(const std::uint8_t* p) {
    return p[0] > 220 && p[1] > 220 && p[2] > 220;
}
// The colour of an error message on the folder screen.
bool pink(const std::uint8_t* p) {
    return p[0] > 200 && p[1] < 140 && p[2] > 100;
}
// The screens' accent colour, seen below in titles, the top score and the progress bars.
bool cyan(const std::uint8_t* p) {
    return p[0] < 120 && p[1] > 200 && p[2] > 200;
}

// A game scene whose camera clears to pure green, a colour the screens never use, with the
// house ad or a game-services screen over it, rendered offscreen.
struct ShotWorld {
    // Destruction runs in reverse order: the loop goes before the engine it draws, and the engine
    // before the folder it keeps its files in.
    TempDataDir dir;
    Engine engine{dir.config()};
    std::unique_ptr<OffscreenLoop> loop;
    std::string error;

    ShotWorld() {
        engine.registerScene(0, "Game", [](Scene& s) {
            s.create("Camera").add<Camera>().backgroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
        });
        engine.loadSceneNow(0);
        // Null when no offscreen renderer can be made, with the reason in `error`; the tests
        // assert `loop` before they use it.
        loop = OffscreenLoop::create(engine, {540, 960}, &error);
    }
    // Saves the picture for a person to look at and returns the same image for the pixel counts.
    Image shoot(const char* name) {
        Image shot = loop->capture();
        auto path = picturePath(name);
        EXPECT_TRUE(shot.savePng(path.string(), &error)) << error;
        std::cout << "screenshot: " << path.string() << "\n";
        return shot;
    }
    glm::vec4 bounds(const std::string& root, const std::string& path) {
        // The object and the path must exist, as both lookups are dereferenced. An object without
        // a UI node gives an empty rectangle, in which countPixels() finds nothing.
        const UiNode* n = engine.service<UiSystem>().nodeOf(*engine.find(root)->find(path));
        return n ? n->screenBounds() : glm::vec4(0.0f);
    }
};

TEST(LocalScreensShot, TheHouseAdCoversTheWholeFrame) {
    ShotWorld w;
    ASSERT_TRUE(w.loop) << w.error;
    auto& ads = w.engine.service<LocalAdService>();
    ads.initialize("id", true);
    // 62 frames at 60 a second are just over the one second an ad needs to become ready.
    w.loop->step(62);
    ads.show("rewardedVideo", {});
    w.loop->step(150);  // 2.5 s: the close button is up
    Image shot = w.shoot("house_ad.png");
    EXPECT_EQ(countPixels(shot, {0, 0, 540, 960}, green), 0) << "nothing of the game shows";
    // The ad is still running at 2.5 s, so the countdown and the close button are on screen
    // together.
    EXPECT_GT(countPixels(shot, w.bounds("HouseAd", "Countdown"), bright), 100);
    EXPECT_GT(countPixels(shot, w.bounds("HouseAd", "Close"), bright), 100);
}

TEST(LocalScreensShot, TheLeaderboardAndAchievementsScreens) {
    ShotWorld w;
    ASSERT_TRUE(w.loop) << w.error;
    auto& services = w.engine.service<LocalGameServices>();
    services.configure({"board",
                        "High Scores",
                        {{"a", "Baby Steps", "Set a best score of 200", 0},
                         {"b", "Turning Pro", "Set a best score of 600", 0},
                         {"c", "The Masterful", "Pass close to traffic", 500},
                         {"d", "Boost", "Launch boosts", 100}}});
    services.activate();
    services.signIn({});
    // Sign-in completes in this frame; the reports below need a signed-in player.
    w.loop->step(1);
    for (int score : {1520, 980, 655, 420, 201, 88}) services.reportScore(score, "board", {});
    // Gives the list one of each state: "a" unlocked outright, "b" untouched, "c" at 180 of 500
    // steps and "d" counted to its full 100.
    services.reportProgress("a", 100.0, {});
    services.incrementAchievement("c", 180, {});
    services.incrementAchievement("d", 100, {});

    services.showLeaderboard();
    // A few frames for the new screen to be laid out and drawn before the capture.
    w.loop->step(3);
    Image board = w.shoot("leaderboard.png");
    EXPECT_EQ(countPixels(board, {0, 0, 540, 960}, green), 0);
    // Not a trace of the frame under it in the empty band below the scores: a faint one
    // shows a menu's bright buttons through.
    EXPECT_EQ(countPixels(board, {0, 140, 540, 160}, greenTinged), 0);
    EXPECT_GT(countPixels(board, w.bounds("GameServicesScreen", "Title"), cyan), 200);
    EXPECT_GT(
        countPixels(board,
                    w.bounds("GameServicesScreen", "Scroll View/Viewport/Content/Rank 1/Score"),
                    cyan),
        100);

    services.showAchievements();
    w.loop->step(3);
    Image achievements = w.shoot("achievements.png");
    EXPECT_EQ(countPixels(achievements, {0, 0, 540, 960}, green), 0);
    // "c" stands at 36 percent, so its bar has to be partly filled.
    EXPECT_GT(countPixels(achievements,
                          w.bounds("GameServicesScreen", "Scroll View/Viewport/Content/c/Bar/Fill"),
                          cyan),
              20);
}

TEST(LocalScreensShot, TheFolderBrowserOnAFolderOfAlbums) {
    ShotWorld w;
    ASSERT_TRUE(w.loop) << w.error;
    const std::filesystem::path music = w.dir.path / "home" / "Music";
    for (const char* name : {"Synthwave Nights", "Outrun 1986", "Chill", "Disc 2", "Disc 10",
                             ".cache", "Live at the Grid"})
        std::filesystem::create_directories(music / name);
    // Real audio files, since the browser is to report them as playable; encodeFile() returns an
    // empty string on success.
    for (const char* name : {"Neon Road.ogg", "Night Drive.wav"})
        ASSERT_EQ(AudioEncoder::encodeFile(*audiotest::sine(0.2, 440.0), music / name), "");
    std::filesystem::create_directories(w.dir.path / "config");
    // The freedesktop user-dirs file names the music folder, and $HOME is written literally for
    // the picker to expand. With the environment set below, the browser opens on the test's own
    // folder and not on that of whoever runs it.
    std::ofstream(w.dir.path / "config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
    auto& picker = w.engine.service<LocalFolderPicker>();
    picker.setStartEnvironment({(w.dir.path / "home").string(), (w.dir.path / "config").string()});
    picker.open("Select your music folder!", "Select folder", {});
    // The track count does not arrive within a fixed number of frames, so this steps and sleeps
    // until the label shows it. It gives up after 400 rounds, at least 2 s, and leaves the failure
    // to the checks that follow.
    for (int i = 0; i < 400 && w.engine.find("FolderBrowserScreen")
                                       ->find("Tracks")
                                       ->get<TextLabel>()
                                       ->text()
                                       .find("playable") == std::string::npos;
         ++i) {
        w.loop->step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Into a folder and back, which leaves the highlight on it.
    const auto settle = [&](auto done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            w.loop->step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    picker.screen()->enter("Outrun 1986");
    settle([&] { return picker.screen()->folder().filename() == "Outrun 1986"; });
    picker.screen()->goUp();
    // The highlight is set only once the parent folder is listed again, so waiting for it also
    // waits for the rows.
    settle([&] { return picker.screen()->highlight() >= 0; });
    w.loop->step(3);
    Image shot = w.shoot("folder_browser.png");
    EXPECT_EQ(countPixels(shot, {0, 0, 540, 960}, green), 0);
    EXPECT_GT(countPixels(shot, w.bounds("FolderBrowserScreen", "Title"), cyan), 200);
    EXPECT_GT(countPixels(
                  shot, w.bounds("FolderBrowserScreen", "Scroll View/Viewport/Content/Chill/Name"),
                  bright),
              50);

    // A folder gone since it was listed: the line says so in the error colour.
    std::filesystem::remove(music / "Chill");
    // The browser still has the row from its earlier listing, so it enters a folder that no longer
    // exists.
    picker.screen()->enter("Chill");
    const auto status = [&] {
        // Looked up afresh on each call, so settle() sees the text change.
        return w.engine.find("FolderBrowserScreen")->find("Status")->get<TextLabel>()->text();
    };
    settle([&] { return status().starts_with("Cannot"); });
    w.loop->step(3);
    Image error = w.shoot("folder_browser_error.png");
    EXPECT_GT(countPixels(error, w.bounds("FolderBrowserScreen", "Status"), pink), 50);
}

}  // namespace
