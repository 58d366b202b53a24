// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// One achievement as the game registered it with the game-services platform.
struct AchievementInfo {
    std::string id;
    std::string title;
    std::string description;
    // Steps to unlock an incremental achievement; 0 for one that unlocks at once.
    int totalSteps = 0;
};

// The leaderboard and achievements the game registered with the platform.
struct GameServicesCatalogue {
    std::string leaderboardId;
    std::string leaderboardTitle;
    std::vector<AchievementInfo> achievements;
};

// A game-services client: sign-in, one score leaderboard, achievements and the platform's
// own screens for them.
class GameServices {
public:
    // Receives whether the call succeeded.
    using Completion = std::function<void(bool)>;

    virtual ~GameServices() = default;

    // The ids the game registered; a platform that keeps them in its own console may
    // ignore this.
    virtual void configure(const GameServicesCatalogue& catalogue) = 0;
    // Makes this platform the game's social platform.
    virtual void activate() = 0;
    // Signs the local user in; `done` hears the outcome in a later frame.
    virtual void signIn(Completion done) = 0;
    virtual bool signedIn() const = 0;
    // The signed-in user's name, empty while signed out.
    virtual std::string userName() const = 0;
    // Reports `score` to the leaderboard `leaderboardId`.
    virtual void reportScore(std::int64_t score, std::string_view leaderboardId,
                             Completion done) = 0;
    // Sets an achievement's progress in percent; 100 unlocks it.
    virtual void reportProgress(std::string_view achievementId, double percent,
                                Completion done) = 0;
    // Adds `steps` to an incremental achievement.
    virtual void incrementAchievement(std::string_view achievementId, int steps,
                                      Completion done) = 0;
    // Opens the platform's leaderboard screen.
    virtual void showLeaderboard() = 0;
    // Opens the platform's achievements screen.
    virtual void showAchievements() = 0;

    // The engine's game services: one installed before, or else the local profile.
    static GameServices& of(Engine& engine);
};

}  // namespace engine
