// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Folders.h"
#include "platform/TempDataDir.h"
#include "progress/BeatBoard.h"
#include "run/BeatRoadDriver.h"
#include "run/BeatRun.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/RunStats.h"
#include "run/Spawner.h"
#include "scenes/SceneCatalog.h"

namespace {

namespace fs = std::filesystem;
using game::BeatMap;
using SectionKind = BeatMap::SectionKind;

// A 4/4 map at `bpm` over `seconds`: a loud opening, a break, a drop and a middling end.
BeatMap handMadeMap(float bpm, double seconds) {
    BeatMap map;
    map.bpm = bpm;
    map.duration = seconds;
    const double beat = 60.0 / bpm;
    for (int i = 0; i * beat < seconds; ++i) {
        const double t = i * beat;
        const float loud = t < seconds * 0.3 ? 0.9f : (t < seconds * 0.6 ? 0.2f : 0.5f);
        map.beats.push_back({t, i / 4, i % 4, 0.6f, loud});
    }
    map.sections = {{0.0, seconds * 0.3, SectionKind::Normal, 0.6f},
                    {seconds * 0.3, seconds * 0.4, SectionKind::Break, 0.2f},
                    {seconds * 0.4, seconds * 0.6, SectionKind::Drop, 0.9f},
                    {seconds * 0.6, seconds, SectionKind::Normal, 0.5f}};
    return map;
}

fs::path builtInTrack(const char* name) {
    return engine::Folders::defaultAssetDir() / "Music" / (std::string(name) + ".ogg");
}

using Driver = std::function<game::Autopilot::Pointer(game::Autopilot::Pointer)>;

struct Played {
    // What the spawner placed, without the score at which it did: the road, not the play.
    std::vector<std::string> road;
    game::BeatRun::Tally tally;
    game::RunStats::Spawned spawned;
    bool ended = false;
    bool completed = false;
    int hits = 0;
    int score = 0;
    double seconds = 0.0;
    double songSeconds = 0.0;
    std::optional<game::BeatBoard::Entry> best;
};

// Plays a Beat Run of `map` on `track` headless with `driver`, the car carrying `shields`.
Played play(const BeatMap& map, const fs::path& track, const Driver& driver, std::uint64_t seed = 1,
            int shields = 0, double seconds = 400.0) {
    TempDataDir dir;
    engine::EngineConfig config = dir.config();
    config.seed = seed;
    engine::Engine engine(config);
    game::RunStats& stats = engine.service<game::RunStats>();
    game::registerScenes(engine);
    engine.loadSceneNow(game::kGameScene);
    game::BeatRun& run = engine.service<game::BeatRun>();
    run.song = game::BeatRun::Song{
        track, "Test", map, game::BeatRoad::Difficulty::Easy, game::BeatBoard::trackKey(track), 5};
    engine::HeadlessLoop loop(engine);
    game::Autopilot pilot(engine);
    loop.step(1);
    game::Player::instance->ActiveShields = shields;
    const int most = static_cast<int>(seconds * 60.0 * 3.0);
    for (int frame = 0; engine.time().time < seconds && frame < most; ++frame) {
        const game::Autopilot::Pointer p = driver(pilot.decide());
        p.held ? loop.hold(p.position) : loop.release();
        loop.step(1);
        if (game::Game::instance->ended) break;
    }
    // The board keeps the run once its end has been seen.
    loop.step(2);
    Played out;
    for (const std::string& placed : stats.road)
        out.road.push_back(placed.substr(placed.find(' ')));
    out.tally = run.tally;
    out.spawned = stats.spawned;
    out.ended = game::Game::instance->ended;
    out.completed = game::Game::instance->completed();
    out.hits = game::Player::instance->hits;
    out.score = game::Game::instance->score;
    out.seconds = engine.time().time;
    out.songSeconds = game::Spawner::instance->object().get<game::BeatRoadDriver>()->songTime();
    out.best = game::BeatBoard(dir.path / game::BeatBoard::kFile)
                   .best(run.song->key, game::BeatRoad::name(run.song->difficulty));
    return out;
}

game::Autopilot::Pointer autopilot(game::Autopilot::Pointer p) {
    return p;
}

// Never touches the screen.
game::Autopilot::Pointer idle(game::Autopilot::Pointer p) {
    p.held = false;
    return p;
}

}  // namespace

// The waves reach the car on their beats, whatever the boosts and combos do to the game's
// clock; none closes the road; the song's end ends the run as a win, with stars by the hits
// taken, and the board keeps it.
TEST(BeatRun, WavesArriveOnTheBeatAndTheSongsEndIsAWin) {
    const fs::path track = builtInTrack("Midnight Overdrive");
    // Longer than the file: the song's own end ends the run.
    const Played p = play(handMadeMap(128.0f, 1000.0), track, autopilot, 1, 50);
    EXPECT_GE(p.tally.waves, 100);
    EXPECT_GE(p.tally.arrived, p.tally.waves / 3);
    EXPECT_GE(p.tally.onBeatShare(), 0.98)
        << p.tally.onBeat << "/" << p.tally.arrived << ", worst " << p.tally.worst;
    EXPECT_EQ(p.spawned.gaplessWaves, 0);
    EXPECT_TRUE(p.tally.cleared);
    EXPECT_TRUE(p.ended);
    EXPECT_TRUE(p.completed);
    EXPECT_GT(p.seconds, 60.0);
    ASSERT_TRUE(p.best);
    EXPECT_EQ(p.best->score, p.score);
    EXPECT_EQ(p.best->stars, game::LevelManager::starsForHits(p.hits));
}

// A map shorter than the file ends the run at its own end; a crash ends it as a level's run
// does, with no stars.
TEST(BeatRun, TheRunEndsWithTheSongOrTheCrash) {
    const fs::path track = builtInTrack("Neon Skyline");
    const Played cleared = play(handMadeMap(112.0f, 30.0), track, autopilot, 1, 50);
    EXPECT_TRUE(cleared.tally.cleared);
    EXPECT_NEAR(cleared.songSeconds, 30.0, 0.1);
    const Played crashed = play(handMadeMap(112.0f, 1000.0), track, idle);
    EXPECT_TRUE(crashed.ended);
    EXPECT_FALSE(crashed.completed);
    EXPECT_FALSE(crashed.tally.cleared);
    ASSERT_TRUE(crashed.best);
    EXPECT_EQ(crashed.best->stars, 0);
}

// The same song, difficulty and seed give the same road, whoever drives and whatever the
// engine's own seed.
TEST(BeatRun, EveryDriverMeetsTheSameRoad) {
    const fs::path track = builtInTrack("Black Circuit");
    const BeatMap map = handMadeMap(118.0f, 60.0);
    const Played a = play(map, track, autopilot, 1, 50);
    const Played b = play(map, track, idle, 77, 50);
    const Played again = play(map, track, autopilot, 1, 50);
    ASSERT_GE(a.road.size(), 60u);
    EXPECT_EQ(a.road, again.road);
    const std::size_t n = std::min(a.road.size(), b.road.size());
    // A shield picked up drops the idle car's spare shields to the one a car holds, so it
    // meets a few dozen waves before its crash: enough to compare.
    ASSERT_GE(n, 20u) << "the idle car met " << b.road.size() << " waves, took " << b.hits
                      << " hits and ran " << b.seconds << " s";
    EXPECT_EQ(std::vector<std::string>(a.road.begin(), a.road.begin() + n),
              std::vector<std::string>(b.road.begin(), b.road.begin() + n));
    EXPECT_NE(a.hits, b.hits);
}
