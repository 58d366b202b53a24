// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/audio/AudioVoice.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/TextLabel.h"
#include "frontend/MenuFixture.h"
#include "music/AudioManager.h"
#include "platform/local/LocalGameServices.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "run/Game.h"

namespace {

using game::AudioManager;

// The reference belongs to the camera of the current scene, so fetch it again after a scene change
// instead of keeping it.
const engine::Animator& cameraAnimator(engine::Engine& e) {
    return *engine::Camera::main(e)->object().get<engine::Animator>();
}

TEST(Menu, GreetsANewPlayerByNameAndAReturningOneWithResumeWithoutASecondTrack) {
    MenuRun m;
    EXPECT_EQ(m.plays("Ruvelta"), 1);
    EXPECT_EQ(m.plays("Resume"), 0);
    ASSERT_TRUE(AudioManager::instance->isPlaying()) << "the menu starts a track";
    // Kept to show later that entering the menu again neither restarts the choice of music nor
    // picks another track.
    const auto track = AudioManager::instance->currentMusic;

    // Back within the first ten seconds of the game clock: still the welcome; just after
    // them, "Resume".
    m.loop->runFor(9.8 - m.engine->time().time, MenuRun::kDt);
    // The splash has already used part of the clock, so the run above covers only what is left up
    // to 9.8 s. The two frames of reenter add about 0.03 s, which keeps this visit inside the ten
    // seconds.
    ASSERT_LT(m.engine->time().time, 10.0);
    m.reenter();
    EXPECT_EQ(m.plays("Ruvelta"), 2);
    m.loop->runFor(0.3, MenuRun::kDt);
    ASSERT_GT(m.engine->time().time, 10.0);
    m.reenter();
    EXPECT_EQ(m.plays("Resume"), 1);
    EXPECT_EQ(m.plays("Ruvelta"), 2);
    EXPECT_EQ(AudioManager::instance->currentMusic, track) << "the playing track goes on";
    EXPECT_TRUE(AudioManager::instance->isPlaying());
}

// The once-per-process flag is static and outlives a menu. MenuRun clears it on construction, so
// each of the two cases starts like a fresh process.
TEST(Menu, TheReviewReminderWaitsFiveMinutesAndShowsOncePerProcessUntilReviewed) {
    for (const char* reviewed : {"False", "True"}) {
        SCOPED_TRACE(reviewed);
        MenuRun m([&](engine::Settings& s) { s.setString("ReviewedGame", reviewed); });
        EXPECT_FALSE(m.shown("ReviewReminder"));
        // Steps of a sixth of a second cover five minutes in about 1800 frames instead of 18000.
        // Overshooting 299.5 by one such step still stays below 300.
        m.loop->runFor(299.5 - m.engine->time().time, 1.0f / 6.0f);
        ASSERT_LT(m.engine->time().time, 300.0);
        m.reenter();
        EXPECT_FALSE(m.shown("ReviewReminder")) << "not before five minutes";
        m.loop->runFor(1.0, 1.0f / 6.0f);
        m.reenter();
        const bool asks = std::string(reviewed) == "False";
        EXPECT_EQ(m.shown("ReviewReminder"), asks);
        m.click("ReviewReminder/Panel/Later");
        m.reenter();
        EXPECT_FALSE(m.shown("ReviewReminder")) << "once per process";
        // The flag is set only when the reminder really appears, so it stays false for a player
        // who has already reviewed.
        EXPECT_EQ(game::Menu::shownReviewReminder, asks);
    }
}

TEST(Menu, TheStorePageCountsAsReviewedOnlyWhenItOpened) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        MenuRun m;
        m.opener->succeeds = opens;
        // Shown by hand, because a new menu is still minutes away from asking by itself.
        m.at("ReviewReminder").setActive(true);
        m.click("ReviewReminder/Panel/Rate");
        ASSERT_EQ(m.opener->opened.size(), 1u);
        EXPECT_EQ(m.opener->opened[0],
                  "https://play.google.com/store/apps/details?id=net.ruvelta.game");
        // The reminder closes whether or not the page opened; only the stored answer differs.
        EXPECT_FALSE(m.shown("ReviewReminder"));
        // Saved at once when it counts.
        EXPECT_EQ(m.reread().getString("ReviewedGame", "False"), opens ? "True" : "False");
    }
}

TEST(Menu, CheatAddsTenThousandGemsAndSavesThem) {
    MenuRun m;
    game::DataManager::instance->playerData.Gems = 250;
    m.menu().Cheat();
    EXPECT_EQ(game::DataManager::instance->playerData.Gems, 10250);
    // Read back from the file, since the balance in memory would be right even if nothing had been
    // saved.
    EXPECT_EQ(game::PlayerDataFile::load(m.dir.path / "playerData.dat").data.Gems, 10250);
    EXPECT_EQ(m.plays("Store Open"), 1);
    // Near the top of int the balance stops there instead of wrapping to a debt.
    constexpr int kTop = std::numeric_limits<int>::max();
    // Adding 10000 here would pass the top by 5000, and signed overflow is undefined in C++, so
    // the sum has to be capped before it is stored.
    game::DataManager::instance->playerData.Gems = kTop - 5000;
    m.menu().Cheat();
    EXPECT_EQ(game::PlayerDataFile::load(m.dir.path / "playerData.dat").data.Gems, kTop);
}

TEST(Menu, TheGemBalanceFollowsTheRecordAndSwellsOnlyWhenItGrows) {
    MenuRun m;
    game::PlayerData& d = game::DataManager::instance->playerData;
    engine::Object& pill = m.at("Main/Gem Balance");
    auto figure = [&] { return m.at("Main/Gem Balance/Figure").get<engine::TextLabel>()->text(); };
    d.Gems = 250;
    // One second lets any swell from this first change settle, so the scale is measured from rest.
    m.loop->step(60, MenuRun::kDt);
    EXPECT_EQ(figure(), "250");
    EXPECT_FLOAT_EQ(pill.localScale().x, 1.0f);
    m.menu().Cheat();
    // A single frame is enough for the new figure and for a scale above 1.1; a second later the
    // pill is back at exactly 1.
    m.loop->step(1, MenuRun::kDt);
    EXPECT_EQ(figure(), "10250");
    EXPECT_GT(pill.localScale().x, 1.1f);
    m.loop->step(60, MenuRun::kDt);
    EXPECT_FLOAT_EQ(pill.localScale().x, 1.0f);
    // Spent: the figure drops without a flourish.
    d.Gems = 9000;
    m.loop->step(1, MenuRun::kDt);
    EXPECT_EQ(figure(), "9000");
    EXPECT_FLOAT_EQ(pill.localScale().x, 1.0f);
}

// The same two presses run for both players: signed in, each opens its screen with a click sound;
// signed out, each leaves the screen at None and plays the error sound.
TEST(Menu, GameServicesScreensOpenOnlyForASignedInPlayer) {
    for (const int signIn : {1, 0}) {
        SCOPED_TRACE(signIn);
        MenuRun m([&](engine::Settings& s) {
            s.setInt(engine::LocalGameServices::kSignInSetting, signIn);
        });
        // Sign-in completes only after a delay, so the buttons are pressed once it has had time to
        // finish.
        m.loop->runFor(2.0, MenuRun::kDt);
        auto& services = m.engine->service<engine::LocalGameServices>();
        using Screen = engine::LocalGameServices::Screen;
        m.click("Main/Leaderboard Button");
        EXPECT_EQ(services.screen(), signIn ? Screen::Leaderboard : Screen::None);
        m.click("Main/Achievements Button");
        EXPECT_EQ(services.screen(), signIn ? Screen::Achievements : Screen::None);
        EXPECT_EQ(m.plays("Button Click"), signIn ? 2 : 0);
        EXPECT_EQ(m.plays("Error"), signIn ? 0 : 2);
    }
}

TEST(Menu, AChosenMusicFolderIsStoredListedAndTheHintGoes) {
    MenuRun m;
    EXPECT_TRUE(m.shown("Main/Music Button/MusicSuggestion")) << "no folder chosen yet";
    const auto folder = m.dir.path / "My Music";
    std::filesystem::create_directories(folder);
    // One byte will do, because the test checks that the file is listed and never plays it.
    std::ofstream(folder / "song.ogg") << "x";
    const auto track = AudioManager::instance->currentMusic;

    // A tap goes through the pointer and needs the button on screen, whereas click calls the
    // button directly.
    m.tap("Main/Music Button");
    EXPECT_EQ(m.plays("Button Click"), 1);
    ASSERT_TRUE(m.picker->isOpen());
    EXPECT_EQ(m.picker->title, "Select your music folder!");
    EXPECT_EQ(m.picker->confirm, "Select folder");
    // The fake runs the handler inside choose, so the results can be checked without stepping a
    // frame.
    m.picker->choose(folder.string());
    EXPECT_EQ(m.engine->settings().getString("ExternalMusicPath", "NotSet"), folder.string());
    EXPECT_EQ(AudioManager::instance->externalMusicList,
              std::vector<std::string>{(folder / "song.ogg").string()});
    EXPECT_FALSE(m.shown("Main/Music Button/MusicSuggestion"));
    EXPECT_EQ(m.plays("Path Selected"), 1);
    EXPECT_EQ(AudioManager::instance->currentMusic, track) << "the menu music goes on";

    // A later menu remembers the folder; an answer arriving after its menu is gone is
    // dropped.
    m.click("Main/Music Button");
    // The dialog is still open when the scene changes, so the handler it holds comes from the menu
    // that has just gone. The answer below reaches that handler and must leave the stored folder
    // alone.
    m.reenter();
    EXPECT_FALSE(m.shown("Main/Music Button/MusicSuggestion"));
    m.picker->choose("/elsewhere");
    EXPECT_EQ(m.engine->settings().getString("ExternalMusicPath", ""), folder.string());
}

TEST(Menu, PlayFliesTheCameraThenOpensTheSelectorAndALevelStartsTheRun) {
    MenuRun m;
    ASSERT_TRUE(game::DataManager::instance);
    // Level 2 is chosen further down, so it has to be unlocked first.
    game::DataManager::instance->playerData.unlockedLevel = 3;
    m.tap("Main/Play Button");
    EXPECT_EQ(cameraAnimator(*m.engine).currentState(), "Menu Play Clicked Animation");
    // The selector must still be hidden after 2.0 s and open by 2.15 s, which pins its opening to
    // the end of the camera's flight.
    m.loop->runFor(2.0, MenuRun::kDt);
    EXPECT_FALSE(m.shown("LevelSelector"));
    EXPECT_FALSE(m.shown("Main")) << "the buttons make way for the flight";
    m.loop->runFor(0.15, MenuRun::kDt);
    ASSERT_TRUE(m.shown("LevelSelector"));
    m.loop->step(1, MenuRun::kDt);
    EXPECT_EQ(m.at("LevelSelector/Scroll View/Viewport/Content").childCount(), 40u);

    m.tap("LevelSelector/CloseButton");
    EXPECT_FALSE(m.shown("LevelSelector"));
    EXPECT_EQ(cameraAnimator(*m.engine).currentState(), "Menu Play Clicked Animation Reverse");
    // The main buttons return only after the flight back, so closing the selector is given time
    // before they are checked.
    m.loop->runFor(1.5, MenuRun::kDt);
    EXPECT_TRUE(m.shown("Main"));

    m.click("Main/Play Button");
    m.loop->runFor(2.2, MenuRun::kDt);
    // Earlier presses have already been counted, so the level's click is measured against this
    // figure.
    const int clicks = m.plays("Button Click");
    const auto savePath = game::DataManager::instance->savePath();
    // Taken before the press, so the comparison afterwards shows that the file kept its old level
    // while the record in memory moved to 2.
    const auto savedBefore = game::PlayerDataFile::load(savePath).data.currentLevel;
    // Children count from zero, so child 1 is the entry for level 2.
    m.at("LevelSelector/Scroll View/Viewport/Content").child(1).get<engine::Button>()->click();
    EXPECT_EQ(m.plays("Button Click"), clicks + 1);
    EXPECT_EQ(game::DataManager::instance->playerData.currentLevel, 2);
    // In the menu the choice stays in memory: the press itself writes nothing.
    EXPECT_EQ(game::PlayerDataFile::load(savePath).data.currentLevel, savedBefore);
    // Half a second of frames lets the requested scene change happen before the scene is checked.
    m.loop->step(30, MenuRun::kDt);
    ASSERT_EQ(m.scene(), game::kGameScene);
    // The menu's managers carry the choice into the run.
    EXPECT_EQ(game::Game::instance->currentLevel.id, 2);
}

}  // namespace
