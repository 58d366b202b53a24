#pragma once

namespace engine {
class Engine;
}

namespace game {

// Registers every scene of the game with the engine, by index.
void registerScenes(engine::Engine& engine);

}  // namespace game
