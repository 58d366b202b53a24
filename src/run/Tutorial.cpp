// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Tutorial.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Player.h"

namespace game {

namespace {

// Walks the player through three panels as a small state machine driven by taps. start() freezes
// the game on the tap panel; frameStep() waits for a valid tap, and leavePanel() hides the panel,
// lets the game run and schedules the next page by name, which showPage() freezes again. The time
// scale is shared with the rest of the game, so the paths that end the tutorial set it back to 1.
// A run that has ended removes the tutorial at whatever stage it is.
constexpr int kTutorialShields = 2;
// Taps on the tap panel count only below this fraction of the screen height.
constexpr float kTapArea = 0.8f;
// Seconds of game time the game runs between two panels.
constexpr double kPause = 2.0;

void playStepComplete() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PlaySoundEffect("Tutorial Step Complete");
}

void setShown(engine::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

Tutorial::Tutorial() {
    // The delayed calls in leavePanel() and the skip button's binding refer to these methods by
    // string, so a rename must change both places.
    method("InformationStage1", &Tutorial::InformationStage1);
    method("InformationStage2", &Tutorial::InformationStage2);
    method("FinishTutorial", &Tutorial::FinishTutorial);
    method("SkipTutorial", &Tutorial::SkipTutorial);
}

bool Tutorial::checkDeath() {
    const Game* g = Game::instance.get();
    if (!g || !g->ended) return false;
    // The run can end while a panel holds the clock at zero, and nothing here would restart it
    // once this component is gone.
    engine().time().timeScale = 1.0f;
    removeSelf();
    return true;
}

void Tutorial::removeSelf() {
    if (engine::Object* panel = tutorial.get()) engine().destroy(*panel);
    engine().destroy(*this);
}

void Tutorial::start() {
    if (checkDeath()) return;
    engine::Engine& e = engine();
    engine::Object* canvas = e.find("Canvas");
    tutorial = canvas ? canvas->find("Tutorial") : nullptr;
    setShown(tutorial.get(), true);
    setShown(e.find("PauseButton"), false);
    if (Player* player = Player::instance.get()) player->ActiveShields = kTutorialShields;
    offerSkip();
    currentStage = Stage::TAP;
    e.time().timeScale = 0.0f;
}

void Tutorial::offerSkip() {
    const DataManager* data = DataManager::instance.get();
    const bool passed = data && data->playerData.unlockedLevel > 1;
    // Read before the setting is stored below, so the first tutorial shows no skip and the next
    // start does.
    const bool offered = settings().getInt(kMetSetting, 0) != 0 || passed;
    if (!offered) {
        settings().setInt(kMetSetting, 1);
        settings().save();
    }
    engine::Object* panel = tutorial.get();
    engine::Object* skip = panel ? panel->find("Skip") : nullptr;
    if (!skip || !offered) return;
    skip->setActive(true);
    if (auto* button = skip->get<engine::Button>())
        button->onClick().bind(engine::Ref<engine::Behaviour>(this), "SkipTutorial");
}

void Tutorial::SkipTutorial() {
    // A last-page tap and the skip button can both ask to finish; the second request is ignored.
    if (finished_) return;
    engine().time().timeScale = 1.0f;
    FinishTutorial();
}

bool Tutorial::tapped() const {
    // An early tap is dropped, not remembered: with a target of 0.5, one at 0.3 s does nothing and
    // the player must tap again.
    return input().pointerPressed() && currentDisplayTime >= targetDisplayTime;
}

void Tutorial::frameStep() {
    if (checkDeath()) return;
    if (currentStage == Stage::NONE) return;
    // Unscaled, because the scaled step is zero while a panel freezes the game and the minimum
    // time would never pass.
    currentDisplayTime += time().unscaledDeltaTime;
    if (!tapped()) return;
    switch (currentStage) {
        case Stage::TAP:
            // On a screen 1000 high, a tap at y 790 leaves the panel, while one at 810 leaves it
            // waiting.
            if (input().pointerPosition().y < kTapArea * input().screenSize().y)
                leavePanel("Tap", "InformationStage1");
            break;
        case Stage::INFORMATION1:
            leavePanel("Information1", "InformationStage2");
            break;
        case Stage::INFORMATION2:
            engine().time().timeScale = 1.0f;
            FinishTutorial();
            break;
        case Stage::NONE:
            break;
    }
}

void Tutorial::leavePanel(const char* child, const char* next) {
    if (engine::Object* panel = tutorial.get()) setShown(panel->find(child), false);
    // With no stage set, frameStep() ignores taps until the next page opens. The clock has to run
    // again too, since the pause is counted in game time.
    currentStage = Stage::NONE;
    engine().time().timeScale = 1.0f;
    playStepComplete();
    invoke(next, kPause);
}

// Stage, timer and freeze are set before the panel is looked up, so even without a panel a tap
// still moves the tutorial on.
void Tutorial::showPage(Stage stage, const char* child, const char* animation) {
    currentDisplayTime = 0.0f;
    currentStage = stage;
    engine().time().timeScale = 0.0f;
    engine::Object* panel = tutorial.get();
    if (!panel) return;
    setShown(panel->find(child), true);
    if (auto* player = panel->get<engine::AnimationPlayer>()) player->play(animation);
}

void Tutorial::InformationStage1() {
    showPage(Stage::INFORMATION1, "Information1", "Information1 Animation");
}

void Tutorial::InformationStage2() {
    showShields();
    showPage(Stage::INFORMATION2, "Information2", "Information2 Animation");
}

// The page's line about shields says how many the car has now: a crash before it may have
// cost one.
void Tutorial::showShields() const {
    engine::Object* panel = tutorial.get();
    engine::Object* text = panel ? panel->find("Information2/Card/Text") : nullptr;
    const Player* player = Player::instance.get();
    if (!text || !player) return;
    // Exactly one line stays visible: one shield shows "Shields 1" and hides the other two, and a
    // count above 2 shows "Shields 2".
    const int shields = std::clamp(player->ActiveShields, 0, 2);
    for (int n = 0; n <= 2; ++n) setShown(text->find("Shields " + std::to_string(n)), n == shields);
}

void Tutorial::FinishTutorial() {
    finished_ = true;
    currentStage = Stage::NONE;
    removeSelf();
    // Hidden, so only the run's own handle finds it again.
    if (Game* game = Game::instance.get()) setShown(game->pauseButton.get(), true);
    playStepComplete();
}

}  // namespace game
