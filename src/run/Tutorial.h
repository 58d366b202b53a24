// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

// The first level's three panels: a tap prompt and two information pages. Each panel
// freezes the game until a tap after a short minimum display time; the game then runs for
// two seconds before the next one. The car has two shields meanwhile.
class Tutorial : public engine::Behaviour {
    ENGINE_COMPONENT(Tutorial)
public:
    enum class Stage { NONE = 0, TAP = 1, INFORMATION1 = 2, INFORMATION2 = 3 };

    // Stored once the tutorial has started: from then on (a retry, a later day) it offers
    // a skip, as it does on a level 1 the player has passed.
    static constexpr const char* kMetSetting = "TutorialMet";

    Stage currentStage = Stage::NONE;
    engine::Ref<engine::Object> tutorial;
    // Real seconds the current panel has been waiting.
    float currentDisplayTime = 0.0f;
    float targetDisplayTime = 0.5f;

    Tutorial();

    void start() override;
    void frameStep() override;

    bool checkDeath();
    void InformationStage1();
    void InformationStage2();
    void FinishTutorial();
    // The skip button: the game runs on at once, as after the last page.
    void SkipTutorial();

private:
    // A tap this frame, after the panel's minimum display time.
    bool tapped() const;
    void leavePanel(const char* child, const char* next);
    void showPage(Stage stage, const char* child, const char* animation);
    void removeSelf();
    void offerSkip();
    void showShields() const;

    bool finished_ = false;
};

}  // namespace game
