// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "platform/GameServices.h"
#include "platform/local/LocalAchievements.h"
#include "platform/local/LocalLeaderboard.h"

namespace engine {

class AchievementToast;

// Game services without a platform: a local profile named after the system's user (or the
// name chosen in the settings), a leaderboard and achievements kept in the data folder,
// their two screens, and a notice whenever an achievement unlocks.
class LocalGameServices : public EngineService, public GameServices {
public:
    // Stored setting (int, default 1): 0 makes every sign-in fail.
    static constexpr const char* kSignInSetting = "GameServicesSignIn";
    static constexpr const char* kLeaderboardFile = "leaderboard.json";
    static constexpr const char* kAchievementsFile = "achievements.json";
    // Reports are gathered and written at most this often (real seconds), and at exit.
    static constexpr double kWriteInterval = 1.0;

    enum class Screen { None, Leaderboard, Achievements };

    explicit LocalGameServices(Engine& engine);
    ~LocalGameServices() override;

    void configure(const GameServicesCatalogue& catalogue) override;
    void activate() override;
    void signIn(Completion done) override;
    bool signedIn() const override { return signedIn_; }
    // The name chosen in the settings (PlayerName), else the login name.
    std::string userName() const override;
    void reportScore(std::int64_t score, std::string_view leaderboardId, Completion done) override;
    void reportProgress(std::string_view achievementId, double percent, Completion done) override;
    void incrementAchievement(std::string_view achievementId, int steps, Completion done) override;
    void showLeaderboard() override;
    void showAchievements() override;

    // For the screens: which one is open, and what they show.
    Screen screen() const { return screen_; }
    // Counts the screens opened; tells one opening from the next.
    std::uint64_t screenOpening() const { return openings_; }
    void closeScreen() { screen_ = Screen::None; }
    const GameServicesCatalogue& catalogue() const { return catalogue_; }
    const LocalLeaderboard& leaderboard() const { return leaderboard_; }
    const LocalAchievements& achievements() const { return achievements_; }

    // Writes pending reports now.
    void flush();

    void frameBegin() override;
    void frameEnd() override;

private:
    // The registered achievement, or nullptr (and a warning once per id) when unknown.
    const AchievementInfo* find(std::string_view achievementId);
    // Reports count only for a signed-in user, as on a real platform.
    bool accepts(const char* what, const Completion& done);

    GameServicesCatalogue catalogue_;
    LocalLeaderboard leaderboard_;
    LocalAchievements achievements_;
    bool active_ = false;
    bool signedIn_ = false;
    bool ignoredLogged_ = false;
    std::vector<Completion> pendingSignIns_;
    void openScreen(Screen screen);
    // A hand-edited name that had to be cleaned gets a line.
    void warnOfUnusableName() const;
    // The notice for `a` if the report just unlocked it.
    void announce(const AchievementInfo& a, bool wasUnlocked);

    Screen screen_ = Screen::None;
    std::uint64_t openings_ = 0;
    double lastWrite_ = -kWriteInterval;
    std::set<std::string, std::less<>> warnedIds_;
    Ref<AchievementToast> toast_;
};

}  // namespace engine
