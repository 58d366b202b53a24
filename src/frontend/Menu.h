// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Slider;
}  // namespace engine

namespace game {

// The main menu: its welcome sound and music, the review reminder, the quality setting,
// the level selector, the garage, the music folder, the store page and the game-services
// screens.
class Menu : public engine::Behaviour {
    ENGINE_COMPONENT(Menu)
public:
    engine::Ref<engine::Slider> qualitySlider;
    engine::Ref<engine::Object> reviewReminder;
    engine::Ref<engine::Object> levelSelector;
    // Shown at most once per process, whichever menu shows it.
    inline static bool shownReviewReminder = false;
    // The garage's scene index.
    int garageScene = 3;

    Menu();

    void awake() override;

    // The camera flies off down the road, then the level selector opens.
    void PlayButtonClicked();
    void EnableLevelSelector();
    // Closes the level selector and brings the camera back.
    void DisableLevelSelector();
    void PlayButtonClickSound();
    void PlayPaperFlipSlip();
    // Stores the quality slider's value under "Quality" and saves the stored settings.
    void saveSettings();
    // Asks the player for a music folder.
    void OpenMusicDirectorySelector();
    // Stores the chosen folder and lists its tracks for the next runs.
    void OnDirectorySelect(const std::string& path);
    // Opens the game's store page; remembered as reviewed only once it really opened.
    void OpenStorePage();
    // 10000 gems, saved at once.
    void Cheat();
    void CarSelectorClick();
    void EnterCarSelector();
    // The game-services screens need a signed-in player; otherwise only "Error".
    void ShowLeaderboard();
    void ShowAchievements();
};

}  // namespace game
