// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/PostProcessVolume.h"
#include "progress/Assists.h"
#include "progress/LevelManager.h"

namespace engine {
class Camera;
class Material;
class Object;
class Slider;
class TextLabel;
}  // namespace engine

namespace game {

// One effect of a post-processing volume, reached through the volume's handle, so it
// reads as empty once the volume is gone.
template <class Effect>
class VolumeEffect {
public:
    VolumeEffect() = default;
    VolumeEffect(engine::Ref<engine::PostProcessVolume> volume,
                 Effect engine::PostProcessVolume::*member)
        : volume_(std::move(volume)), member_(member) {}
    Effect* get() const {
        engine::PostProcessVolume* v = volume_.get();
        return v && member_ ? &(v->*member_) : nullptr;
    }
    Effect* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ref<engine::PostProcessVolume> volume_;
    Effect engine::PostProcessVolume::*member_ = nullptr;
};

// The controller of the game scene: level start, colours and quality, the score clock and
// the progress bar, level completion, the camera roll event, the camera rig follow, the
// pause menu and every way out of the scene.
class Game : public engine::Behaviour {
    ENGINE_COMPONENT(Game)
public:
    static engine::Ref<Game> instance;
    // Seconds of game time per point of the score clock.
    static constexpr float kPointInterval = 0.33f;

    // The one stop flag of a run; set by the car's crash, never reset within the scene.
    bool ended = false;
    // A Beat Run's car was still on the road when its song ended: the run is won.
    bool songCleared = false;
    bool showNextLevelButton = false;
    engine::Ref<engine::TextLabel> scoreText;
    int score = 0;
    float scoreTimer = 0.0f;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Object> playerPos;
    engine::Ref<engine::Object> cameraHolder;
    glm::vec3 cameraOffset{0.0f};
    engine::Ref<engine::Object> pauseButton;
    engine::Ref<engine::Object> pauseMenu;
    engine::Ref<engine::Object> LevelCompletedText;
    engine::Ref<engine::Object> RocketTrail;
    engine::Ref<engine::PostProcessVolume> postProcess;
    VolumeEffect<engine::PostProcessVolume::ColorAdjustments> colorAdjustments;
    VolumeEffect<engine::PostProcessVolume::Vignette> vignette;
    VolumeEffect<engine::PostProcessVolume::Bloom> bloom;
    // A copy of the catalogue's record, taken at level start.
    LevelManager::Level currentLevel{
        0, 0, 0, 0, 0, 0, glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)};
    engine::Ref<engine::Slider> qualitySlider;
    engine::Ref<engine::Slider> progressSlider;
    int randomEventInitializingScore = 0;
    bool loopingEventActive = false;
    bool loopingEventIncrementPositive = false;
    // Degrees.
    float loopingEventAngle = 25.0f;
    std::vector<engine::Ref<engine::Object>> Kochs;
    std::shared_ptr<engine::Material> environmentColor;
    float previousTimeScale = 1.0f;
    // The assists this run was played with: the slowest game speed it ran at, and the
    // extra shield it started with.
    Assists assists;

    Game();

    void awake() override;
    void onDestroy() override;
    void start() override;
    void frameStep() override;
    void physicsStep() override;
    // Switching away from the window, or losing the gamepad, opens the pause menu as the
    // pause button would; the run waits there for the player.
    void onFocusChanged(bool focused) override;
    void onControlsLost() override;

    engine::Routine CompleteLevel();
    void CallEnd();
    void NextLevelButton();
    void RestartButton();
    void ReturnToMenuButton();
    engine::Routine Reset(int index);
    void Pause();
    void Resume();
    void DestroyAllEnemies();
    // Whether the run has reached its goal: the level's winning score, or in a Beat Run the
    // end of its song.
    bool completed() const;
    // A Beat Run survived to its song's end: the road clears, the win is celebrated and the
    // result shows, as a crash would show it but with the car unharmed.
    void ClearSong();
    void PlayButtonClickSound();
    void PlayStoreOpenSound();
    void PlayTripleGemsAd();
    void saveSettings();
    void applySettings();
    // Runs the clock at the stored game speed from now on.
    void applyAssists();

private:
    void startCompleteLevel();
    // Fireworks, the completed text, a shake and the win sound.
    void celebrate();
    // The Beat Run's level look, numbers and track in place of the saved level's.
    void startBeatRun(const LevelManager& levels);
    void scoreClock();
    void loopingEvent();
    void addCameraStress(float stress);
};

}  // namespace game
