// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "platform/local/LocalGameServices.h"

namespace engine {

class Engine;
class Object;
class UiSystem;

// The local profile's own screens: the leaderboard (rank, score, player, date) and the
// achievements with their progress, in a scroll list over everything but the house ad. It
// removes itself when the profile closes the screen or another one opens.
class GameServicesScreen : public Behaviour {
    ENGINE_COMPONENT(GameServicesScreen)
public:
    // Above the game's canvases, below the house ad.
    static constexpr int kSortOrder = 900;

    // Builds the screen the profile has open, in the objects that survive scene changes.
    static GameServicesScreen& open(Engine& engine, const LocalGameServices& services);

    void frameStep() override;

private:
    static void fillLeaderboard(Object& content, const LocalGameServices& services, UiSystem& ui);
    static void fillAchievements(Object& content, const LocalGameServices& services, UiSystem& ui);

    LocalGameServices::Screen screen_ = LocalGameServices::Screen::None;
    // Which opening of a screen this is.
    std::uint64_t opening_ = 0;
};

}  // namespace engine
