// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "platform/AnalyticsService.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalAnalytics.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the analytics service against a temporary data folder and checks what ends up in
// analytics.jsonl. Each test builds an engine on that folder, sends events through
// AnalyticsService::of() and reads the log back from disk; a second engine on the same folder
// stands for a restart. Files or obstacles that should already be there are put in place before
// the engine exists. This helper parses the log line by line: a missing file gives an empty list,
// while a line that is not whole JSON throws and fails the test.
std::vector<nlohmann::json> readLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(files::readText(file).value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(LocalAnalytics, AppendsOneJsonLinePerEventAcrossARestart) {
    TempDataDir dir;
    {
        // This engine is destroyed at the end of the block, so the one after it has to append to
        // an existing log instead of starting a new one.
        Engine engine(dir.config());
        AnalyticsService& analytics = AnalyticsService::of(engine);
        EXPECT_NE(dynamic_cast<LocalAnalytics*>(&analytics), nullptr);
        analytics.sendEvent("level_start", {{"level_index", std::int64_t{3}}});
    }
    Engine engine(dir.config());
    AnalyticsService::of(engine).sendEvent(
        "mixed", {{"n", 1.5}, {"b", true}, {"s", std::string("caf\xc3\xa9")}});
    auto lines = readLines(dir.path / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "level_start");
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json({{"level_index", 3}}));
    // A UTC time to the second, such as 2026-01-01T00:00:00Z, is 20 characters long.
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 20u);
    EXPECT_EQ(lines[0]["time"].get<std::string>().back(), 'Z');
    EXPECT_EQ(lines[1]["parameters"], nlohmann::json({{"n", 1.5}, {"b", true}, {"s", "café"}}));
}

// A last line cut short (a full disk) stays one broken line; the next event starts anew.
TEST(LocalAnalytics, AnEventAfterACutLineStandsOnItsOwnLine) {
    TempDataDir dir;
    const fs::path file = dir.path / "analytics.jsonl";
    { std::ofstream(file) << R"({"name":"level_start","parame)"; }
    Engine engine(dir.config());
    AnalyticsService::of(engine).sendEvent("level_complete", {{"level_index", std::int64_t{2}}});
    AnalyticsService::of(engine).sendEvent("level_start", {});
    // Split by hand, because readLines() would throw on the broken first line.
    std::istringstream in(*files::readText(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Three lines mean that a line break was added before the first event only; another one before
    // the second event would leave an empty line and make four.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"name":"level_start","parame)");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "level_complete");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "level_start");
}

TEST(LocalAnalytics, TheStoredSettingSwitchesItOff) {
    TempDataDir dir;
    Engine engine(dir.config());
    // The setting is changed on a running engine and changed back below, so the service has to
    // notice the new value without a restart. The event sent while it is off is dropped, not kept
    // for later: only one line is there at the end.
    engine.settings().setInt(LocalAnalytics::kEnabledSetting, 0);
    AnalyticsService::of(engine).sendEvent("level_start", {});
    EXPECT_FALSE(fs::exists(dir.path / "analytics.jsonl"));
    engine.settings().setInt(LocalAnalytics::kEnabledSetting, 1);
    AnalyticsService::of(engine).sendEvent("level_start", {});
    EXPECT_EQ(readLines(dir.path / "analytics.jsonl").size(), 1u);
}

TEST(LocalAnalytics, RotatesBeforeTheLogPassesOneMegabyte) {
    TempDataDir dir;
    fs::path file = dir.path / "analytics.jsonl";
    std::string filler = nlohmann::json({{"name", "old"}}).dump() + "\n";
    {
        std::ofstream out(file, std::ios::binary);
        // Fills the log to just under the limit. Each filler line is 15 bytes, so the loop stops
        // with 20 to 34 bytes of room, less than the event below needs, and that event has to
        // trigger the rotation.
        for (std::uintmax_t n = 0; n + filler.size() <= LocalAnalytics::kRotateBytes - 20;)
            out << filler, n += filler.size();
    }
    std::uintmax_t before = fs::file_size(file);
    Engine engine(dir.config());
    AnalyticsService::of(engine).sendEvent("level_complete", {{"level_index", std::int64_t{40}}});
    // An equal size shows that the event went into the new file and not onto the end of the old
    // one.
    EXPECT_EQ(fs::file_size(fs::path(file.string() + ".1")), before) << "old log kept whole";
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "level_complete");
    AnalyticsService::of(engine).sendEvent("level_start", {});
    EXPECT_EQ(readLines(file).size(), 2u) << "a small log is not rotated again";
}

// A data folder that cannot be made (a file stands in its place; root writes anywhere
// else): events are dropped with one warning, the game goes on.
TEST(LocalAnalytics, AnUnwritableLogDropsEventsWithOneWarning) {
    TempDataDir dir;
    { std::ofstream(dir.path / "blocker") << "x"; }
    EngineConfig config = dir.config();
    config.folders.dataDir = dir.path / "blocker";
    // Declared before the engine, so that warnings given while it starts up are counted too.
    LogCapture log;
    Engine engine(config);
    for (int i = 0; i < 3; ++i) AnalyticsService::of(engine).sendEvent("level_start", {});
    EXPECT_EQ(log.warnings.size(), 1u);
}

// Whatever stands in the log's place is moved aside once, never waited on, and a fresh log
// begins.
TEST(LocalAnalytics, AFifoOrFolderInPlaceOfTheLogIsSetAside) {
    for (Hostile kind : {Hostile::Fifo, Hostile::Folder}) {
        SCOPED_TRACE(hostileName(kind));
        TempDataDir dir;
        // Opening a FIFO normally blocks until the other end is opened, so a service that simply
        // opened this path would hang the test.
        makeHostile(dir.path / "analytics.jsonl", kind);
        LogCapture log;
        Engine engine(dir.config());
        for (int i = 0; i < 2; ++i) AnalyticsService::of(engine).sendEvent("level_start", {});
        EXPECT_EQ(log.warnings.size(), 1u);
        // Both events are in the fresh log: the one that met the obstacle is not lost.
        EXPECT_EQ(readLines(dir.path / "analytics.jsonl").size(), 2u);
        EXPECT_EQ(asideCopies(dir.path / "analytics.jsonl"),
                  std::vector<std::string>{"analytics.jsonl.corrupt"});
    }
}

}  // namespace
