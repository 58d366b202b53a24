// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/HumanDriver.h"
#include "app/ViewWatch.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/DailyRun.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/RunStats.h"
#include "scenes/SceneCatalog.h"
#include "shop/CarSelector.h"

namespace game {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A restart waits 0.3 s of real time and then loads the scene: far less than this.
constexpr int kMaxRestartFrames = 600;
// Slow motion (0.75) at the slowest game speed assist (0.7) is the slowest the game runs
// short of a pause; this bounds a run that stalls in a pause all the same.
constexpr double kSlowestTimeScale = 0.5;
// Game seconds a run played until its completion may go on past the time the winning score
// takes, for the pauses of the tutorial's panels.
constexpr double kCompleteMargin = 10.0;

// To the millisecond; dividing last keeps the printed number short.
double milliseconds(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

// The names of the upgrade flags the record holds, in the record's order.
nlohmann::ordered_json ownedUpgrades() {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    const DataManager* data = DataManager::instance.get();
    if (!data) return names;
    const PlayerData& d = data->playerData;
    const std::pair<const char*, bool> flags[] = {
        {"InitialShield", d.InitialShield},   {"DoubleShield", d.DoubleShield},
        {"BoostDuration", d.BoostDuration},   {"PowerupCollection", d.PowerupCollection},
        {"BoostingCombo", d.BoostingCombo},   {"GemsMultiplier", d.GemsMultiplier},
        {"ComboProtector", d.ComboProtector}, {"Cannon", d.Cannon}};
    for (const auto& [name, owned] : flags)
        if (owned) names.push_back(name);
    return names;
}

// The car the run loaded, by its template's name.
std::string drivenCar(const Player& player) {
    const engine::Object* model = player.carModel.get();
    return model ? CarSelector::storedName(model->name()) : "";
}

template <class Played>
nlohmann::ordered_json line(const Played& r, double realSeconds, const RunStats& stats,
                            std::uint64_t seed, const std::string& driver) {
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    const int score = game ? game->score : 0;
    const int winning = game ? game->currentLevel.winningScore : 0;
    const bool completed = game && winning > 0 && game->completed();
    const int hits = player ? player->hits : 0;
    const AudioManager* audio = AudioManager::instance.get();

    nlohmann::ordered_json j;
    j["level"] = game ? game->currentLevel.id : 0;
    j["seed"] = seed;
    // Only a driver other than the autopilot is named, so its lines stay as they were.
    if (!driver.empty()) j["driver"] = driver;
    j["score"] = score;
    j["gems"] = player ? player->collectedGems : 0;
    j["hits"] = hits;
    j["completed"] = completed;
    j["ended"] = game && game->ended;
    // Stars are earned by completing the level; the hits decide how many.
    j["stars"] = completed ? LevelManager::starsForHits(hits) : 0;
    j["frames"] = r.frames;
    j["game_seconds"] = milliseconds(r.gameSeconds);
    j["real_seconds"] = milliseconds(realSeconds);
    j["max_combo"] = r.maxCombo;
    j["near_misses"] = stats.nearMisses;
    j["boosts"] = stats.boosts;
    j["strong_boosts"] = stats.strongBoosts;
    j["beats"] = stats.beats;
    j["music_seconds"] = milliseconds(stats.musicSeconds);
    const BeatRun::Song* song = game ? BeatRun::active(game->engine()) : nullptr;
    j["track"] = song ? song->title : audio && audio->currentMusic ? audio->currentMusic->name : "";
    j["upgrades"] = ownedUpgrades();
    j["car"] = player ? drivenCar(*player) : "";
    const RunStats::Spawned& s = stats.spawned;
    j["spawned"] = {{"lane_waves", s.laneWaves},
                    {"special", s.special},
                    {"obstacle_waves", s.obstacleWaves},
                    {"powerups", s.powerups},
                    {"gem_rows", s.gemRows},
                    {"boosters", s.boosters},
                    {"jump_pads", s.jumpPads},
                    {"gapless_waves", s.gaplessWaves}};
    j["sounds"] = nlohmann::ordered_json::object();
    for (const auto& [name, plays] : stats.sounds) j["sounds"][name] = plays;
    if (!stats.crashedInto.empty()) j["crashed_into"] = stats.crashedInto;
    if (game)
        if (const DailyChallenge* daily = DailyRun::active(game->engine()))
            j["daily"] = daily->date;
    // Only with help, so the lines of unassisted runs stay as they were.
    if (game && game->assists.any())
        j["assists"] = {{"speed", std::round(game->assists.speed * 100.0) / 100.0},
                        {"shield", game->assists.shield}};
    if (song) {
        const BeatRun::Tally& t = game->engine().service<BeatRun>().tally;
        j["beat"] = {{"bpm", std::round(song->map.bpm * 100.0) / 100.0},
                     {"beats", song->map.beats.size()},
                     {"waves", t.waves},
                     {"on_beat", milliseconds(t.onBeatShare())},
                     {"arrived", t.arrived},
                     {"difficulty", BeatRoad::name(song->difficulty)}};
    }
    // Last, so readers of the fields before it keep working.
    j["lost_view_frames"] = r.lostViewFrames;
    return j;
}

}  // namespace

double HeadlessRun::bound(const Game* game) const {
    // A Beat Run ends with its song; time scales up to six times over the music's pitch
    // bound it all the same.
    if (options_.beat) return std::min(options_.seconds, options_.beat->map.duration * 8.0 + 30.0);
    const int winning = game ? game->currentLevel.winningScore : 0;
    if (!options_.untilComplete) return options_.seconds;
    // A run with no score to reach, or none read yet, keeps an ordinary bound.
    if (winning <= 0) return std::min(options_.seconds, Options{}.seconds);
    return std::min(options_.seconds, winning * double{Game::kPointInterval} + kCompleteMargin);
}

HeadlessRun::Played HeadlessRun::play(engine::Engine& engine) {
    engine::HeadlessLoop loop(engine);
    Autopilot pilot(engine);
    if (options_.reaction) pilot.driveAsHuman(*options_.reaction, options_.seed);
    ViewWatch view;
    Played played;
    const double start = engine.time().time;
    while (true) {
        const Game* game = Game::instance.get();
        const double seconds = bound(game);
        // In double and capped: a bound of 1e30 seconds does not fit the frame counter.
        const double frames = seconds / (kFrameTime * kSlowestTimeScale) + 1.0;
        if (frames < 1.8e19 && played.frames >= static_cast<std::uint64_t>(frames)) break;
        const Autopilot::Pointer p = pilot.decide();
        if (p.held)
            loop.hold(p.position);
        else
            loop.release();
        loop.step(1, kFrameTime);
        ++played.frames;
        view.look(engine);
        if (const Player* player = Player::instance.get())
            played.maxCombo = std::max(played.maxCombo, player->combo);
        game = Game::instance.get();
        if (!game || game->ended || engine.time().time - start >= bound(game)) break;
        if (options_.untilComplete && game->currentLevel.winningScore > 0 &&
            game->score >= game->currentLevel.winningScore)
            break;
    }
    played.gameSeconds = engine.time().time - start;
    played.lostViewFrames = view.lostFrames();
    return played;
}

int HeadlessRun::run(std::ostream& out) {
    engine::Engine engine(config_);
    RunStats& stats = engine.service<RunStats>();
    if (options_.quality >= 0.0f)
        engine.settings().setFloat("Quality", std::clamp(options_.quality, 0.0f, 1.0f));
    registerScenes(engine);
    engine.loadSceneNow(kGameScene);
    if (!options_.daily.empty()) {
        // Before the first frame, when the level controller reads its level.
        const LevelManager* levels = LevelManager::instance.get();
        engine.service<DailyRun>().challenge = DailyChallenge::forDate(
            options_.daily, levels ? static_cast<int>(levels->levels.size()) : 1);
        if (!DailyRun::active(engine)) {
            engine::Log::warning("headless: '", options_.daily, "' is not a day (YYYY-MM-DD)");
            return 2;
        }
    }
    if (options_.beat) engine.service<BeatRun>().song = options_.beat;
    if (DataManager* data = DataManager::instance.get(); data && options_.level > 0)
        data->playerData.currentLevel = options_.level;
    // The tracks decode in the background; that is loading, not the run's real time.
    engine.service<engine::AudioSystem>().waitForRequests();
    engine::HeadlessLoop loop(engine);
    for (int run = 0; run < options_.runs; ++run) {
        stats.reset();
        const auto realStart = std::chrono::steady_clock::now();
        const Played played = play(engine);
        const double realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
        // A track named by a file that is not UTF-8 prints with replacement marks.
        const std::string driver =
            options_.reaction ? HumanDriver::name(*options_.reaction) : std::string();
        out << line(played, realSeconds, stats, config_.seed, driver)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << '\n'
            << std::flush;
        if (run + 1 == options_.runs) break;

        Game* game = Game::instance.get();
        if (!game) {
            engine::Log::warning("headless: the game scene has no controller to restart");
            return 1;
        }
        const engine::Ref<Game> ending(game);
        game->RestartButton();
        loop.release();
        for (int i = 0; ending && i < kMaxRestartFrames; ++i) loop.step(1, kFrameTime);
        if (ending || !Game::instance) {
            engine::Log::warning("headless: the restart did not load a new run");
            return 1;
        }
    }
    return 0;
}

}  // namespace game
