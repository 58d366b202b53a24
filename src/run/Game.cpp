// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Game.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "frontend/BackgroundHolder.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/LevelLoader.h"
#include "run/BeatRun.h"
#include "run/DailyRun.h"
#include "run/EnvironmentGenerator.h"
#include "run/Player.h"
#include "run/StressReceiver.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/GooglePlayServices.h"

namespace game {

namespace {

// Below each of the quality thresholds used here, so until the player chooses a quality there is
// no vignette, no bloom and no object from Kochs.
constexpr float kDefaultQuality = 0.2f;
// These must match the indexes the scenes are registered under; canLeaveTo() checks them before a
// scene is left.
constexpr int kMenuScene = 1;
constexpr int kGameScene = 2;
// Where the completion fireworks start, world units.
constexpr float kRocketXs[] = {-10.0f, -6.0f, -2.0f, 2.0f, 6.0f};
constexpr float kRocketZ = 100.0f;
constexpr double kRocketLife = 3.0;

void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name, 1.0f);
}

// Restarts the named ambient effect with room for `count` particles.
void resizeParticles(engine::Engine& engine, const char* name, int count) {
    engine::Object* o = engine.find(name);
    engine::ParticleSystem* particles = o ? o->get<engine::ParticleSystem>() : nullptr;
    // A scene without the effect is left as it is.
    if (!particles) return;
    particles->stop(true);
    particles->maxParticles = count;
    particles->play();
}

// The stored graphics quality, kept to 0..1 whatever the file says.
float quality(const engine::Settings& settings) {
    return settings.getFloat("Quality", kDefaultQuality, 0.0f, 1.0f);
}

// The hits of level `id` go into its own slot, which exists or comes next. A level played
// before the levels below it (chosen on the command line) has no slot yet, and appending
// would credit its hits to the first of those.
void recordHits(PlayerData& pd, int id, int hits) {
    // Ids count from 1 and slots from 0. With three slots, id 2 overwrites slot 1, id 4 is
    // appended, and id 6 is only logged.
    const int size = static_cast<int>(pd.levelHits.size());
    if (id >= 1 && id <= size) {
        pd.levelHits.set(static_cast<std::size_t>(id - 1), hits);
    } else if (id == size + 1) {
        pd.levelHits.push_back(hits);
    } else {
        engine::Log::info("Game: level ", id, " completed with hits recorded for ", size,
                          " levels only; its hits are not recorded");
    }
}

// A way out to a scene that is not registered is a programmer error, caught before the run
// changes anything (music, pitch, time scale), so that it cannot half-happen.
bool canLeaveTo(engine::Engine& e, int index) {
    return ENGINE_CHECK(e.hasScene(index), "Game: scene " + std::to_string(index) +
                                               " is not registered; the run goes on");
}

}  // namespace

engine::Ref<Game> Game::instance;

// Makes the methods callable by name. CompleteLevel() finishes the first level through
// invoke("CallEnd"), so that string has to stay in step with this list. "CompleteLevel" leads to
// the plain method that starts the routine, not to the routine itself.
Game::Game() {
    method("CompleteLevel", &Game::startCompleteLevel);
    method("CallEnd", &Game::CallEnd);
    method("NextLevelButton", &Game::NextLevelButton);
    method("RestartButton", &Game::RestartButton);
    method("ReturnToMenuButton", &Game::ReturnToMenuButton);
    method("Pause", &Game::Pause);
    method("Resume", &Game::Resume);
    method("DestroyAllEnemies", &Game::DestroyAllEnemies);
    method("PlayButtonClickSound", &Game::PlayButtonClickSound);
    method("PlayStoreOpenSound", &Game::PlayStoreOpenSound);
    method("PlayTripleGemsAd", &Game::PlayTripleGemsAd);
    method("saveSettings", &Game::saveSettings);
    method("applySettings", &Game::applySettings);
}

void Game::awake() {
    instance = this;
    assists = Assists::read(settings());
    // The assist speed goes into clockRate and not into timeScale, which Pause(), Resume() and
    // Reset() overwrite.
    engine().time().clockRate = assists.speed;
}

void Game::onDestroy() {
    // The menus and the garage run at full speed.
    engine().time().clockRate = 1.0f;
}

// Takes over a speed changed during the run at once, through the same clock rate that awake()
// sets.
void Game::applyAssists() {
    const Assists chosen = Assists::read(settings());
    engine().time().clockRate = chosen.speed;
    // A shield chosen now comes with the next run.
    assists = assists.joined({chosen.speed, false});
}

// Sets the run up in a fixed order: music, camera offset, effect handles, settings, level, and
// then the colours and labels that read the level.
void Game::start() {
    engine::Engine& e = engine();
    e.time().targetFrameRate = 60;
    e.service<engine::UiSystem>().setBusyIndicator(false);

    if (engine::Object* canvas = e.find("BackgroundCanvas")) {
        engine::Object* image = canvas->find("Image");
        auto* raw = image ? image->get<engine::RawImage>() : nullptr;
        if (raw && BackgroundHolder::instance)
            raw->setTexture(BackgroundHolder::instance->getRandom());
    }
    // The day's challenge is its own mode: its level and track come from the day, not the record.
    const DailyChallenge* daily = DailyRun::active(e);
    const BeatRun::Song* beat = BeatRun::active(e);
    if (AudioManager* audio = AudioManager::instance.get()) {
        // A Beat Run is tested first here and again when the level is chosen, so it wins if a
        // daily challenge is set as well.
        if (beat)
            startRoutine(audio->PlayTrackFile(beat->track.string()));
        else if (daily)
            audio->PlayChosenTrack(daily->track);
        else
            startRoutine(audio->PlayRandomMusic());
    }
    // The distance placed in the scene is the one physicsStep() keeps for the whole run.
    if (cameraHolder && playerPos) cameraOffset = cameraHolder->position() - playerPos->position();

    // The handles have to be set before applySettings(), which switches the vignette and the bloom
    // through them.
    colorAdjustments = {postProcess, &engine::PostProcessVolume::colorAdjustments};
    vignette = {postProcess, &engine::PostProcessVolume::vignette};
    bloom = {postProcess, &engine::PostProcessVolume::bloom};
    applySettings();
    // The slider gets the clamped value, so a stored 3.0 shows as 1.0.
    if (qualitySlider) qualitySlider->setValue(quality(settings()));

    if (LevelManager* levels = LevelManager::instance.get(); levels && beat) {
        startBeatRun(*levels);
    } else if (levels) {
        // Without saved data the run falls back to level 1.
        const int saved =
            DataManager::instance ? DataManager::instance->playerData.currentLevel : 1;
        const int id = daily ? daily->level : saved;
        currentLevel = levels->getLevel(id);
    } else {
        engine::Log::warning("Game: no level catalogue; the run keeps an empty level");
    }
    // The level must be settled by now, since the colours, the label and the progress range below
    // are read from it.
    if (auto* c = colorAdjustments.get()) c->colorFilter = currentLevel.levelColor;
    if (auto* b = bloom.get()) b->tint = currentLevel.bloomColor;
    if (environmentColor) environmentColor->setColor("_BaseColor", currentLevel.environmentColor);
    // startBeatRun() has already written its own label and progress range, so both are left alone
    // in a Beat Run.
    if (engine::Object* levelText = e.find("LevelText"); levelText && !beat)
        if (auto* label = levelText->get<engine::TextLabel>())
            label->setText((daily ? "Daily " + daily->date + "  Level " : std::string("Level ")) +
                           std::to_string(currentLevel.id));
    if (progressSlider && !beat)
        progressSlider->setRange(0.0f, static_cast<float>(currentLevel.winningScore));
    // The score at which the camera roll begins, 100 to 1199. A run that ends below it has no
    // roll.
    randomEventInitializingScore = random().range(100, 1199);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.get())
        analytics->LevelBegin(currentLevel.id);
    // The index is drawn only when the quality is above 0.3, so the graphics setting changes how
    // many draws this run takes from the engine's random.
    if (quality(settings()) > 0.3f && !Kochs.empty()) {
        const auto& koch =
            Kochs[static_cast<std::size_t>(random().range(0, static_cast<int>(Kochs.size()) - 1))];
        if (koch) e.instantiate(*koch, koch->position(), koch->rotation());
    }
}

// Needs an active song, which is used without a check; start() calls this only when there is one.
void Game::startBeatRun(const LevelManager& levels) {
    const BeatRun::Song& song = *BeatRun::active(engine());
    const auto [first, last] =
        BeatRoad::levelBand(song.difficulty, static_cast<int>(levels.levels.size()));
    // The middle of the difficulty's band, rounded down: levels 4 to 7 give (4 + 7) / 2 = 5.
    currentLevel = levels.getLevel((first + last) / 2);
    // Won by the song's end, not by a score.
    currentLevel.winningScore = std::numeric_limits<int>::max();
    if (engine::Object* levelText = engine().find("LevelText"))
        if (auto* label = levelText->get<engine::TextLabel>())
            label->setText(std::string("Beat Run  ") + BeatRoad::name(song.difficulty));
    // The bar's full length is the song's duration instead of a winning score.
    if (progressSlider) progressSlider->setRange(0.0f, static_cast<float>(song.map.duration));
    // The win is the song's, not a level's.
    engine::Object* canvas = engine().find("Canvas");
    // Either title may be missing from the scene; a null entry is passed over by the loop.
    for (engine::Object* title :
         {LevelCompletedText ? LevelCompletedText->find("Title") : nullptr,
          canvas ? canvas->find("LoseMenu/Panel/Completed Title") : nullptr})
        if (auto* label = title ? title->get<engine::TextLabel>() : nullptr)
            label->setText("SONG COMPLETE");
}

// Can be called again during a run: it reads the stored quality afresh and restarts the two
// particle effects with their new limits.
void Game::applySettings() {
    const float q = quality(settings());
    // Compared in double precision, so a stored 0.4f (slightly above 0.4) counts as above.
    if (auto* v = vignette.get()) v->active = static_cast<double>(q) > 0.4;
    if (auto* b = bloom.get()) b->active = static_cast<double>(q) > 0.6;
    engine().service<engine::Renderer>().setQuality(q);
    // A quality of 0.5 leaves room for 50 dust particles and 10 triangles.
    resizeParticles(engine(), "DustMotesEffect", static_cast<int>(q * 100.0f));
    resizeParticles(engine(), "TriangleMotesEffect", static_cast<int>(q * 20.0f));
    // Found through its object because EnvironmentGenerator::instance is set only in the
    // generator's own start(). The interval has to be known before that start() lays the road out.
    if (engine::Object* environment = engine().find("Environment"))
        if (auto* generator = environment->get<EnvironmentGenerator>())
            generator->UpdateSpawnRate(q);
}

// Only stores the slider's value; the picture changes when applySettings() reads it back.
void Game::saveSettings() {
    if (!qualitySlider) return;
    settings().setFloat("Quality", qualitySlider->value());
    settings().save();
}

void Game::frameStep() {
    scoreClock();
    if (loopingEventActive) loopingEvent();
}

// Adds at most one point a frame, on game time, so a pause earns nothing and slow motion earns
// points more slowly.
void Game::scoreClock() {
    scoreTimer += time().deltaTime;
    if (ended || scoreTimer < kPointInterval) return;
    score += 1;
    // The bar moves on every fourth point only, while the text below follows each one.
    if (score % 4 == 0 && progressSlider) progressSlider->setValue(static_cast<float>(score));
    GooglePlayServices::CheckScoreAchievements(score);
    // The score rises by one at a time, so equality is met once. With a greater-or-equal test each
    // later point would start the completion sequence again.
    if (score == currentLevel.winningScore) startCompleteLevel();
    if (scoreText) scoreText->setText("Score: " + std::to_string(score));
    // Subtracting keeps the part of the interval already elapsed, so points do not drift with the
    // frame length.
    scoreTimer -= kPointInterval;
    if (score == randomEventInitializingScore) {
        loopingEventActive = true;
        loopingEventIncrementPositive = random().range(0, 1) == 1;
        playSound("EventBegin");
        addCameraStress(0.5f);
    }
}

// Rolls the camera slowly to one side until loopingEventAngle is passed, then turns it back by
// that angle in a single step and ends.
void Game::loopingEvent() {
    if (!camera) return;
    engine::Object& cam = camera->object();
    // With reduced motion the event ends unrolled, undoing any roll it made before the
    // switch was turned on.
    if (SettingsMenu::reducedMotion(settings())) {
        float roll = cam.eulerAngles().z;
        // The angle reads 0 to 360, so a roll to the negative side comes out large: 350 becomes
        // -10, and turning by +10 levels the camera the short way.
        if (roll > 180.0f) roll -= 360.0f;
        cam.rotate({0.0f, 0.0f, -roll});
        loopingEventActive = false;
        return;
    }
    // Used directly as degrees, which makes the roll one degree per second of game time.
    const float d = time().deltaTime;
    if (loopingEventIncrementPositive) {
        cam.rotate({0.0f, 0.0f, d});
        if (cam.eulerAngles().z > loopingEventAngle) {
            loopingEventActive = false;
            cam.rotate({0.0f, 0.0f, -loopingEventAngle});
        }
    } else {
        cam.rotate({0.0f, 0.0f, -d});
        // A negative roll reads downwards from 360. With an angle of 10 the limit is 350, passed
        // when the camera has rolled a little more than 10 degrees.
        if (cam.eulerAngles().z < 360.0f - loopingEventAngle) {
            loopingEventActive = false;
            cam.rotate({0.0f, 0.0f, loopingEventAngle});
        }
    }
}

// Moves the holder, while the roll and the shake act on the camera's own object, so following the
// car does not overwrite them.
void Game::physicsStep() {
    if (!cameraHolder || !playerPos) return;
    // At a step of 0.02 the holder closes a fifth of the remaining gap each time. The cap of 1
    // keeps a long step from carrying it past its target.
    const float t = std::min(time().fixedDeltaTime * 10.0f, 1.0f);
    cameraHolder->setPosition(
        glm::mix(cameraHolder->position(), playerPos->position() + cameraOffset, t));
}

void Game::addCameraStress(float stress) {
    if (!camera) return;
    if (auto* shake = camera->object().get<StressReceiver>()) shake->InduceStress(stress);
}

// A plain method around the routine, for scoreClock() and for calls by name.
void Game::startCompleteLevel() {
    startRoutine(CompleteLevel());
}

// Records the level, clears the road and celebrates in slow motion. The run then goes on, except
// on level 1, which is ended a second later.
engine::Routine Game::CompleteLevel() {
    const int id = currentLevel.id;
    if (AnalyticsManager* analytics = AnalyticsManager::instance.get())
        analytics->LevelComplete(id);
    Player* player = Player::instance.get();
    // The day's challenge leaves the levels' progress alone.
    DataManager* data = DailyRun::active(engine()) ? nullptr : DataManager::instance.get();
    if (data) {
        PlayerData& pd = data->playerData;
        const int count =
            LevelManager::instance ? static_cast<int>(LevelManager::instance->levels.size()) : 0;
        // Only the newest unlocked level opens another; replaying an older one changes just its
        // hits. Finishing the last of 20 levels sets unlockedLevel to 21, but no next-level button
        // is offered.
        const bool unlocks = id == pd.unlockedLevel && id <= count;
        if (unlocks) {
            pd.unlockedLevel = id + 1;
            if (id < count) showNextLevelButton = true;
        }
        recordHits(pd, id, player ? player->hits : 0);
        // Rebuilt after the hits are recorded, so the new buttons show this run's stars too.
        if (unlocks) {
            engine::Object* canvas = engine().find("Canvas");
            engine::Object* content =
                canvas ? canvas->find("LevelSelector/Scroll View/Viewport/Content") : nullptr;
            if (auto* loader = content ? content->get<LevelLoader>() : nullptr) loader->Reload();
        }
    }
    // Cleared before the slow motion, and again after the wait for the traffic that arrived
    // meanwhile.
    DestroyAllEnemies();
    if (player) player->EnableSlowmo();
    celebrate();
    // Three seconds of real time while slow motion lasts.
    co_await engine::wait(time().timeScale * 3.0);
    // Looked up again because the player may have gone during the wait.
    player = Player::instance.get();
    // Slow motion is lifted only if it is still what sets the time scale; a run that has ended or
    // a scale changed by something else is left alone.
    if (player && !ended && time().timeScale == player->slowMotionScale) player->DisableSlowmo();
    DestroyAllEnemies();
    // If a crash ends the run within that second, CallEnd() does nothing.
    if (id == 1) invoke("CallEnd", 1.0);
}

// Shared by a completed level and a cleared song. Each rocket is given its own removal time, so
// nothing has to keep track of them.
void Game::celebrate() {
    if (LevelCompletedText) LevelCompletedText->setActive(true);
    if (RocketTrail) {
        for (float x : kRocketXs) {
            engine::Object& rocket =
                engine().instantiate(*RocketTrail, {x, 0.0f, kRocketZ}, glm::quat(1, 0, 0, 0));
            engine().destroy(rocket, kRocketLife);
        }
    }
    addCameraStress(0.8f);
    playSound("WinSound");
}

// Stays true once the goal is passed, unlike the equality in scoreClock() that starts the
// sequence.
bool Game::completed() const {
    return songCleared || score >= currentLevel.winningScore;
}

// Ends a Beat Run as won. A crash that came first stands, since an ended run is left untouched.
void Game::ClearSong() {
    if (ended) return;
    // Set before the result is shown, because the score alone cannot make completed() true in a
    // Beat Run.
    songCleared = true;
    DestroyAllEnemies();
    // The song is over; the result shows in the quiet after it.
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopMusic();
    celebrate();
    if (Player* player = Player::instance.get()) player->ShowResult();
}

void Game::CallEnd() {
    // A crash during the completion sequence has ended the run already: it is not ended
    // (nor saved, nor reported) a second time.
    if (ended) return;
    if (Player* player = Player::instance.get()) player->End();
}

void Game::NextLevelButton() {
    if (DataManager* data = DataManager::instance.get()) {
        const int count =
            LevelManager::instance ? static_cast<int>(LevelManager::instance->levels.size()) : 0;
        // On the last level the choice stays as it is, so the button plays that level again. The
        // choice is made before Reset(), which saves it.
        if (currentLevel.id + 1 <= count) data->playerData.currentLevel = currentLevel.id + 1;
    }
    startRoutine(Reset(kGameScene));
}

void Game::RestartButton() {
    startRoutine(Reset(kGameScene));
}

void Game::ReturnToMenuButton() {
    // Reset() makes the same check, but by then the music would already have been stopped.
    if (!canLeaveTo(engine(), kMenuScene)) return;
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopMusic();
    startRoutine(Reset(kMenuScene));
}

// The way out shared by the restart, next-level and menu buttons: it checks the scene, saves,
// resets the pitches and lets the click sound before loading.
engine::Routine Game::Reset(int index) {
    if (!canLeaveTo(engine(), index)) co_return;
    if (DataManager* data = DataManager::instance.get()) data->Save();
    if (AudioManager* audio = AudioManager::instance.get()) audio->ResetPitches();
    PlayButtonClickSound();
    // Real time, so that it ends while the game is paused at time scale 0.
    co_await engine::waitReal(0.3);
    engine::Engine& e = engine();
    // A pause leaves the scale at 0 and slow motion below 1; without this the next scene would
    // start with it.
    e.time().timeScale = 1.0f;
    e.loadScene(index);
}

void Game::Pause() {
    engine::Time& t = engine().time();
    // Remembers a slow motion in progress so that Resume() returns to it. A second call while
    // paused would store 0 and leave the game frozen after Resume(); hiding the pause button is
    // what keeps onControlsLost() from making one.
    previousTimeScale = t.timeScale;
    t.timeScale = 0.0f;
    if (pauseButton) pauseButton->setActive(false);
    if (pauseMenu) pauseMenu->setActive(true);
    if (AudioManager* audio = AudioManager::instance.get()) audio->PauseMusic();
    playSound("Pause");
}

// Gaining the focus back does not resume the run; the player does that from the pause menu.
void Game::onFocusChanged(bool focused) {
    if (!focused) onControlsLost();
}

void Game::onControlsLost() {
    // Only where the player could press pause: not once the run is over, already paused or
    // on a tutorial panel.
    if (ended || !pauseButton || !pauseButton->activeInHierarchy()) return;
    Pause();
}

// Relies on the scale stored by Pause(), so it belongs only after one.
void Game::Resume() {
    engine().time().timeScale = previousTimeScale;
    if (pauseButton) pauseButton->setActive(true);
    if (pauseMenu) pauseMenu->setActive(false);
    if (AudioManager* audio = AudioManager::instance.get()) audio->ResumeMusic();
    playSound("Resume");
}

// Removes traffic and jump pads only; gems, boosters and scenery stay on the road. As in
// Enemy::removeWithGroup(), a group's parent follows 0.1 seconds later, and each member asks for
// that removal.
void Game::DestroyAllEnemies() {
    engine::Engine& e = engine();
    for (engine::Object* enemy : e.findAllWithTag("Enemy")) {
        if (engine::Object* parent = enemy->parent()) e.destroy(*parent, 0.1);
        e.destroy(*enemy);
    }
    for (engine::Object* pad : e.findAllWithTag("JumpPad")) e.destroy(*pad);
}

void Game::PlayButtonClickSound() {
    playSound("Button Click");
}

void Game::PlayStoreOpenSound() {
    playSound("Store Open");
}

void Game::PlayTripleGemsAd() {
    AdManager* ads = AdManager::instance.get();
    if (!ads) {
        engine::Log::warning("Game: no ad manager; the triple-gems offer does nothing");
        return;
    }
    // The hooks are kept by the ad manager and may be called after this scene has gone. They hold
    // references that are checked at each call, not plain pointers.
    engine::Ref<Game> self(this);
    engine::Ref<Player> player = Player::instance;
    ads->rewardHooks.playStoreOpenSound = [self] {
        if (Game* g = self.get()) g->PlayStoreOpenSound();
    };
    ads->rewardHooks.collectedGems = [player]() -> int* {
        // With no player left there is no gem count to change, and the hook answers null.
        return player ? &player->collectedGems : nullptr;
    };
    ads->rewardHooks.setGemsText = [player](const std::string& gems) {
        if (player && player->gemsText) player->gemsText->setText(gems);
    };
    // Started last, so all three hooks are in place before the ad can pay out.
    startRoutine(ads->ShowRewarededAd(AdManager::RewardType::TripleGems));
}

}  // namespace game
