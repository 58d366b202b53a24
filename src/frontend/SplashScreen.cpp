// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/SplashScreen.h"

#include "engine/audio/AudioVoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"

namespace game {

namespace {
// The stored "Quality" before the player has answered.
constexpr float kNotChosen = -1.0f;
}  // namespace

SplashScreen::SplashScreen() {
    method("LoadMainMenu", &SplashScreen::LoadMainMenu);
    method("TransitionToMenu", &SplashScreen::TransitionToMenu);
    method("PlayAudioSource", &SplashScreen::PlayAudioSource);
}

void SplashScreen::awake() {
    // The player's quality holds from the first scene on: a run that changed the renderer's
    // level on its first frame would build every drawing state of the new level there.
    if (const float stored = settings().getFloat("Quality", kNotChosen); stored != kNotChosen)
        engine().service<engine::Renderer>().setQuality(stored);
    engine().time().targetFrameRate = 60;
    engine::Log::setEnabled(false);
}

void SplashScreen::LoadMainMenu() {
    if (engine::Camera* camera = engine::Camera::main(engine())) {
        camera->backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (engine::Object* particles = engine().find("Particle System")) particles->setActive(false);
    if (settings().getFloat("Quality", kNotChosen) != kNotChosen) {
        TransitionToMenu();
        return;
    }
    if (engine::Object* question = object().find("Quality Question")) question->setActive(true);
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("StrongCombo");
}

void SplashScreen::SetQuality(float quality) {
    settings().setFloat("Quality", quality);
    settings().save();
    engine().service<engine::Renderer>().setQuality(quality);
    if (engine::Object* question = object().find("Quality Question")) question->setActive(false);
    TransitionToMenu();
}

void SplashScreen::TransitionToMenu() {
    engine().service<engine::UiSystem>().setBusyIndicator(true);
    engine().loadScene(menuScene);
}

void SplashScreen::PlayAudioSource() {
    if (auto* voice = object().get<engine::AudioVoice>()) voice->play();
}

}  // namespace game
