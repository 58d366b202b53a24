// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/DailyChallengeEntry.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "progress/LevelManager.h"
#include "run/DailyRun.h"

namespace game {

namespace {

constexpr int kGameScene = 2;

}  // namespace

DailyChallengeEntry::DailyChallengeEntry() {
    method("StartDailyChallenge", &DailyChallengeEntry::StartDailyChallenge);
}

// Uses findService, so a DailyRun that does not exist yet needs no reset.
void DailyChallengeEntry::awake() {
    if (auto* run = engine().findService<DailyRun>()) run->challenge.reset();
}

void DailyChallengeEntry::StartDailyChallenge() {
    // Without a LevelManager the challenge is drawn from a count of one level.
    const int levels =
        LevelManager::instance ? static_cast<int>(LevelManager::instance->levels.size()) : 1;
    DailyRun& run = engine().service<DailyRun>();
    // Set before the routine starts, so the challenge is in place when the game scene is loaded.
    run.challenge = DailyChallenge::forDate(DailyChallenge::todayUtc(), levels);
    run.introduce = true;
    engine().service<engine::UiSystem>().setBusyIndicator(true);
    startRoutine(enterGame());
}

// Starts the click, stops the music and waits 0.3 real seconds, which leaves the click time to be
// heard before the scene changes.
engine::Routine DailyChallengeEntry::enterGame() {
    if (AudioManager* audio = AudioManager::instance.get()) {
        audio->PlaySoundEffect("Button Click", 1.0f);
        audio->StopMusic();
    }
    co_await engine::waitReal(0.3);
    engine().loadScene(kGameScene);
}

}  // namespace game
