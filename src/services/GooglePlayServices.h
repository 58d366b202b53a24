// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The game's side of the game-services platform: sign-in, the score leaderboard, the
// achievements and the platform's own screens. Every report's result is ignored.
class GooglePlayServices : public engine::Behaviour {
    ENGINE_COMPONENT(GooglePlayServices)
public:
    // Seconds of game time from becoming the instance to signing in.
    static constexpr double kSignInDelay = 1.5;

    // The one active wrapper.
    inline static engine::Ref<GooglePlayServices> instance;

    GooglePlayServices();

    void awake() override;

    // Activates the platform and signs the local user in.
    void Authenticate();
    // Reports a run's final score to the score leaderboard.
    void addScoreToLeaderboard(std::int64_t score);
    // Unlocks an achievement (progress 100).
    void addAchievement(std::string_view achievementId);
    // Steps an incremental achievement by one.
    void addIncrementalAchievement(std::string_view achievementId);
    void ShowLeaderboard();
    void ShowAchievements();

    // The run's new-best check of each point it scores: when `score` beats the saved
    // HighestScore, raises it (in memory) and unlocks the score achievement of exactly that
    // value through the live wrapper.
    static void CheckScoreAchievements(int score);
};

}  // namespace game
