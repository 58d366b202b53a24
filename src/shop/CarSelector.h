// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Object;
class TextLabel;
}  // namespace engine

namespace game {

class CameraBeat;

// The garage's turntable: shows one car at a time, turns it with a drag, browses, buys
// and chooses the car the run drives. Keyboard: the left and right arrows browse and the
// back key leaves; Enter presses the focused button, which is BUY or SELECT whenever shown.
class CarSelector : public engine::Behaviour {
    ENGINE_COMPONENT(CarSelector)
public:
    static constexpr int kCarPrice = 1000;
    static constexpr const char* kDefaultCar = "Default Car";

    int rotationSensitivity = 300;
    engine::Ref<CameraBeat> cameraBeat;
    engine::Ref<engine::TextLabel> carName;
    engine::Ref<engine::TextLabel> balanceText;
    engine::Ref<engine::Object> selectedText;
    engine::Ref<engine::Object> selectButton;
    engine::Ref<engine::Object> buyButton;
    std::vector<engine::Ref<engine::Object>> cars;
    int currentIndex = 0;
    engine::Ref<engine::Object> currentCar;
    glm::vec3 previousMouse{0.0f};
    // The line that says a purchase or choice could not be saved.
    engine::Ref<engine::TextLabel> noticeText;
    // The menu's scene index.
    int menuScene = 1;
    // Where the gems of a purchase burst, drawn over everything else, and their look.
    engine::Ref<engine::Object> burstLayer;
    engine::Sprite burstSprite;
    glm::vec4 burstColor{1.0f};

    CarSelector();

    void start() override;
    void frameStep() override;

    void DisplayDifferentCar(bool next);
    void SelectCar();
    void Buy();
    void Exit();
    void EnterMainMenu();

    // A car's stored name: its copy's name without "(Clone)".
    static std::string storedName(std::string name);
    // "Default Car" or one bought.
    static bool owns(const std::string& car);

private:
    void showCar();
    // BUY can be pressed only with the price in hand; the line says what is missing.
    void showAffordable();
    void turn();
    void keys();
    void play(const char* state) const;
    void playSound(const char* name) const;
    void notice(const std::string& text) const;
};

}  // namespace game
