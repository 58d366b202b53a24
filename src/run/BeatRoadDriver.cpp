// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/BeatRoadDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "music/AudioManager.h"
#include "progress/BeatBoard.h"
#include "progress/DailyChallenge.h"
#include "progress/LevelManager.h"
#include "run/BeatRun.h"
#include "run/Enemy.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/Spawner.h"

namespace game {

namespace {

// A song that has gone this far back from where the road is has ended and started again.
constexpr double kWrapBack = 1.0;
// Of each frame's drift, the share the road makes up at once: small, since what the sound
// device has played moves in steps of its buffer, and the road should not shake with them.
constexpr double kEase = 0.05;

}  // namespace

void BeatRoadDriver::start() {
    BeatRun* run = engine().findService<BeatRun>();
    const BeatRun::Song* song = BeatRun::active(engine());
    const Spawner* spawner = Spawner::instance.get();
    const Game* game = Game::instance.get();
    const LevelManager* levels = LevelManager::instance.get();
    if (!song || !spawner || !game || !levels) return;
    run->tally = {};
    rules.speed = BeatRoad::speedRange(song->difficulty, levels->levels, spawner->MaxEnemyVelocity,
                                       Game::kPointInterval);
    rules.spacing = spawner->minTimeBetweenSpawns;
    rules.specialKinds = static_cast<int>(spawner->specialEnemies.size());
    rules.jumpers.clear();
    for (std::size_t i = 0; i < spawner->specialEnemies.size(); ++i) {
        const engine::Object* t = spawner->specialEnemies[i].get();
        const Enemy* part = t ? Spawner::movingPart(*t) : nullptr;
        if (part && part->jumpStrength > 0.0f) rules.jumpers.push_back(static_cast<int>(i));
    }
    rules.chanceRate = game->currentLevel.EnemiesChanceRate;
    rules.unlockRate = game->currentLevel.newEnmiesUnlockRate;
    rules.pointInterval = Game::kPointInterval;
    road_ = BeatRoad(song->map, rules, run->roadSeed());
    engine::Log::info("Beat Run: ", song->title, " at ", song->map.bpm, " BPM, ",
                      road_.waves().size(), " waves, speed ", rules.speed.low, " to ",
                      rules.speed.high);
}

engine::AudioVoice* BeatRoadDriver::voice() const {
    const AudioManager* audio = AudioManager::instance.get();
    return audio ? audio->musicVoice() : nullptr;
}

double BeatRoadDriver::songRate() const {
    const float scale = time().timeScale;
    const AudioManager* audio = AudioManager::instance.get();
    return scale > 0.0f ? (audio ? audio->getPitch() : 1.0f) / scale : 0.0;
}

void BeatRoadDriver::noteFrame() {
    if (time().frameCount == frame_) return;
    frame_ = time().frameCount;
    before_ = now_;
    now_ = {time().time, songRate()};
}

double BeatRoadDriver::songSecondsOver(double from, double to) const {
    // This frame's game time went at this frame's rate, the time before it at the last one's.
    const double split = std::clamp(before_.clock, from, to);
    return (split - from) * before_.rate + (to - split) * now_.rate;
}

double BeatRoadDriver::heardSongTime(const engine::AudioVoice& v) const {
    return v.time() - songSecondsOver(time().fixedTime, time().time);
}

double BeatRoadDriver::roadAt(double t) const {
    return road_.distanceAt(t) * time().fixedDeltaTime;
}

void BeatRoadDriver::physicsStep() {
    const Game* game = Game::instance.get();
    Spawner* spawner = Spawner::instance.get();
    if (!started_ || !spawner || (game && game->ended)) return;
    noteFrame();
    const double dt = time().fixedDeltaTime;
    songTime_ += songSecondsOver(time().fixedTime - dt, time().fixedTime);
    // Every road object moves speed x dt x dt in a step: the speed that covers the road the
    // song has reached.
    const double perStep = dt * dt;
    const double ahead = roadAt(songTime_) - moved_;
    const long speed = std::max(0L, std::lround(ahead / perStep));
    spawner->EnemyVelocity = static_cast<int>(speed);
    moved_ += static_cast<double>(speed) * perStep;
}

void BeatRoadDriver::frameStep() {
    if (!BeatRun::active(engine())) return;
    noteFrame();
    Game* game = Game::instance.get();
    if (!game) return;
    if (game->ended) {
        recordResult();
        return;
    }
    if (!started_ && !waitForSong()) return;
    engine::AudioVoice* v = voice();
    if (!v) return;
    keepInStep(*v);
    if (game->ended) return;
    watchArrivals(*v);
    sendDueWaves();
    if (engine::Slider* progress = game->progressSlider.get())
        progress->setValue(static_cast<float>(songTime_));
}

bool BeatRoadDriver::waitForSong() {
    engine::AudioVoice* v = voice();
    if (!v || !v->isPlaying()) {
        waited_ += time().deltaTime;
        if (waited_ > startLimit) {
            engine::Log::warning("Beat Run: the song did not start playing; back to the menu");
            waited_ = -1e30;
            if (Game* game = Game::instance.get()) game->ReturnToMenuButton();
        }
        return false;
    }
    started_ = true;
    songTime_ = heardSongTime(*v);
    moved_ = roadAt(songTime_);
    // Waves the road can no longer bring in from afar are left out.
    const auto& waves = road_.waves();
    while (next_ < waves.size() && roadAt(waves[next_].time) - moved_ < spawnDistance) ++next_;
    return true;
}

void BeatRoadDriver::keepInStep(engine::AudioVoice& v) {
    Game* game = Game::instance.get();
    const BeatRun::Song* song = BeatRun::active(engine());
    if (v.isPaused()) return;
    const double heard = heardSongTime(v);
    const bool over =
        songTime_ >= song->map.duration || !v.isPlaying() || v.time() + kWrapBack < songTime_;
    if (over) {
        engine().service<BeatRun>().tally.cleared = true;
        game->ClearSong();
        return;
    }
    const double drift = heard - songTime_;
    if (std::abs(drift) <= snapDrift) {
        songTime_ += drift * kEase;
        return;
    }
    // A stall of the frames (the clock takes at most a third of a second a frame) or of the
    // sound: the music goes back into step with the road, as a jump of the road would
    // throw its traffic into the car.
    engine::Log::info("Beat Run: the music was ", drift, " s from the road; it plays on from ",
                      songTime_, " s");
    v.setTime(std::max(songTime_ + songSecondsOver(time().fixedTime, time().time), 0.0));
}

void BeatRoadDriver::sendDueWaves() {
    Spawner* spawner = Spawner::instance.get();
    if (!spawner) return;
    BeatRun::Tally& tally = engine().service<BeatRun>().tally;
    const auto& waves = road_.waves();
    while (next_ < waves.size()) {
        const BeatRoad::Wave& wave = waves[next_];
        const double remaining = roadAt(wave.time) - moved_;
        if (remaining > spawnDistance) break;
        ++next_;
        const auto nearer = static_cast<float>(spawnDistance - remaining);
        engine::Object* lead = spawner->SpawnBeatWave(wave, next_, nearer);
        ++tally.waves;
        if (lead)
            inFlight_.push_back(
                {lead, lead->position().z - static_cast<float>(remaining), wave.time});
    }
}

void BeatRoadDriver::watchArrivals(const engine::AudioVoice& v) {
    BeatRun::Tally& tally = engine().service<BeatRun>().tally;
    const double heard = heardSongTime(v);
    // World units per song second, and the song time one frame spans.
    const double speed = road_.speedAt(songTime_) * time().fixedDeltaTime;
    const AudioManager* audio = AudioManager::instance.get();
    const double frame = time().unscaledDeltaTime * (audio ? audio->getPitch() : 1.0f);
    std::erase_if(inFlight_, [&](const InFlight& f) {
        const engine::Object* lead = f.lead.get();
        if (!lead || !lead->activeInHierarchy()) return true;
        const float z = lead->position().z;
        if (z > f.arrivalZ) return false;
        // Between two frames: when it crossed, from how far past the mark it is now.
        const double crossed = heard - (speed > 0.0 ? (f.arrivalZ - z) / speed : 0.0);
        const double off = std::abs(crossed - f.beat);
        ++tally.arrived;
        if (off <= frame) ++tally.onBeat;
        tally.worst = std::max(tally.worst, off);
        return true;
    });
}

void BeatRoadDriver::recordResult() {
    if (recorded_) return;
    recorded_ = true;
    const BeatRun::Song* song = BeatRun::active(engine());
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    const auto& folder = engine().folders().dataDir;
    if (!song || !game || song->key.empty() || folder.empty()) return;
    const int hits = player ? player->hits : 0;
    BeatBoard board(folder / BeatBoard::kFile);
    const BeatBoard::Entry run{game->score,
                               game->completed() ? LevelManager::starsForHits(hits) : 0,
                               DailyChallenge::todayUtc()};
    if (board.record(song->key, BeatRoad::name(song->difficulty), run)) board.save();
}

}  // namespace game
