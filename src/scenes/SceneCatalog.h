// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Engine;
}

namespace game {

// The scenes by index.
constexpr int kSplashScene = 0;
constexpr int kMenuScene = 1;
constexpr int kGameScene = 2;
constexpr int kGarageScene = 3;

// Registers every scene of the game with the engine, by index.
void registerScenes(engine::Engine& engine);

}  // namespace game
