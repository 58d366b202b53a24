// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Files.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"

namespace {

// Starts the built game as a child process and judges it by what a shell sees: exit status,
// standard output and standard error. The helper ruvelta runs one command line and collects the
// three in this struct; the tests then parse the output as JSON or look for a phrase in the
// errors. Files put into the temporary folder beforehand, such as a broken save, a held lock or a
// lone copy of the binary, set up each condition. A status of -1 means the command could not be
// started, since an exited process gives 0 to 255.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// The game binary (the build's own unless given) with `options`; stdout and stderr apart.
Ran ruvelta(const TempDataDir& dir, const std::string& options,
            const std::filesystem::path& game = RUVELTA_BIN_DIR "/ruvelta") {
    // popen hands back a single stream, so stderr goes through a file. Each call overwrites it,
    // which is why its text is copied into the result.
    const std::string errFile = (dir.path / "stderr.txt").string();
    // The program and the error file are quoted here, but the options are pasted in as they are:
    // callers quote their own paths and song names.
    const std::string command = "'" + game.string() + "' " + options + " 2>'" + errFile + "'";
    Ran ran;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) ran.out += buffer;
    // pclose waits for the game to exit, so it must come before the error file is read, or the
    // last lines could be missing.
    ran.status = WEXITSTATUS(::pclose(pipe));
    // An unreadable error file counts as no errors printed.
    ran.err = engine::files::readText(errFile).value_or("");
    return ran;
}

// A bad value exits 2 with one line naming the option, before anything runs.
TEST(Launcher, OptionsOutsideWhatTheyAcceptExitTwoWithOneLine) {
    // The options to try, and the option name that the error line must contain.
    struct Row {
        const char* options;
        const char* named;
    };
    // Many rows sit just past an edge: level 41 follows the last level, 18446744073709551616 is
    // 2^64 and no longer fits 64 bits, 2.5 is above the longest reaction, 1e39 is beyond a float.
    // Others are well formed but in the wrong company: a date without --daily, a difficulty
    // without --beat, or a song that plays by itself but not beside --level or --daily.
    const Row rows[] = {
        {"--seconds inf", "--seconds"},
        {"--seconds nan", "--seconds"},
        {"--seconds 0", "--seconds"},
        {"--seconds -3", "--seconds"},
        {"--seconds 1e39", "--seconds"},
        {"--seconds soon", "--seconds"},
        {"--level 0", "--level"},
        {"--level 41", "--level"},
        {"--level -2", "--level"},
        {"--level 99999999999", "--level"},
        {"--seed -1", "--seed"},
        {"--seed 18446744073709551616", "--seed"},
        {"--seed 1.5", "--seed"},
        {"--runs 0", "--runs"},
        {"--runs -1", "--runs"},
        {"--no-such-option", "--no-such-option"},
        {"--daily --date 2026-02-30", "--date"},
        {"--daily --date 24.12.2026", "--date"},
        {"--date 2026-12-24", "--date"},
        {"--driver robot", "--driver"},
        {"--driver humanoid", "--driver"},
        {"--driver human:", "--driver"},
        {"--driver human:fast", "--driver"},
        {"--driver human:-0.1", "--driver"},
        {"--driver human:2.5", "--driver"},
        {"--driver human:nan", "--driver"},
        {"--driver human:0.25s", "--driver"},
        {"--difficulty insane", "--difficulty"},
        {"--difficulty hard", "--difficulty"},
        {"--beat 'No Such Song'", "--beat"},
        {"--beat 'Neon Skyline' --level 3", "--beat"},
        {"--beat 'Neon Skyline' --daily", "--beat"},
    };
    TempDataDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        // The row's options come last, after a prefix that is valid without them, so a refusal can
        // only be due to the row.
        const Ran ran = ruvelta(dir, std::string("--headless --autoplay --data-dir '") +
                                         (dir.path / "data").string() + "' " + row.options);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_NE(ran.err.find(row.named), std::string::npos) << ran.err;
        // All rows share this folder, so a save made by one of them would fail the later rows as
        // well.
        EXPECT_FALSE(engine::files::exists(dir.path / "data" / "playerData.dat"))
            << "nothing is saved";
    }
    // Options that only mean something beside another one.
    for (const auto& [options, named] : {std::pair{"--driver human", "--driver"},
                                         {"--until-complete --autoplay", "--until-complete"}}) {
        SCOPED_TRACE(options);
        // The usual --headless --autoplay prefix is left out, since its absence is what makes
        // these rows wrong; the second has --autoplay but still lacks --headless.
        const Ran ran = ruvelta(
            dir, std::string(options) + " --data-dir '" + (dir.path / "data").string() + "'");
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_NE(ran.err.find(named), std::string::npos) << ran.err;
    }
    // The accepted side of the edges above: levels 1 and 40, the seed 2^64 - 1, reactions of 0 and
    // 2. These runs may save, so they come after the checks that nothing was saved.
    for (const char* options : {"--level 40 --seed 18446744073709551615", "--level 1 --runs 1",
                                "--driver human:0", "--driver human:2 --until-complete"}) {
        SCOPED_TRACE(options);
        const Ran ran =
            ruvelta(dir, std::string("--headless --autoplay --seconds 0.1 ") + "--data-dir '" +
                             (dir.path / "data").string() + "' " + options);
        EXPECT_EQ(ran.status, 0) << ran.err;
    }
}

// Naming the autopilot is the same as naming no driver: the same line, with no driver in it.
// A Beat Run from the command line: its line names the song and carries the beat; a track
// that does not decode or has no beat exits 1 with one line saying so.
TEST(Launcher, ABeatRunPlaysItsSongOrSaysWhyNot) {
    TempDataDir dir;
    const std::string data = " --data-dir '" + (dir.path / "data").string() + "'";
    // The song is given in lower case and reported as "Neon Skyline", so the lookup ignores case.
    const Ran ran = ruvelta(
        dir, "--headless --autoplay --beat 'neon skyline' --difficulty easy --seconds 25" + data);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const nlohmann::json line = nlohmann::json::parse(ran.out);
    EXPECT_EQ(line["track"], "Neon Skyline");
    const nlohmann::json& beat = line["beat"];
    EXPECT_NEAR(beat["bpm"].get<double>(), 112.0, 1.0);
    // The count covers more than the part driven: 25 s at 112 beats a minute is only about 47
    // beats, while 200 beats take some 107 s.
    EXPECT_GT(beat["beats"].get<int>(), 200);
    EXPECT_GT(beat["waves"].get<int>(), 10);
    EXPECT_GE(beat["on_beat"].get<double>(), 0.98);
    EXPECT_EQ(beat["difficulty"], "Easy");
    EXPECT_TRUE(engine::files::exists(dir.path / "data" / "beatmaps"));

    // It begins with the Ogg capture pattern, but no valid page follows, so looking at the first
    // four bytes is not enough to reject it. The temporary stream closes at the end of the
    // statement, so the text is on disk before the game starts.
    std::ofstream(dir.path / "broken.ogg", std::ios::binary) << "OggS not really a track";
    engine::AudioClip quiet;
    // All-zero samples make a file that decodes properly, so it gets past the decoder and fails
    // for its missing beat instead.
    quiet.samples.assign(48000 * 2 * 4, 0.0f);
    ASSERT_EQ(engine::AudioEncoder::encodeFile(quiet, dir.path / "quiet.ogg"), "");
    for (const auto& [file, said] :
         {std::pair{"broken.ogg", "cannot play"}, {"quiet.ogg", "has no beat it can follow"}}) {
        SCOPED_TRACE(file);
        const Ran bad = ruvelta(
            dir, "--headless --autoplay --beat '" + (dir.path / file).string() + "'" + data);
        // Status 1 sets a song that fails apart from an option that is refused, which exits 2.
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err.find(said), std::string::npos) << bad.err;
    }
}

// The two runs differ only in whether the driver is named. Level and seed are fixed, and each run
// has a folder of its own so that the first cannot hand its save to the second.
TEST(Launcher, TheAutopilotNamedOrNotDrivesTheSameRun) {
    TempDataDir dir;
    std::vector<nlohmann::json> lines;
    for (const char* driver : {"", "--driver autopilot"}) {
        const Ran ran =
            ruvelta(dir, std::string("--headless --autoplay --seconds 4 --level 9 ") +
                             "--seed 3 --data-dir '" +
                             (dir.path / (*driver ? "named" : "plain")).string() + "' " + driver);
        ASSERT_EQ(ran.status, 0) << ran.err;
        lines.push_back(nlohmann::json::parse(ran.out));
        lines.back().erase("real_seconds");
    }
    EXPECT_FALSE(lines[0].contains("driver"));
    // Together with the check above, equal text also proves that the named autopilot leaves
    // "driver" out of its line.
    EXPECT_EQ(lines[0].dump(), lines[1].dump());
}

// The level reaches the run through the live record, whether the save can be read and the
// data folder written or not.
TEST(Launcher, TheLevelOptionIsPlayedWhateverTheDiskDoes) {
    TempDataDir dir;
    { std::ofstream(dir.path / "blocker") << "x"; }
    std::filesystem::create_directories(dir.path / "junk");
    { std::ofstream(dir.path / "junk" / "playerData.dat") << "not a save"; }
    std::filesystem::create_directories(dir.path / "fifo");
    // Opening a FIFO for reading normally blocks until someone writes, so a game that simply
    // opened its save here would hang and the test with it.
    makeHostile(dir.path / "fifo" / "playerData.dat", Hostile::Fifo);
    // In order: a folder that cannot be made because its parent is a plain file, a save that is
    // not one, a save that is a FIFO, and a folder that does not exist yet.
    for (const char* data : {"blocker/data", "junk", "fifo", "fresh"}) {
        SCOPED_TRACE(data);
        const Ran ran = ruvelta(dir, "--headless --autoplay --seconds 0.5 --level 7 --data-dir '" +
                                         (dir.path / data).string() + "'");
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(nlohmann::json::parse(ran.out)["level"], 7) << ran.out;
    }
    // The unreadable save is kept as exactly one copy beside the original name, not thrown away.
    EXPECT_EQ(asideCopies(dir.path / "junk" / "playerData.dat").size(), 1u);
}

// A second game on a held data folder says who holds it and leaves before touching a file;
// a headless run on a folder of its own plays on.
TEST(Launcher, ASecondGameOnAHeldDataFolderExitsWithItsOwnStatus) {
    TempDataDir dir;
    const std::filesystem::path data = dir.path / "data";
    // The test process itself holds the lock until the end of the test, which is why the message
    // must name its own process id.
    const engine::DataFolderLock game(data);
    ASSERT_EQ(game.state(), engine::DataFolderLock::State::Held);
    const std::string held = " --data-dir '" + data.string() + "'";
    // One row for each way in: a headless run, a picture, a window, and --music-dir, which stores
    // a setting and so must be refused before it writes.
    for (const std::string& options :
         {"--headless --autoplay --seconds 0.5 --level 2" + held,
          "--screenshot '" + (dir.path / "shot.png").string() + "' --frames 1" + held,
          "--size 300x200" + held, "--headless --autoplay --music-dir /tmp" + held}) {
        SCOPED_TRACE(options);
        const Ran ran = ruvelta(dir, options);
        EXPECT_EQ(ran.status, engine::DataFolderLock::kInUseExitStatus);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_NE(ran.err.find("in use by process " + std::to_string(::getpid())),
                  std::string::npos)
            << ran.err;
    }
    // The lock file is the only thing allowed in the folder, so even a settings file would fail
    // this.
    EXPECT_EQ(folderNames(data), std::vector<std::string>{engine::DataFolderLock::kFile})
        << "nothing was saved into the held folder";
    EXPECT_FALSE(engine::files::exists(dir.path / "shot.png"));
    // The lock on the other folder is still held here, which shows that it binds one folder and
    // not the whole machine.
    const Ran own = ruvelta(dir, "--headless --autoplay --seconds 0.5 --data-dir '" +
                                     (dir.path / "own").string() + "'");
    EXPECT_EQ(own.status, 0) << own.err;
}

// A picture or a headless run without --data-dir plays on a folder of its own: the player's
// data folder is never made or touched.
TEST(Launcher, RunsWithoutADataFolderLeaveThePlayersOwnAlone) {
    TempDataDir dir;
    const std::filesystem::path home = dir.path / "home";
    // XDG_DATA_HOME moves the default data folder into the temporary one, so the test can look for
    // it without touching the real one. The variable has to stand before the program, so the
    // game's path is part of the options and env is what gets started.
    const std::string game =
        std::string("XDG_DATA_HOME='") + home.string() + "' '" + RUVELTA_BIN_DIR + "/ruvelta' ";
    const std::string shot = (dir.path / "menu.png").string();
    std::filesystem::create_directories(dir.path / "songs");
    for (const std::string& options :
         {std::string("--headless --autoplay --seconds 0.5 --level 2"),
          "--screenshot '" + shot + "' --frames 3 --scene 1 --size 90x160 --music-dir '" +
              (dir.path / "songs").string() + "'"}) {
        SCOPED_TRACE(options);
        const Ran ran = ruvelta(dir, game + options, "env");
        // A machine without offscreen GL cannot take the picture. Skipping leaves the test at
        // once, so the final check for the image is not reached.
        if (ran.err.find("cannot render offscreen") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL: " << ran.err;
        EXPECT_EQ(ran.status, 0) << ran.err;
        // Checked after each run, including the one with --music-dir, whose stored setting must
        // not land here either.
        EXPECT_FALSE(std::filesystem::exists(home / "ruvelta")) << ran.err;
    }
    // Proves that the second command really drew its picture and did not just exit with 0.
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// A game whose codec module is missing plays its runs in silence, saying why once.
TEST(Launcher, AGameWithoutItsCodecModulePlaysSilently) {
    TempDataDir dir;
    const std::filesystem::path game = dir.path / "bin" / "ruvelta";
    std::filesystem::create_directories(game.parent_path());
    // Only the executable is copied, so the codec module is not in the folder next to it.
    std::filesystem::copy_file(RUVELTA_BIN_DIR "/ruvelta", game);
    const Ran ran = ruvelta(dir,
                            "--headless --autoplay --seconds 5 --level 3 --data-dir '" +
                                (dir.path / "data").string() + "'",
                            game);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(nlohmann::json::parse(ran.out)["level"], 3) << ran.out;
    const std::string said = "cannot load the audio codecs";
    const auto at = ran.err.find(said);
    ASSERT_NE(at, std::string::npos) << ran.err;
    // Searching on from one character past the first match finds any repeat of the message.
    EXPECT_EQ(ran.err.find(said, at + 1), std::string::npos) << ran.err;
}

// The first line of a run's log names the version, the GL renderer, the audio output and
// both folders, each line after the seconds since the start; what a headless run or a
// picture lacks says so.
TEST(Launcher, ARunsFirstLogLineNamesWhatABugReportNeeds) {
    TempDataDir dir;
    const std::string data = (dir.path / "data").string();
    const std::string shot = (dir.path / "shot.png").string();
    // Matches a stamp such as "[   0.012] ": optional padding, seconds with three decimals, then a
    // space.
    const std::string stamp = R"(\[ *[0-9]+\.[0-9]{3}\] )";
    struct Row {
        std::string options;
        std::string gl;
        std::string audio;
    };
    // The GL and audio fields are patterns, hence the escaped parentheses. For the picture the GL
    // text must contain something like "4.6", and since it may hold no semicolon it cannot swallow
    // the field after it.
    for (const Row& row : {Row{"--headless --autoplay --seconds 0.5 --level 2",
                               R"(none \(headless\))", R"(none \(headless\))"},
                           Row{"--screenshot '" + shot + "' --frames 2 --size 90x160",
                               R"([^;]*[0-9]\.[0-9][^;]*)", R"(none \(offscreen\))"}}) {
        SCOPED_TRACE(row.options);
        const Ran ran = ruvelta(dir, row.options + " --data-dir '" + data + "'");
        if (ran.err.find("cannot render offscreen") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL: " << ran.err;
        ASSERT_EQ(ran.status, 0) << ran.err;
        const std::string first = ran.err.substr(0, ran.err.find('\n'));
        // regex_match has to cover the whole line, so a missing, extra or reordered field fails,
        // not just a wrong value.
        EXPECT_TRUE(std::regex_match(
            first,
            std::regex(stamp + "ruvelta [0-9]+\\.[0-9]+\\.[0-9]+; GL: " + row.gl +
                       "; audio: " + row.audio + "; data folder: " + data + "; asset folder: /.+")))
            << first;
        EXPECT_EQ(first.find("unknown"), std::string::npos) << first;
        std::istringstream lines(ran.err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(std::regex_search(line, std::regex("^" + stamp))) << line;
    }
}

}  // namespace
