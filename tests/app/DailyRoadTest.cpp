// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/HeadlessRun.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "progress/DailyChallenge.h"
#include "progress/LevelManager.h"
#include "run/DailyRun.h"
#include "run/Game.h"
#include "run/RunStats.h"
#include "scenes/SceneCatalog.h"

namespace {

// What a driver does with the finger in one frame, from the autopilot's own choice.
using Driver = std::function<game::Autopilot::Pointer(game::Autopilot::Pointer, int frame)>;

struct Road {
    std::vector<std::string> placed;
    bool ended = false;
    int score = 0;
};

// Plays the challenge of `date` for `seconds` of game time with `driver`; `seed` seeds the
// engine, whose draws the road must not follow.
Road playDay(const std::string& date, const Driver& driver, std::uint64_t seed = 1,
             double seconds = 45.0) {
    TempDataDir dir;
    engine::EngineConfig config = dir.config();
    config.seed = seed;
    engine::Engine engine(config);
    game::RunStats& stats = engine.service<game::RunStats>();
    game::registerScenes(engine);
    engine.loadSceneNow(game::kGameScene);
    engine.service<game::DailyRun>().challenge = game::DailyChallenge::forDate(
        date, static_cast<int>(game::LevelManager::instance->levels.size()));
    engine::HeadlessLoop loop(engine);
    game::Autopilot pilot(engine);
    // Bounded in frames too: a driver that never taps may leave a panel waiting.
    const int most = static_cast<int>(seconds * 60.0 * 3.0);
    for (int frame = 0; engine.time().time < seconds && frame < most; ++frame) {
        const game::Autopilot::Pointer p = driver(pilot.decide(), frame);
        p.held ? loop.hold(p.position) : loop.release();
        loop.step(1, 1.0f / 60.0f);
        if (game::Game::instance->ended) break;
    }
    return {stats.road, game::Game::instance->ended, game::Game::instance->score};
}

game::Autopilot::Pointer autopilot(game::Autopilot::Pointer p, int) {
    return p;
}

// Slow to react: it steers where the autopilot wanted the car a quarter second ago.
struct Laggard {
    std::vector<game::Autopilot::Pointer> seen;
    game::Autopilot::Pointer operator()(game::Autopilot::Pointer p, int frame) {
        seen.push_back(p);
        game::Autopilot::Pointer late = seen[static_cast<std::size_t>(std::max(frame - 15, 0))];
        // Taps on panels land as they come; only the steering lags.
        return p.held && late.held ? late : p;
    }
};

// Never touches the screen: the car stays in its lane until it is hit.
game::Autopilot::Pointer idle(game::Autopilot::Pointer p, int) {
    p.held = false;
    return p;
}

// The first `n` placements of a road, or all when it has fewer.
std::vector<std::string> first(const std::vector<std::string>& road, std::size_t n) {
    return {road.begin(), road.begin() + static_cast<std::ptrdiff_t>(std::min(n, road.size()))};
}

}  // namespace

// Drivers who steer differently (and engines seeded differently) meet the same waves at the
// same scores, for as long as both are on the road.
TEST(DailyRoad, EveryDriverMeetsTheSameWavesAtTheSameScores) {
    const Road a = playDay("2026-12-24", autopilot);
    const Road b = playDay("2026-12-24", Laggard{}, 1);
    // The same driving on an engine seeded otherwise: the play's own draws differ.
    const Road d = playDay("2026-12-24", autopilot, 99);
    const Road c = playDay("2026-12-24", idle, 7);
    ASSERT_GE(a.placed.size(), 60u);
    EXPECT_EQ(a.placed, d.placed);
    for (const Road* other : {&b, &c}) {
        const std::size_t n = std::min(a.placed.size(), other->placed.size());
        ASSERT_GE(n, 8u);
        EXPECT_EQ(first(a.placed, n), first(other->placed, n));
    }
    // The drivers did drive differently.
    EXPECT_TRUE(c.ended && c.score < a.score);
    EXPECT_TRUE(b.ended && b.score < a.score);
    const Road again = playDay("2026-12-24", autopilot);
    EXPECT_EQ(a.placed, again.placed);
}

TEST(DailyRoad, AnotherDayIsAnotherRoad) {
    const Road today = playDay("2026-12-24", autopilot, 1, 15.0);
    const Road tomorrow = playDay("2026-12-25", autopilot, 1, 15.0);
    const std::size_t n = std::min(today.placed.size(), tomorrow.placed.size());
    ASSERT_GE(n, 10u);
    EXPECT_NE(first(today.placed, n), first(tomorrow.placed, n));
}

namespace {

std::vector<nlohmann::json> dailyLines(const std::filesystem::path& dataDir, const char* date) {
    engine::EngineConfig config;
    config.folders.dataDir = dataDir;
    config.seed = game::DailyChallenge::forDate(date, 40)->seed;
    game::HeadlessRun::Options options;
    options.seconds = 4.0;
    options.runs = 2;
    options.seed = config.seed;
    options.daily = date;
    std::ostringstream out;
    EXPECT_EQ(game::HeadlessRun(config, options).run(out), 0);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
        lines.back().erase("real_seconds");
    }
    return lines;
}

}  // namespace

// Headless, the day's line names the day and its level, and repeats itself; the restart
// plays the day again.
TEST(DailyRoad, TheHeadlessLineNamesTheDayAndRepeats) {
    TempDataDir dir;
    const auto first = dailyLines(dir.path / "a", "2026-12-24");
    const auto second = dailyLines(dir.path / "b", "2026-12-24");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
    const auto day = game::DailyChallenge::forDate("2026-12-24", 40);
    for (const auto& line : first) {
        EXPECT_EQ(line["daily"], "2026-12-24");
        EXPECT_EQ(line["level"], day->level);
        EXPECT_EQ(line["track"], first[0]["track"]);
    }
    const auto other = dailyLines(dir.path / "c", "2026-12-25");
    EXPECT_EQ(other[0]["daily"], "2026-12-25");
    EXPECT_NE(other[0]["seed"], first[0]["seed"]);
}
