// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/LevelLoader.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/DailyRun.h"
#include "run/Game.h"

namespace game {

namespace {

// Builds the level selection buttons from the catalogue and the player record, and turns a press
// into a run of that level. start and Reload both go through build, which reads the record once to
// set colours, locks and stars. A press checks the record again, then either shakes the locked
// button or sets the current level and starts the routine that leads to the game scene.
constexpr int kGameScene = 2;
void lightStar(engine::Object& button, const char* star) {
    if (engine::Object* filled = button.find(std::string("Stars/") + star + "/Star"))
        filled->setActive(true);
}

void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

}  // namespace

// With level 5 unlocked, level 5 gets nextColor and level 4 passedColor. Level 6, which asks for
// 275 points, gets lockedColor, and level 30, which asks for 1000, gets lockedHardColor.
glm::vec4 LevelLoader::buttonColor(int levelId, int winningScore, int unlockedLevel) const {
    if (levelId == unlockedLevel) return nextColor;
    if (levelId < unlockedLevel) return passedColor;
    return winningScore < 1000 ? lockedColor : lockedHardColor;
}

void LevelLoader::start() {
    build();
}

void LevelLoader::build() {
    LevelManager* levels = LevelManager::instance.get();
    DataManager* data = DataManager::instance.get();
    if (!levels || !data || !LevelButton) {
        engine::Log::warning("LevelLoader: no level catalogue, player record or button template");
        return;
    }
    const PlayerData& pd = data->playerData;
    const int unlockedLevel = pd.unlockedLevel;
    // The click listeners hold this reference rather than a raw pointer, so a press after the
    // loader is gone does nothing.
    engine::Ref<LevelLoader> self(this);
    buttons_.clear();
    for (const LevelManager::Level& level : levels->levels) {
        engine::Object& button = engine().instantiate(*LevelButton, &object());
        buttons_.emplace_back(level.id, engine::Ref<engine::Object>(&button));
        if (engine::Object* text = button.find("Text"))
            if (auto* label = text->get<engine::TextLabel>())
                label->setText("Level " + std::to_string(level.id));
        if (auto* image = button.get<engine::UiImage>())
            image->setColor(buttonColor(level.id, level.winningScore, unlockedLevel));
        const bool locked = level.id > unlockedLevel;
        if (engine::Object* lock = button.find("Lock")) lock->setActive(locked);
        // A locked level has no stars to show; its lock takes their place.
        if (engine::Object* stars = button.find("Stars")) stars->setActive(!locked);
        // Hits are stored at index id - 1, and a level past the end of the list has no result to
        // show.
        if (static_cast<int>(pd.levelHits.size()) >= level.id) {
            const int h = pd.levelHits[static_cast<std::size_t>(level.id - 1)];
            // The thresholds nest: 2 hits light all three stars, 3 hits light stars 1 and 2, and 4
            // hits light star 1 alone. This must agree with LevelManager::starsForHits.
            lightStar(button, "Star 1");
            if (h <= LevelManager::threeStarsHits) lightStar(button, "Star 3");
            if (h <= LevelManager::twoStarsHits) lightStar(button, "Star 2");
        }
        if (auto* click = button.get<engine::Button>()) {
            const int id = level.id;
            click->onClick().addListener([self, id] {
                if (LevelLoader* loader = self.get()) loader->onButtonClick(id);
            });
        }
    }
}

void LevelLoader::onButtonClick(int levelId) {
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    if (data->playerData.unlockedLevel < levelId) {
        playSound("Error");
        shake(levelId);
        return;
    }
    // Set before either routine starts, and in memory only; nothing here saves the record.
    data->playerData.currentLevel = levelId;
    // A level picked during the day's challenge is a normal run of that level.
    if (auto* daily = engine().findService<DailyRun>()) daily->challenge.reset();
    engine().service<engine::UiSystem>().setBusyIndicator(true);
    // A living Game runs its own reset towards the scene. Without one, InitializeGame loads the
    // scene directly.
    if (Game* game = Game::instance.get())
        startRoutine(game->Reset(kGameScene));
    else
        startRoutine(InitializeGame());
}

engine::Routine LevelLoader::InitializeGame() {
    playSound("Button Click");
    co_await engine::waitReal(0.3);
    engine().loadScene(kGameScene);
}

void LevelLoader::shake(int levelId) {
    for (const auto& [id, button] : buttons_) {
        // An entry's object may have been destroyed since the build, so the reference is checked
        // before use.
        if (id != levelId || !button) continue;
        if (auto* player = button->get<engine::AnimationPlayer>()) player->play(kLockedShake);
    }
}

void LevelLoader::Reload() {
    engine::Object& self = object();
    // No children means start has not built the buttons yet; building here as well would leave two
    // sets once start runs.
    if (self.childCount() == 0) return;
    for (std::size_t i = 0; i < self.childCount(); ++i) engine().destroy(self.child(i));
    build();
}

}  // namespace game
