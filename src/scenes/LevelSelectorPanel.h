// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Behaviour;
class Button;
class Object;
class Scene;
}  // namespace engine

namespace game {

class UiKit;

// The level selector's screen, shared by the menu and the run: a scroll list of level
// buttons (the level loader fills it the first time it is shown) and BACK.
struct LevelSelectorPanel {
    engine::Object* panel = nullptr;
    engine::Button* closeButton = nullptr;

    // Builds "LevelSelector" under `canvas`, hidden, with its button template in `scene`.
    // BACK hides it and calls `owner`'s "PlayButtonClickSound".
    static LevelSelectorPanel build(engine::Scene& scene, engine::Object& canvas, const UiKit& kit,
                                    engine::Behaviour& owner);
};

}  // namespace game
