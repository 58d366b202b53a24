// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/GooglePlayServices.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/GameServices.h"
#include "progress/DataManager.h"
#include "services/GPGSIds.h"
#include "services/ServicesConfig.h"

namespace game {

namespace {

// Forwards sign-in, scores and achievements to the platform's game services and spots new best
// scores during a run. The first wrapper to wake becomes the instance and signs in after a delay;
// later ones do nothing on waking. CheckScoreAchievements is static and raises the best score even
// when no wrapper exists, needing one only for the unlock. It takes the id from scoreAchievement,
// which matches exact values: 400 gives an id, 401 an empty one.
std::string_view scoreAchievement(int newBest) {
    switch (newBest) {
        case 200:
            return GPGSIds::achievement_baby_steps;
        case 400:
            return GPGSIds::achievement_getting_there;
        case 600:
            return GPGSIds::achievement_turning_pro;
        case 800:
            return GPGSIds::achievement_pro;
        case 1000:
            return GPGSIds::achievement_expert;
        default:
            return {};
    }
}

}  // namespace

GooglePlayServices::GooglePlayServices() {
    // The delayed call in awake finds the method by this name, so the two strings must stay the
    // same.
    method("Authenticate", &GooglePlayServices::Authenticate);
}

void GooglePlayServices::awake() {
    if (instance) return;
    instance = this;
    invoke("Authenticate", kSignInDelay);
}

void GooglePlayServices::Authenticate() {
    engine::GameServices& platform = engine::GameServices::of(engine());
    platform.configure(ServicesConfig::gameServicesCatalogue());
    platform.activate();
    // The callback captures the platform and not this wrapper, so it uses none of the wrapper's
    // state whenever it runs. A failed sign-in is only logged.
    platform.signIn([&platform](bool success) {
        engine::Log::info("Google play authenticated: ", success ? "True" : "False");
        engine::Log::info("User name: ", platform.userName());
    });
}

void GooglePlayServices::addScoreToLeaderboard(std::int64_t score) {
    engine::GameServices::of(engine()).reportScore(score, GPGSIds::leaderboard_scores, {});
}

void GooglePlayServices::addAchievement(std::string_view achievementId) {
    engine::GameServices::of(engine()).reportProgress(achievementId, 100.0, {});
}

void GooglePlayServices::addIncrementalAchievement(std::string_view achievementId) {
    engine::GameServices::of(engine()).incrementAchievement(achievementId, 1, {});
}

void GooglePlayServices::ShowLeaderboard() {
    engine::GameServices::of(engine()).showLeaderboard();
}

void GooglePlayServices::ShowAchievements() {
    engine::GameServices::of(engine()).showAchievements();
}

void GooglePlayServices::CheckScoreAchievements(int score) {
    // Called for every point: a missing record is the record's own warning.
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    int& highestScore = data->playerData.HighestScore;
    // A tie is no new best: with 399 saved, a score of 400 raises the record and unlocks, while
    // the next 400 returns here.
    if (score <= highestScore) return;
    highestScore = score;
    std::string_view id = scoreAchievement(score);
    if (id.empty()) return;
    if (auto* services = instance.get())
        services->addAchievement(id);
    else
        engine::Log::warning("game services: no wrapper to unlock ", id);
}

}  // namespace game
