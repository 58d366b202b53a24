// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RunWorld.h"
#include "engine/core/EngineService.h"
#include "engine/ui/TextLabel.h"
#include "platform/Clipboard.h"
#include "progress/Assists.h"
#include "progress/DailyBoard.h"
#include "run/DailyResult.h"
#include "run/DailyRun.h"

using runtest::RunWorld;

namespace {

// Plays runs of one fixed day to their end and checks what the result screen shows, shares and
// writes to the board file. The playDay hook sets the challenge while the world is being prepared,
// endAt crashes the car and returns the result component, and text reads the labels below it. So
// endAt has to come before any look at the board or the share line. Each world has its own engine
// and data folder, and nothing passes between worlds unless a test copies it.
constexpr const char* kDay = "2026-12-24";

// Keeps what is copied, in place of the desktop's clipboard.
class KeptClipboard : public engine::EngineService, public engine::Clipboard {
public:
    explicit KeptClipboard(engine::Engine& engine) : engine::EngineService(engine) {}
    bool copy(std::string_view text) override {
        // Stores an owned string, as the view may not outlive the call.
        copied.emplace_back(text);
        return true;
    }
    std::vector<std::string> copied;
};

// Uses the preparation hook only for its timing: the engine can already be reached through
// DataManager, and the run has not started. The player's record is left alone, and false sets no
// challenge.
std::function<void(game::PlayerData&)> playDay(bool daily) {
    return [daily](game::PlayerData&) {
        engine::Engine& e = game::DataManager::instance->engine();
        if (daily) e.service<game::DailyRun>().challenge = game::DailyChallenge::forDate(kDay, 40);
    };
}

// Ends the run at `score` with `gems` and waits for the result screen.
game::DailyResult& endAt(RunWorld& w, int score, int gems) {
    // Score and gems have to be in place before the crash, which closes the run with them. The car
    // must hold no shield, or the crash would not end it.
    w.game().score = score;
    w.player().collectedGems = gems;
    w.crash();
    w.step(3);
    // The component belongs to the world's scene, so the reference is good only while w lives.
    return *w.find("Canvas")->find("LoseMenu/DailyBoard")->get<game::DailyResult>();
}

std::string text(RunWorld& w, const char* path) {
    return w.find("Canvas")
        ->find(std::string("LoseMenu/DailyBoard/Content/") + path)
        ->get<engine::TextLabel>()
        ->text();
}

TEST(DailyResult, TheResultScreenRecordsTheDayAndShowsTheBoardAndTheShareLine) {
    // Each world removes its data folder: the board is carried from one run to the next here.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("ruvelta-" + std::to_string(::getpid()) + "-carried-daily-board.json");
    std::filesystem::remove(file);
    {
        game::DailyBoard old(file, kDay);
        // Three days before kDay, so inside the seven-day window, and 500 beats both runs below:
        // the week's line stays on this entry in both rounds.
        old.record({"2026-12-21", 500, 9, 1});
        old.save();
    }
    for (int run = 0; run < 2; ++run) {
        RunWorld w(playDay(true));
        // Goes in once the world has made its folder and before the run ends, so that the result
        // is recorded on top of the carried board.
        std::filesystem::copy_file(file, w.dir.path / game::DailyResult::kBoardFile,
                                   std::filesystem::copy_options::overwrite_existing);
        game::DailyResult& result = endAt(w, run == 0 ? 120 : 80, 6);
        EXPECT_TRUE(w.find("Canvas")->find("LoseMenu/DailyBoard/Content")->activeSelf());
        // The second, lower run leaves the day's best as it was.
        EXPECT_EQ(text(w, "Today"), "TODAY  120   6 GEMS   0 STARS");
        EXPECT_EQ(text(w, "Week"), "7 DAYS  500  ON 2026-12-21");
        const int level = w.game().currentLevel.id;
        const int score = run == 0 ? 120 : 80;
        // The share line tells of the run just played: in the second round it carries 80 while the
        // board still shows 120.
        EXPECT_EQ(result.shareLine(), game::DailyChallenge::shareLine(
                                          game::DailyResult::kDefaultCheckKey, kDay, level, score));
        EXPECT_EQ(text(w, "ShareLine"), result.shareLine());
        // Asked for before the copy, so that it is there to receive the text. The engine is new in
        // each round, so exactly one entry is expected.
        auto& clipboard = w.engine->service<KeptClipboard>();
        result.CopyShareLine();
        EXPECT_EQ(clipboard.copied, std::vector<std::string>{result.shareLine()});
        // Has to happen before the closing brace destroys the world and its folder.
        std::filesystem::copy_file(w.dir.path / game::DailyResult::kBoardFile, file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(game::DailyBoard(file, kDay).best(kDay)->score, 120);
    std::filesystem::remove(file);
}

// The board is written only once the run's gems are in the saved record: a board result
// whose gems the balance lacks would tell of a payment that never reached the disk.
TEST(DailyResult, TheBoardFollowsTheSavedRecordAndNeverLeadsIt) {
    RunWorld w(playDay(true));
    // A folder where the save should go: every save of the record fails from here on.
    const std::filesystem::path save = w.dir.path / "playerData.dat";
    // A regular file of this name would stop create_directories. The inner folder keeps the
    // blocking one from being empty, so a plain remove cannot clear it away.
    std::filesystem::remove(save);
    std::filesystem::create_directories(save / "inside");
    endAt(w, 120, 6);
    EXPECT_FALSE(std::filesystem::exists(w.dir.path / game::DailyResult::kBoardFile));
    EXPECT_EQ(text(w, "Today"), "TODAY  120   6 GEMS   0 STARS") << "the run is still shown";
}

TEST(DailyResult, TheCheckKeyIsAStoredSetting) {
    RunWorld w(playDay(true));
    // Stored before the run ends, so the key is in place for the share line.
    w.engine->settings().setString(game::DailyResult::kCheckKeySetting, "our club");
    game::DailyResult& result = endAt(w, 42, 0);
    EXPECT_EQ(result.shareLine(),
              game::DailyChallenge::shareLine("our club", kDay, w.game().currentLevel.id, 42));
}

TEST(DailyResult, AnAssistedRunSaysSoOnTheBoardAndInTheShareLine) {
    RunWorld w(playDay(true), -1.0f, 1,
               [](engine::Settings& s) { game::Assists{0.8f, true}.store(s); });
    // The assist's shield would absorb the crash, and no result screen would come up.
    w.player().ActiveShields = 0;
    game::DailyResult& result = endAt(w, 120, 6);
    EXPECT_EQ(text(w, "Today"), "TODAY  120   6 GEMS   0 STARS   ASSISTED");
    // The fresh folder holds no older board, so today's run is also the week's best and brings its
    // mark along.
    EXPECT_EQ(text(w, "Week"), "7 DAYS  120  ON 2026-12-24  ASSISTED");
    EXPECT_EQ(result.shareLine(), game::DailyChallenge::shareLine(
                                      game::DailyResult::kDefaultCheckKey, kDay,
                                      w.game().currentLevel.id, 120, "assists 80% speed, shield"));
    // Reads the board back from disk, which shows that the mark was saved and not just displayed.
    EXPECT_TRUE(game::DailyBoard(w.dir.path / game::DailyResult::kBoardFile, kDay)
                    .best(kDay)
                    ->assisted);
}

TEST(DailyResult, ANormalRunShowsNoBoardAndWritesNone) {
    RunWorld w(playDay(false));
    game::DailyResult& result = endAt(w, 42, 3);
    // Shows that the run did end, so the checks below cannot pass merely because no result screen
    // came up.
    EXPECT_TRUE(w.find("Canvas")->find("LoseMenu")->activeSelf());
    EXPECT_FALSE(w.find("Canvas")->find("LoseMenu/DailyBoard/Content")->activeSelf());
    EXPECT_TRUE(result.shareLine().empty());
    EXPECT_FALSE(std::filesystem::exists(w.dir.path / game::DailyResult::kBoardFile));
}

}  // namespace
