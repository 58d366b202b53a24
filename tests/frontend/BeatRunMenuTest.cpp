// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "MenuFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/ui/TextLabel.h"
#include "frontend/BeatRunMenu.h"
#include "progress/BeatBoard.h"
#include "run/BeatRun.h"

namespace {

namespace fs = std::filesystem;

struct MusicFolder {
    fs::path path =
        fs::temp_directory_path() / ("ruvelta-beat-music-" + std::to_string(::getpid()));
    MusicFolder() { fs::create_directories(path); }
    ~MusicFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string text(engine::Object& row, const char* child) {
    engine::Object* o = row.find(child);
    auto* label = o ? o->get<engine::TextLabel>() : nullptr;
    return label ? label->text() : "";
}

// Frames until `done`, a bounded time of the clock: the analysis runs on a worker.
template <class Done>
bool until(MenuRun& run, Done done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) return false;
        run.loop->step(1, MenuRun::kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::size_t indexOf(const game::BeatRunMenu& menu, const std::string& title) {
    for (std::size_t i = 0; i < menu.tracks().size(); ++i)
        if (menu.tracks()[i].title == title) return i;
    ADD_FAILURE() << title << " is not listed";
    return 0;
}

}  // namespace

// BEAT RUN lists the built-in tracks and the player's own; a file that does not decode and
// one with no beat say so and leave the list open; a good track starts its run at the chosen
// difficulty, with its best run shown; the menu ends the Beat Run again.
TEST(BeatRunMenu, ListsTracksSaysWhyOneCannotBePlayedAndStartsAGoodOne) {
    // Beside the data folder, not in it.
    const MusicFolder music;
    std::ofstream(music.path / "broken.ogg", std::ios::binary) << "OggS not really a track";
    engine::AudioClip silence;
    silence.samples.assign(48000 * 2 * 6, 0.0f);
    ASSERT_EQ(engine::AudioEncoder::encodeFile(silence, music.path / "quiet.ogg"), "");
    MenuRun run(
        [&](engine::Settings& s) { s.setString("ExternalMusicPath", music.path.string()); });
    run.tap("Main/Beat Run Button");
    ASSERT_TRUE(run.shown("BeatRun"));
    auto& menu = *run.at("Main/Beat Run Button").get<game::BeatRunMenu>();
    ASSERT_EQ(menu.tracks().size(), 8u);
    EXPECT_EQ(menu.tracks().front().title, "Afterburner");
    const auto& status = *run.at("BeatRun/Status").get<engine::TextLabel>();

    menu.pick(indexOf(menu, "broken"));
    ASSERT_TRUE(until(run, [&] { return !menu.analysing(); }));
    EXPECT_NE(status.text().find("broken would not play"), std::string::npos) << status.text();
    menu.pick(indexOf(menu, "quiet"));
    ASSERT_TRUE(until(run, [&] { return !menu.analysing(); }));
    EXPECT_NE(status.text().find("quiet has no beat it can follow"), std::string::npos)
        << status.text();
    EXPECT_EQ(run.scene(), game::kMenuScene);

    // A best run of the track, at the difficulty chosen next, shows in its row once keyed.
    const std::size_t neon = indexOf(menu, "Neon Skyline");
    const std::string key = game::BeatBoard::trackKey(menu.tracks()[neon].path);
    {
        game::BeatBoard board(run.dir.path / game::BeatBoard::kFile);
        ASSERT_TRUE(board.record(key, "Hard", {321, 2, "2026-12-24"}));
        ASSERT_TRUE(board.save());
    }
    run.tap("BeatRun/Scroll View/Viewport/Content");
    run.tap("BeatRun/HARD Button");
    EXPECT_EQ(run.reread().getInt(game::BeatRunMenu::kDifficultySetting), 2);
    run.click("Main/Beat Run Button");
    ASSERT_TRUE(until(run, [&] { return menu.tracks().back().key.size() > 1; }));
    EXPECT_EQ(text(*menu.tracks()[neon].row, "Best"), "BEST 321");

    menu.pick(neon);
    ASSERT_TRUE(until(run, [&] { return run.scene() == game::kGameScene; }));
    const game::BeatRun::Song* song = game::BeatRun::active(*run.engine);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->title, "Neon Skyline");
    EXPECT_EQ(song->difficulty, game::BeatRoad::Difficulty::Hard);
    EXPECT_EQ(song->key, key);
    EXPECT_TRUE(song->map.hasBeat());
    run.reenter();
    ASSERT_EQ(run.scene(), game::kMenuScene);
    EXPECT_EQ(game::BeatRun::active(*run.engine), nullptr);
}
