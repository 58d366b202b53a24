// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/Menu.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "platform/FolderPicker.h"
#include "platform/GameServices.h"
#include "platform/WebPageOpener.h"
#include "progress/DataManager.h"
#include "services/GooglePlayServices.h"
#include "services/ServicesConfig.h"

namespace game {

namespace {

// Game-clock seconds after which the menu greets a returning player instead of a new one.
constexpr double kWelcomeBackAfter = 10.0;
// Game-clock seconds of play before the review reminder may show.
constexpr double kReviewReminderAfter = 300.0;
// The slider's position while no "Quality" is stored.
constexpr float kDefaultQuality = 0.2f;
// The camera's flight down the road takes this long before the selector opens.
constexpr double kLevelSelectorDelay = 2.1;
// Leaves the button's click time to be heard before the scene changes.
constexpr double kGarageDelay = 0.3;
constexpr int kCheatGems = 10000;

void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

// Without a main camera, or without an Animator on it, nothing plays and the caller carries on.
void playCameraState(engine::Engine& engine, const char* state) {
    engine::Camera* camera = engine::Camera::main(engine);
    if (auto* animator = camera ? camera->object().get<engine::Animator>() : nullptr)
        animator->play(state);
}

// The wrapper that opens a game-services screen, after the press's sound: "Button Click"
// for a signed-in player, otherwise "Error" and no screen.
GooglePlayServices* servicesForScreens(engine::Engine& engine) {
    // The sign-in check decides the sound. The result can be null for a signed-in player too, when
    // no GooglePlayServices instance exists, so callers must test it.
    if (!engine::GameServices::of(engine).signedIn()) {
        playSound("Error");
        return nullptr;
    }
    playSound("Button Click");
    return GooglePlayServices::instance.get();
}

}  // namespace

// These names are the ones that invoke() and other callers by name use, so a renamed method needs
// its string changed wherever it is written. OnDirectorySelect is not among them: the folder
// picker's callback calls it directly.
Menu::Menu() {
    method("PlayButtonClicked", &Menu::PlayButtonClicked);
    method("EnableLevelSelector", &Menu::EnableLevelSelector);
    method("DisableLevelSelector", &Menu::DisableLevelSelector);
    method("PlayButtonClickSound", &Menu::PlayButtonClickSound);
    method("PlayPaperFlipSlip", &Menu::PlayPaperFlipSlip);
    method("saveSettings", &Menu::saveSettings);
    method("OpenMusicDirectorySelector", &Menu::OpenMusicDirectorySelector);
    method("OpenStorePage", &Menu::OpenStorePage);
    method("Cheat", &Menu::Cheat);
    method("CarSelectorClick", &Menu::CarSelectorClick);
    method("EnterCarSelector", &Menu::EnterCarSelector);
    method("ShowLeaderboard", &Menu::ShowLeaderboard);
    method("ShowAchievements", &Menu::ShowAchievements);
}

void Menu::awake() {
    AudioManager* audio = AudioManager::instance.get();
    if (audio) {
        audio->PlaySoundEffect(time().time > kWelcomeBackAfter ? "Resume" : "Ruvelta");
        // Back from a run the track goes on.
        if (!audio->isPlaying()) audio->PlayRandomInternalMusic();
    }
    // All three must hold: not shown yet in this process, more than 300 s on the game clock, and
    // not marked as reviewed. A menu that wakes at 200 s does not ask; one that wakes at 400 s
    // does.
    if (!shownReviewReminder && time().time > kReviewReminderAfter &&
        settings().getString("ReviewedGame", "False") == "False") {
        if (engine::Object* reminder = reviewReminder.get()) reminder->setActive(true);
        shownReviewReminder = true;
    }
    // Set without notifying, so that filling in the slider does not count as the player moving it.
    if (engine::Slider* slider = qualitySlider.get())
        slider->setValueWithoutNotify(settings().getFloat("Quality", kDefaultQuality));
    // "NotSet" is the fallback when no folder was ever stored, so the hint shows until
    // OnDirectorySelect stores one. Both objects are found by name; if either is renamed, the hint
    // silently stays as it was.
    if (settings().getString("ExternalMusicPath", "NotSet") == "NotSet") {
        engine::Object* button = engine().find("Music Button");
        if (engine::Object* hint = button ? button->find("MusicSuggestion") : nullptr)
            hint->setActive(true);
    }
    // Clears an indicator that may still be on from before the menu was loaded.
    engine().service<engine::UiSystem>().setBusyIndicator(false);
}

// The selector opens after a fixed delay, not at the animation's end, so a change to the flight's
// length needs kLevelSelectorDelay changed with it. It opens even if there is no camera to move.
void Menu::PlayButtonClicked() {
    playCameraState(engine(), "Menu Play Clicked Animation");
    invoke("EnableLevelSelector", kLevelSelectorDelay);
}

void Menu::EnableLevelSelector() {
    if (engine::Object* selector = levelSelector.get()) selector->setActive(true);
}

void Menu::DisableLevelSelector() {
    if (engine::Object* selector = levelSelector.get()) selector->setActive(false);
    playCameraState(engine(), "Menu Play Clicked Animation Reverse");
}

void Menu::PlayButtonClickSound() {
    playSound("Button Click");
}

void Menu::PlayPaperFlipSlip() {
    playSound("Paper Flip");
}

// With no slider attached, nothing is written or saved.
void Menu::saveSettings() {
    engine::Slider* slider = qualitySlider.get();
    if (!slider) return;
    settings().setFloat("Quality", slider->value());
    settings().save();
}

void Menu::OpenMusicDirectorySelector() {
    playSound("Button Click");
    // The player may take any time to choose, and the menu may be gone by then. The callback
    // therefore holds a Ref and drops the choice when get() returns null, where a plain `this`
    // would dangle.
    engine::Ref<Menu> self(this);
    engine::FolderPicker::of(engine()).open("Select your music folder!", "Select folder",
                                            [self](const std::string& path) {
                                                if (Menu* menu = self.get())
                                                    menu->OnDirectorySelect(path);
                                            });
}

void Menu::OnDirectorySelect(const std::string& path) {
    // The path is stored before the AudioManager is called, since LoadExternalMusicPaths is not
    // handed the folder.
    settings().setString("ExternalMusicPath", path);
    if (AudioManager* audio = AudioManager::instance.get()) audio->LoadExternalMusicPaths();
    engine::Object* button = engine().find("Music Button");
    // Takes away the hint that awake may have shown.
    if (engine::Object* hint = button ? button->find("MusicSuggestion") : nullptr)
        hint->setActive(false);
    playSound("Path Selected");
}

void Menu::OpenStorePage() {
    // The opener logs why it failed; the reminder may then ask again in a later session.
    if (!engine::WebPageOpener::of(engine()).open(ServicesConfig::storePageAddress())) return;
    // awake shows the reminder only while this reads "False", so storing "True" ends it for later
    // sessions as well.
    settings().setString("ReviewedGame", "True");
    settings().save();
}

// Without a DataManager nothing happens, not even the sound; otherwise the sound follows the save.
void Menu::Cheat() {
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    data->playerData.addGems(kCheatGems);
    data->Save();
    playSound("Store Open");
}

void Menu::CarSelectorClick() {
    playSound("Button Click");
    // Goes through invoke() so that the load comes after the click; the string must match the name
    // registered in the constructor.
    invoke("EnterCarSelector", kGarageDelay);
}

void Menu::EnterCarSelector() {
    engine().loadScene(garageScene);
}

// servicesForScreens plays the click or the error, so no sound is played here.
void Menu::ShowLeaderboard() {
    if (GooglePlayServices* services = servicesForScreens(engine())) services->ShowLeaderboard();
}

void Menu::ShowAchievements() {
    if (GooglePlayServices* services = servicesForScreens(engine())) services->ShowAchievements();
}

}  // namespace game
