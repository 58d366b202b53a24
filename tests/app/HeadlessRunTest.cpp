// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Autopilot.h"
#include "app/HeadlessRun.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "music/PlayerMusic.h"
#include "platform/TempDataDir.h"
#include "progress/PlayerDataFile.h"
#include "progress/SaveCommand.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

// Checks the JSON lines that headless runs print, one per run: that they replay for a seed, stop
// where they should, and carry the right fields. The tests share shortRuns for options and
// runLines, which plays in process and hands back the parsed lines. Saved state reaches a run
// through its data folder, so a test that needs a record or settings writes them there first, and
// runs to be compared get separate folders. Two tests go another way: one steps an engine by hand
// and compares hashes of the final scene, the last starts the built binary through a shell.
game::HeadlessRun::Options shortRuns(int runs) {
    game::HeadlessRun::Options options;
    options.seconds = 3.0;
    options.runs = runs;
    options.seed = 11;
    options.quality = 1.0f;
    return options;
}

// Gives one parsed object per printed line, in run order. The folder outlives the call, so
// whatever a run leaves in it would be there for a second call with the same path. Text that is
// not JSON makes parse throw, which fails the calling test.
std::vector<nlohmann::json> runLines(const std::filesystem::path& dataDir,
                                     const game::HeadlessRun::Options& options) {
    engine::EngineConfig config;
    config.folders.dataDir = dataDir;
    // The seed goes in twice, to the engine's configuration here and to the run through the
    // options; both must agree for a replay.
    config.seed = options.seed;
    std::ostringstream out;
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed run is only
    // recorded here; the callers' size checks or at(0) stop the test when lines are missing.
    EXPECT_EQ(game::HeadlessRun(config, options).run(out), 0);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<nlohmann::json> runLines(const std::filesystem::path& dataDir, int runs) {
    return runLines(dataDir, shortRuns(runs));
}

// Two runs per call make the comparison cover the restart as well as the first start.
TEST(HeadlessRun, TheSameSeedGivesTheSameLinesApartFromRealTime) {
    TempDataDir dir;
    std::vector<nlohmann::json> first = runLines(dir.path / "a", 2);
    std::vector<nlohmann::json> second = runLines(dir.path / "b", 2);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // Only the presence of the keys is checked, and only on the first line; the values are covered
    // by the comparison further down.
    for (const char* key :
         {"level",       "seed",    "score",         "gems",         "hits",         "completed",
          "ended",       "stars",   "frames",        "game_seconds", "real_seconds", "max_combo",
          "near_misses", "boosts",  "strong_boosts", "beats",        "track",        "upgrades",
          "car",         "spawned", "sounds"})
        EXPECT_TRUE(first[0].contains(key)) << key;
    for (const char* kind : {"lane_waves", "special", "obstacle_waves", "powerups", "gem_rows",
                             "boosters", "jump_pads"})
        EXPECT_TRUE(first[0]["spawned"].contains(kind)) << kind;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_GT(first[i]["frames"].get<int>(), 0);
        // A run stops at its bound or at its end, never long after.
        EXPECT_LE(first[i]["game_seconds"].get<double>(), 3.1);
        // A run that was hit may end before three seconds, so a short time is accepted only
        // together with "ended".
        EXPECT_TRUE(first[i]["ended"].get<bool>() || first[i]["game_seconds"].get<double>() >= 3.0);
        // Wall-clock time is the one field that may differ between two equal runs.
        first[i].erase("real_seconds");
        second[i].erase("real_seconds");
        // Comparing the text is stricter than comparing the objects, which hold 1 and 1.0 to be
        // equal. The key order is not tested: this json type sorts its keys.
        EXPECT_EQ(first[i].dump(), second[i].dump());
    }
}

// The autopilot's lines carry no driver, so they read as they always have; a person-like
// driver is named, and its aim error replays with the seed.
TEST(HeadlessRun, OnlyAPersonLikeDriverIsNamedAndItReplaysForASeed) {
    TempDataDir dir;
    EXPECT_FALSE(runLines(dir.path / "auto", 1).at(0).contains("driver"));
    game::HeadlessRun::Options human = shortRuns(1);
    human.seconds = 6.0;
    // Setting a reaction is what selects the person-like driver; shortRuns leaves it alone, which
    // is why the line above has no driver.
    human.reaction = 0.25;
    std::vector<nlohmann::json> first = runLines(dir.path / "a", human);
    std::vector<nlohmann::json> second = runLines(dir.path / "b", human);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]["driver"], "human:0.25");
    first[0].erase("real_seconds");
    second[0].erase("real_seconds");
    EXPECT_EQ(first[0].dump(), second[0].dump());
}

// Played until completion, a run stops at the winning score; one that cannot get there
// stops at its bound.
TEST(HeadlessRun, PlayedUntilCompleteARunStopsAtTheWinningScore) {
    TempDataDir dir;
    game::HeadlessRun::Options options = shortRuns(1);
    options.level = 1;
    options.untilComplete = true;
    // Without a time bound the winning score has to stop the run. The command line refuses this
    // value, so it can only be set through the options.
    options.seconds = std::numeric_limits<double>::infinity();
    const nlohmann::json done = runLines(dir.path / "done", options).at(0);
    EXPECT_TRUE(done["completed"].get<bool>()) << done.dump();
    // Level 1 is won at 100 points, one each 0.33 s of game time.
    EXPECT_EQ(done["score"], 100);
    // 100 points at 0.33 s each make 33.0 s; the half second of slack is worth about one and a
    // half points.
    EXPECT_NEAR(done["game_seconds"].get<double>(), 33.0, 0.5);
    // Two seconds are enough for about 6 of the 100 points, so with untilComplete still on it must
    // be the bound that stops this run.
    options.seconds = 2.0;
    const nlohmann::json bounded = runLines(dir.path / "bounded", options).at(0);
    EXPECT_FALSE(bounded["completed"].get<bool>());
    EXPECT_LE(bounded["game_seconds"].get<double>(), 2.1);
}

// The newest field comes last, so readers that split the line by position keep working.
TEST(HeadlessRun, TheLineEndsWithTheFramesThatLostTheView) {
    TempDataDir dir;
    engine::EngineConfig config;
    config.folders.dataDir = dir.path;
    game::HeadlessRun::Options options;
    options.seconds = 2.0;
    std::ostringstream out;
    ASSERT_EQ(game::HeadlessRun(config, options).run(out), 0);
    // ordered_json keeps the keys as printed; the plain type would sort them and say nothing about
    // which came last. Parsing the whole output at once also fails if a second line follows.
    const auto line = nlohmann::ordered_json::parse(out.str());
    // Stepping back from the end of an empty object is undefined, so this has to stop the test
    // first.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(std::prev(line.end()).key(), "lost_view_frames");
    EXPECT_EQ(line["lost_view_frames"], 0);
}

// A record written by `save write` starts the run with its upgrades and car, and the line
// names them; an unknown car is driven as the first one.
TEST(HeadlessRun, TheLineNamesTheOwnedUpgradesAndTheCarDriven) {
    TempDataDir dir;
    std::ostringstream out, err;
    // Each row is the record to write, the upgrades expected as text, and the car expected. The
    // first gives ["DoubleShield","Cannon"] and Hauler; the second owns nothing and falls back to
    // Default Car.
    for (const auto& [record, upgrades, car] :
         {std::tuple{R"({"Gems":7,"DoubleShield":true,"Cannon":true,"selectedCar":"Hauler"})",
                     R"(["DoubleShield","Cannon"])", "Hauler"},
          std::tuple{R"({"selectedCar":"No Such Car"})", "[]", "Default Car"}}) {
        // The expected car doubles as the folder name, so the rows never share a record.
        const auto folder = dir.path / car;
        std::filesystem::create_directories(folder);
        ASSERT_EQ(
            game::runSaveCommand({"write", (folder / "playerData.dat").string(), record}, out, err),
            0)
            << err.str();
        const std::vector<nlohmann::json> lines = runLines(folder, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["upgrades"].dump(), upgrades);
        EXPECT_EQ(lines[0]["car"], car);
    }
}

// The assists come from the stored settings, as in a window; the line names them only when
// one is on, and a slower clock takes more frames for the same game seconds.
TEST(HeadlessRun, TheLineNamesTheAssistsOnlyWhenOneIsOn) {
    TempDataDir dir;
    struct Case {
        const char* folder;
        float speed;
        int shield;
        const char* assists;
    };
    // Filled by the "none" case, which must stay first: left at zero, the frame comparison below
    // would pass for any run.
    std::uint64_t fullSpeedFrames = 0;
    for (const Case& c : {Case{"none", 1.0f, 0, nullptr},
                          Case{"both", 0.8f, 1, R"({"shield":true,"speed":0.8})"},
                          Case{"shield", 1.0f, 1, R"({"shield":true,"speed":1.0})"}}) {
        SCOPED_TRACE(c.folder);
        const auto folder = dir.path / c.folder;
        std::filesystem::create_directories(folder);
        engine::Settings stored(folder / "settings.json");
        stored.setFloat("AssistSpeed", c.speed);
        stored.setInt("AssistShield", c.shield);
        // The run reads the settings from disk, so they must be saved before it starts.
        ASSERT_TRUE(stored.save());
        const std::vector<nlohmann::json> lines = runLines(folder, 1);
        ASSERT_EQ(lines.size(), 1u);
        if (!c.assists) {
            EXPECT_FALSE(lines[0].contains("assists"));
            fullSpeedFrames = lines[0]["frames"].get<std::uint64_t>();
            continue;
        }
        // As text, the speed must come out as 0.8 and not as the longer decimal that the float
        // 0.8f turns into when widened to a double.
        EXPECT_EQ(lines[0]["assists"].dump(), c.assists);
        // Each frame advances the game 0.8 times as far, so three game seconds need 3 / 0.8 = 3.75
        // s of frames, a quarter more, as long as neither run ends early.
        if (c.speed < 1.0f) {
            EXPECT_GT(lines[0]["frames"].get<std::uint64_t>(), fullSpeedFrames);
        }
    }
}

// Every object's name, activity and position, bit for bit.
std::uint64_t sceneHash(const engine::Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    // XOR, then multiply, wrapping at 64 bits: the result depends on the order of the values, so
    // two objects changing places shows too.
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    std::vector<const engine::Object*> todo;
    engine::Scene* scene = engine.activeScene();
    for (std::size_t i = 0; i < scene->rootCount(); ++i) todo.push_back(&scene->root(i));
    // An explicit stack instead of recursion. It visits the last child first, which does not
    // matter as long as both scenes are walked alike.
    while (!todo.empty()) {
        const engine::Object* o = todo.back();
        todo.pop_back();
        for (char c : o->name()) mix(static_cast<unsigned char>(c));
        mix(o->activeSelf());
        const glm::vec3 p = o->position();
        // The raw bits catch the smallest drift, and tell 0.0 from -0.0.
        for (int i = 0; i < 3; ++i) mix(std::bit_cast<std::uint32_t>(p[i]));
        for (std::size_t i = 0; i < o->childCount(); ++i) todo.push_back(&o->child(i));
    }
    return h;
}

// Plays 240 autopilot frames on a new engine. The scenes must be registered before one is loaded,
// and the pilot decides before each step, from the scene as the previous step left it.
std::uint64_t autopilotRunHash(const std::filesystem::path& dataDir) {
    engine::EngineConfig config;
    config.folders.dataDir = dataDir;
    config.seed = 5;
    engine::Engine engine(config);
    game::registerScenes(engine);
    engine.loadSceneNow(2);
    engine::HeadlessLoop loop(engine);
    game::Autopilot pilot(engine);
    for (int frame = 0; frame < 240; ++frame) {
        const game::Autopilot::Pointer p = pilot.decide();
        p.held ? loop.hold(p.position) : loop.release();
        loop.step(1);
    }
    // The score is folded in so that two runs with equal scenes but different scores still differ.
    return sceneHash(engine) ^ static_cast<std::uint64_t>(game::Game::instance->score);
}

// Both engines live in one process, one after the other, so state left behind by the first would
// show up as a different hash.
TEST(HeadlessRun, AnAutopilotRunEndsInTheSameSceneTwice) {
    TempDataDir dir;
    EXPECT_EQ(autopilotRunHash(dir.path / "a"), autopilotRunHash(dir.path / "b"));
}

// File and folder names are bytes: a music folder and a track whose names are not UTF-8
// are stored by --music-dir, played, printed with replacement marks, and the run's record
// is saved at the restart as always.
TEST(HeadlessRun, NamesThatAreNotUtf8NeitherStopTheRunNorItsSave) {
    TempDataDir dir;
    // The bytes 0xff and 0xfe never occur in UTF-8.
    const std::filesystem::path music = dir.path / "M\xff\xfe";
    std::filesystem::create_directories(music);
    // The hex escape ends at the "r", which is no hex digit, so the name is "t", the byte 0xfe,
    // then "rack.ogg".
    musictest::playerTrack(music, "t\xferack.ogg", 3.0);
    const std::filesystem::path data = dir.path / "data";
    // Single quotes take the odd bytes through the shell unchanged. Two runs are asked for because
    // the record is saved at the restart between them.
    const std::string command = std::string(RUVELTA_BIN_DIR) +
                                "/ruvelta --headless --autoplay --seconds 3 --runs 2 --data-dir '" +
                                data.string() + "' --music-dir '" + music.string() +
                                "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ASSERT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << out;
    std::istringstream in(out);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // The bytes ef bf bd are U+FFFD, the replacement character, standing in for the single bad
    // byte.
    EXPECT_EQ(lines[0]["track"], "t\xef\xbf\xbdrack");
    // Unlike the printed line, the stored setting must keep the original bytes, or the folder
    // could not be found again.
    EXPECT_EQ(engine::Settings(data / "settings.json").getString("ExternalMusicPath"),
              music.string());
    EXPECT_EQ(game::PlayerDataFile::load(data / "playerData.dat").status,
              game::PlayerDataFile::Status::Loaded);
}

}  // namespace
