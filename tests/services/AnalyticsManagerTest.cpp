// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "platform/TempDataDir.h"
#include "services/AnalyticsManager.h"

using namespace engine;
using game::AnalyticsManager;

namespace {

// Sends a level start and a level complete through the analytics instance and reads them back, in
// that order, as one JSON object per line of the log in the data folder. The scene holds two
// managers, and the first must be the instance before anything is sent.
TEST(AnalyticsManager, LevelStartAndCompleteGoToTheEventLog) {
    TempDataDir dir;
    Engine engine(dir.config());
    Ref<AnalyticsManager> first, second;
    engine.registerScene(1, "Menu", [&](engine::Scene& s) {
        first = s.create("GameController").add<AnalyticsManager>();
        second = s.create("Copy").add<AnalyticsManager>();
    });
    engine.loadSceneNow(1);
    HeadlessLoop(engine).step(1);
    ASSERT_EQ(AnalyticsManager::instance.get(), first.get());

    AnalyticsManager::instance->LevelBegin(3);
    AnalyticsManager::instance->LevelComplete(3);
    // Text that cannot be read becomes an empty string, on which the parse below throws and fails
    // the test.
    std::istringstream log(files::readText(dir.path / "analytics.jsonl").value_or(""));
    std::string start, complete;
    std::getline(log, start);
    std::getline(log, complete);
    auto a = nlohmann::json::parse(start), b = nlohmann::json::parse(complete);
    EXPECT_EQ(a["name"], "level_start");
    // The whole object is compared, so an extra parameter would fail as well as a wrong index.
    EXPECT_EQ(a["parameters"], nlohmann::json({{"level_index", 3}}));
    EXPECT_EQ(b["name"], "level_complete");
    EXPECT_EQ(b["parameters"], nlohmann::json({{"level_index", 3}}));
}

}  // namespace
