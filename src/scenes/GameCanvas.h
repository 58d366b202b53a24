// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Animator;
class Object;
class Scene;
class Slider;
class TextLabel;
class UiImage;
}  // namespace engine

namespace game {

class Game;
class Player;
class UiKit;

// The run's interface: the heads-up display, the power-up bar, the combo label, the ring
// effect, the completion banner, the pause menu, the lose menu and the level selector.
struct GameCanvas {
    engine::Object* canvas = nullptr;
    engine::Animator* canvasAnimator = nullptr;
    engine::TextLabel* scoreText = nullptr;
    engine::TextLabel* gemsText = nullptr;
    engine::Slider* progressSlider = nullptr;
    engine::Slider* qualitySlider = nullptr;
    engine::Animator* comboTextAnimator = nullptr;
    engine::UiImage* barImage = nullptr;
    engine::Object* circleEffect = nullptr;
    engine::Object* pauseButton = nullptr;
    engine::Object* pauseMenu = nullptr;
    engine::Object* levelCompletedText = nullptr;

    // Builds "Canvas" with its controls bound to `game` and `player`.
    static GameCanvas build(engine::Scene& scene, const UiKit& kit, Game& game, Player& player);
};

}  // namespace game
