// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Animator.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "frontend/Captions.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/Game.h"
#include "run/ResultScreen.h"
#include "run/RunStats.h"
#include "run/Spawner.h"
#include "run/StressReceiver.h"
#include "services/AdManager.h"
#include "services/GPGSIds.h"
#include "services/GooglePlayServices.h"

namespace game {

namespace {

// The identity rotation; glm's quaternion constructor takes w first, so the leading 1 is the real
// part.
const glm::quat kUnrotated{1.0f, 0.0f, 0.0f, 0.0f};
// Seconds of game time.
constexpr double kSpawnEffectLife = 4.0;
constexpr double kPickupEffectLife = 2.0;
constexpr double kExplosionLife = 2.0;
constexpr double kDebrisLife = 10.0;
constexpr double kDoubleTapWindow = 0.2;
constexpr double kBulletLife = 2.0;
constexpr double kBulletInterval = 0.025;
constexpr float kComboLapse = 7.0f;
// Landing: relative speeds above this shake harder than the light touch-down.
constexpr float kHardLandingSpeed = 34.0f;
// The pitch a boost leaves behind; the next road contact restores the combo's tempo.
constexpr float kBoostPitch = 1.5f;

// Null while no DataManager exists, so callers check it or fall back to a default such as 0 gems.
PlayerData* record() {
    DataManager* data = DataManager::instance.get();
    return data ? &data->playerData : nullptr;
}

// Takes a pointer to a bool member, so one helper serves every upgrade flag. With no record the
// upgrade counts as not owned.
bool owns(bool PlayerData::*upgrade) {
    const PlayerData* pd = record();
    return pd && pd->*upgrade;
}

// The upgrade's shield and the extra-shield assist's, within what the car can hold.
int startShields(const engine::Settings& settings) {
    const Game* game = Game::instance.get();
    // The run's own copy of the assists comes first; the stored settings are read only when there
    // is no Game.
    const bool assisted = game ? game->assists.shield : Assists::read(settings).shield;
    const int held = (owns(&PlayerData::InitialShield) ? 1 : 0) + (assisted ? 1 : 0);
    // Without DoubleShield the cap is 1, so the upgrade and the assist together (held 2) still
    // give one shield; with it they give two.
    return std::min(held, owns(&PlayerData::DoubleShield) ? 2 : 1);
}

GooglePlayServices* services() {
    return GooglePlayServices::instance.get();
}

void cameraBeat(float amount) {
    AudioManager* audio = AudioManager::instance.get();
    if (CameraBeat* beat = audio ? audio->cameraBeat.get() : nullptr) beat->Beat(amount);
}

void setPitch(float pitch) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->setPitch(pitch);
}

// Reads as the neutral 1 without an AudioManager, so the pitch comparisons in land() and
// ResetCombo() still have a value to work with.
float getPitch() {
    AudioManager* audio = AudioManager::instance.get();
    return audio ? audio->getPitch() : 1.0f;
}

// Full saturation and value.
glm::vec3 hue(float h) {
    // Each channel is the same wave shifted along the colour wheel. For h = 0, k is (5, 3, 1), the
    // clamped minimum is (0, 1, 1) and the result is red (1, 0, 0); for h = 1/3, k is (1, 5, 3)
    // and the result is green.
    const glm::vec3 k = glm::mod(glm::vec3(5.0f, 3.0f, 1.0f) + h * 6.0f, 6.0f);
    return glm::vec3(1.0f) - glm::clamp(glm::min(k, glm::vec3(4.0f) - k), 0.0f, 1.0f);
}

int labelNumber(const engine::TextLabel& label) {
    const std::string& text = label.text();
    int value = 0;
    // Reads the leading digits only and ignores the rest; text that does not start with a number
    // leaves the value at 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One step of a lose-menu counter towards `target`: by 3 while far below, then by 1.
void countUp(engine::TextLabel* label, int target) {
    if (!label) return;
    const int s = labelNumber(*label);
    if (s >= target) return;
    // The label's own text is the counter's state. With a target of 120 it goes 0, 3, 6 up to 18,
    // then 19, 20 and on by ones, so the last hundred or so count slowly and the target is never
    // overshot.
    label->setText(std::to_string(s + 3 < target - 100 ? s + 3 : s + 1));
}

engine::Object* loseMenu(engine::Engine& e) {
    engine::Object* canvas = e.find("Canvas");
    return canvas ? canvas->find("LoseMenu") : nullptr;
}

void setShown(engine::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

// The lose menu is also the result screen of a won level, titled as such.
void showResultTitle(engine::Object* menu, bool completed) {
    engine::Object* panel = menu ? menu->find("Panel") : nullptr;
    if (!panel) return;
    setShown(panel->find("Title"), !completed);
    setShown(panel->find("Completed Title"), completed);
}

}  // namespace

engine::Ref<Player> Player::instance;

// Registers methods under the names by which they can be called. invoke() in this file uses
// "DisableTemporaryProtection" and "ShowLoseUI", so a renamed entry must be changed there as well.
Player::Player() {
    method("DisableTemporaryProtection", &Player::DisableTemporaryProtection);
    method("ShowLoseUI", &Player::ShowLoseUI);
    method("ActivatePowerup", &Player::ActivatePowerup);
    method("CloseHit", &Player::CloseHit);
    method("IncreaseCombo", &Player::IncreaseCombo);
    method("EarnGem", &Player::EarnGem);
    method("End", &Player::End);
}

void Player::awake() {
    instance = this;
    rb = object().get<engine::Rigidbody>();
}

void Player::start() {
    engine::Engine& e = engine();
    LoadCar();
    const PlayerData* pd = record();
    if (gemsText) gemsText->setText(std::to_string(pd ? pd->Gems : 0) + " Gems");
    comboTextObject = e.find("ComboText");
    ActiveShields = startShields(settings());
    // Gems needed to fill the powerup bar. EarnGem(), ActivatePowerup() and PowerupBarBlink() all
    // compare against this one value.
    powerupGems = owns(&PlayerData::PowerupCollection) ? 125 : 150;
    if (SpawnParticles) {
        engine::Object& effect = e.instantiate(*SpawnParticles, &object());
        effect.setPosition(object().position());
        effect.setRotation(kUnrotated);
        e.destroy(effect, kSpawnEffectLife);
    }
    cam = engine::Camera::main(e);
    cameraShaker = cam ? cam->object().get<StressReceiver>() : nullptr;
}

// Puts the model of the selected car under this object, matching by name. The first entry is the
// default when there is no record or no name matches; an empty list leaves the player without a
// model.
void Player::LoadCar() {
    if (cars.empty()) return;
    const PlayerData* pd = record();
    const engine::Object* chosen = cars.front().get();
    for (const auto& car : cars) {
        if (car && pd && car->name() == pd->selectedCar) {
            chosen = car.get();
            break;
        }
    }
    if (chosen) carModel = &engine().instantiate(*chosen, &object());
}

void Player::playSound(const char* name) const {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

// A zero time scale stops everything here, the result counters included. Once the run has ended,
// input and the combo timer rest and only the end counters advance.
void Player::frameStep() {
    if (time().timeScale == 0.0f) return;
    Game* game = Game::instance.get();
    if (game && game->ended) {
        runEndCounters();
        return;
    }
    input();
    comboTimerStep();
}

void Player::input() {
    const engine::Input& in = engine().input();
    if (!in.pointerHeld()) {
        isHoldingDown = false;
        return;
    }
    mousePos = glm::vec3(in.pointerPosition(), 0.0f);
    // The frame of the press only records the tap; steering begins on a later frame with the
    // pointer still held, so a tap that lasts a single frame does not move the car.
    if (in.pointerPressed()) {
        // Must run before the two lines below: cannonCheck() compares this press with the previous
        // one, whose place and time are still in mouseLastPos and lastClickTime.
        if (owns(&PlayerData::Cannon)) cannonCheck();
        mouseLastPos = mousePos;
        lastClickTime = time().time;
    } else {
        isHoldingDown = true;
    }
}

bool Player::rayHitsCar(glm::vec3 screenPoint) const {
    engine::Camera* main = engine::Camera::main(engine());
    if (!main) return false;
    const engine::Ray r =
        main->screenPointToRay(glm::vec2(screenPoint), engine().input().screenSize());
    // Only the hit the raycast returns counts, so something else in front of the car makes the
    // answer false. The car is recognised by its object name, which must stay "Player".
    auto hit = engine().service<engine::PhysicsWorld>().raycast(r);
    return hit && hit->object && hit->object->name() == "Player";
}

// Fires on a double tap on the car: this press and the previous one must both hit it, less than
// kDoubleTapWindow apart. The cooldown is tested last, so the error sound is heard only for a
// proper double tap that came too soon, not for ordinary taps.
void Player::cannonCheck() {
    const double now = time().time;
    if (!rayHitsCar(mousePos)) return;
    if (!(now - lastClickTime < kDoubleTapWindow)) return;
    if (!rayHitsCar(mouseLastPos)) return;
    if (now - lastShot > kCannonCooldown) {
        startRoutine(Shoot(25, static_cast<float>(bulletForce)));
        if (cameraShaker) cameraShaker->InduceStress(0.5f);
        playSound("Shoot");
        lastShot = now;
    } else {
        playSound("Error");
    }
}

void Player::physicsStep() {
    Game* game = Game::instance.get();
    if ((game && game->ended) || time().timeScale == 0.0f || !rb) return;
    const float dt = time().fixedDeltaTime;
    if (isHoldingDown) {
        if (engine::Camera* main = engine::Camera::main(engine())) {
            // The ray is recomputed each step from the last pointer position that input() stored,
            // against the ground layer alone, so traffic and the car itself cannot catch it.
            ray = main->screenPointToRay(glm::vec2(mousePos), engine().input().screenSize());
            auto hit = engine().service<engine::PhysicsWorld>().raycast(
                ray, engine::PhysicsWorld::kUnlimitedRayLength, 1u << groundLayer);
            if (hit) {
                raycastHit = *hit;
                const float target =
                    std::clamp(hit->point.x, -Spawner::platformWidth, Spawner::platformWidth);
                glm::vec3 p = rb->position();
                // Closes a share of the remaining gap each step: with a step of 0.02 s the share
                // is 0.5, so a gap of 4 becomes 2, then 1. The cap at 1 keeps a long step from
                // overshooting the target. Only x is changed; height and z are left to physics.
                p.x = glm::mix(p.x, target, std::min(dt * 25.0f, 1.0f));
                rb->setPosition(p);
            }
        }
    }
    if (flipping) {
        // A flip turns at 800 degrees per second, or 200 during a boost: 16 or 4 degrees for a
        // step of 0.02 s. It goes on until land() clears the flag.
        const float degrees = dt * 800.0f * (Boosting ? 0.25f : 1.0f);
        rb->setRotation(rb->rotation() *
                        glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f)));
    }
    const glm::vec3 v = rb->velocity();
    // Adds a strong pull on top of the engine's own gravity so that jumps come down quickly. A car
    // at rest on the road has no vertical speed and is left alone; a boost skips this because it
    // has to float.
    if (v.y != 0.0f && !Boosting) {
        const float g = engine().service<engine::PhysicsWorld>().gravity2D().y;
        rb->setVelocity(v + glm::vec3(0.0f, g * dt * 10.0f, 0.0f));
    }
    // The float keeps the speed the car rose with for the boost's whole length (16 s of game
    // time at four times speed): unchecked it climbs some 80 units, out of sight of the road.
    const bool floating = Boosting && !rb->useGravity();
    // A ceiling of zero or less turns the limit off. The velocity read above is still current
    // here, since floating implies Boosting and the extra pull was then skipped. Only the climb is
    // stopped; sideways and forward speed stay.
    if (floating && boostCeiling > 0.0f && v.y > 0.0f && rb->position().y >= boostCeiling)
        rb->setVelocity({v.x, 0.0f, v.z});
}

// Sorts contacts by tag. Powerups match on part of the tag, because pickUpPowerup() reads the kind
// from the same string. After the run has ended contacts do nothing, so a wrecked car cannot crash
// or collect again.
void Player::onContactBegin(const engine::Contact& contact) {
    Game* game = Game::instance.get();
    if (game && game->ended) return;
    engine::Object* other = contact.other.get();
    if (!other) return;
    const std::string& tag = contact.otherTag;
    if (tag == "Enemy")
        crashInto(*other);
    else if (tag.find("Powerup") != std::string::npos)
        pickUpPowerup(*other, tag);
    else if (tag == "Ground")
        land(contact);
}

// Decides what a collision costs. An invincible car gains combo from it; otherwise temporary
// protection, a high combo or a shield absorbs it, and with none of these the run ends. The enemy
// is removed in every case.
void Player::crashInto(engine::Object& other) {
    engine().destroy(other);
    startRoutine(ShowDeathParticle(engine::Ref<engine::Object>(other)));
    if (Invincible) {
        Explode();
        IncreaseCombo();
        return;
    }
    if (ActiveShields > 0 || combo >= protectiveCombo || temporarilyProtected) {
        playSound("Protection Activate");
        // Further hits inside the protection window cost nothing: no shield, no combo and no entry
        // in the hit count.
        if (temporarilyProtected) return;
        temporarilyProtected = true;
        if (EarthShatter) {
            std::vector<engine::ParticleSystem*> effects;
            EarthShatter->getAllInChildren(effects, true);
            for (engine::ParticleSystem* effect : effects) effect->play();
        }
        Game* game = Game::instance.get();
        // Hits set the stars on the result screen, so they stop counting once the level's winning
        // score is reached.
        if (game && game->score < game->currentLevel.winningScore) hits += 1;
        // A combo at or above protectiveCombo pays for the hit in place of a shield. It is then
        // lost, unless ComboProtector is owned and the draw from 0 to 99 comes out below 30.
        if (combo < protectiveCombo) {
            if (ActiveShields > 0) Captions::cue(Captions::kShieldLost);
            ActiveShields = std::max(0, ActiveShields - 1);
        } else if (!(owns(&PlayerData::ComboProtector) && random().range(0, 99) < 30)) {
            ResetCombo();
        }
        invoke("DisableTemporaryProtection", temporaryProtectionLength);
        return;
    }
    RunStats::crashed(engine(), other);
    End();
}

void Player::pickUpPowerup(engine::Object& other, const std::string& tag) {
    engine().destroy(other);
    playSound("Powerup Pickup");
    if (PowerupPickupParticle) {
        engine::Object& effect = engine().instantiate(*PowerupPickupParticle, &object());
        effect.setPosition(object().position());
        effect.setRotation(object().rotation());
        engine().destroy(effect, kPickupEffectLife);
    }
    // A boost picked up during a boost is used up without effect, so two boosts never run over
    // each other from here.
    if (tag.find("Boost") != std::string::npos && !Boosting) startRoutine(Boost(false));
    if (tag.find("Protection") != std::string::npos) {
        ActiveShields += 1;
        // Without DoubleShield a second shield is dropped, leaving one.
        if (ActiveShields >= 2 && !owns(&PlayerData::DoubleShield)) ActiveShields = 1;
    }
}

void Player::land(const engine::Contact& contact) {
    // A car moving up at 2 or more has just jumped and must not be pulled back down; anything
    // slower is set level on the road at height 0 and its flip ends.
    if (rb && rb->velocity().y < 2.0f) {
        const glm::vec3 p = rb->position();
        rb->setPosition({p.x, 0.0f, p.z});
        // Put on the road, the car stops falling: a fall left in its velocity would push it
        // into the road and the solver would throw it back out.
        const glm::vec3 v = rb->velocity();
        if (v.y < 0.0f) rb->setVelocity({v.x, 0.0f, v.z});
        rb->setRotation(kUnrotated);
        flipping = false;
        const float m = glm::length(contact.relativeVelocity);
        const float stress = m > kHardLandingSpeed ? (m - kHardLandingSpeed) / 50.0f : 0.15f;
        if (cameraShaker) cameraShaker->InduceStress(stress);
    }
    if (getPitch() == kBoostPitch) ApplyComboEffects();
}

void Player::DisableTemporaryProtection() {
    temporarilyProtected = false;
}

void Player::Jump(float modifier) {
    if (rb) rb->addImpulse({0.0f, static_cast<float>(jumpForce) * modifier, 0.0f});
}

// Counts a gem in two places: currentGems charges the powerup bar and is emptied by
// ActivatePowerup(), while collectedGems is the run's total shown on the result screen. The saved
// record gains one as well.
void Player::EarnGem() {
    playSound("GemCollect");
    currentGems += 1;
    collectedGems += 1;
    // The bar is redrawn on every fourth gem only. Neither 125 nor 150 is a multiple of four,
    // which is why the full bar is set separately below.
    if (currentGems % 4 == 0 && barImage) {
        barImage->setFillAmount(currentGems >= powerupGems ? 1.0f
                                                           : static_cast<float>(currentGems) /
                                                                 static_cast<float>(powerupGems));
    }
    if (PlayerData* pd = record()) {
        pd->addGems(1);
        if (gemsText) gemsText->setText(std::to_string(pd->Gems) + " Gems");
    }
    // Equality, not "at least", so the cue and the blinking start once per charge although further
    // gems keep raising the count.
    if (currentGems == powerupGems) {
        Captions::cue(Captions::kBoostReady);
        if (barImage) barImage->setFillAmount(1.0f);
        startRoutine(PowerupBarBlink());
    }
}

// A bonus gem also counts as an ordinary one; bonusGems tells how many of the collected gems were
// bonuses.
void Player::EarnBonusGem() {
    EarnGem();
    ++bonusGems;
}

engine::Routine Player::ShowDeathParticle(engine::Ref<engine::Object> o) {
    if (!deathParticle) co_return;
    engine::Object& debris = engine().instantiate(*deathParticle, object().position(), kUnrotated);
    engine().destroy(debris, kDebrisLife);
    engine::Object* wreck = o.get();
    engine::MeshRenderer* renderer = wreck ? wreck->get<engine::MeshRenderer>() : nullptr;
    if (!renderer && wreck) renderer = wreck->getInChildren<engine::MeshRenderer>(true);
    if (!renderer) co_return;
    engine::Ref<engine::ParticleSystem> particles =
        debris.getInChildren<engine::ParticleSystem>(true);
    // Gives the debris the look of the wreck. This comes before the first wait, while the wreck
    // can still be read.
    if (particles) particles->useMaterialOf(*renderer);
    co_await engine::wait(0.2);
    // Particles are emitted for the first 0.2 s only; the debris object lives on for kDebrisLife
    // so those in the air can finish. The handle is tested again because the debris may have gone
    // during the wait.
    if (particles) particles->emissionEnabled = false;
}

void Player::Explode() {
    if (explosionParticle) {
        const glm::vec3 at = rb ? rb->position() : object().position();
        engine::Object& effect = engine().instantiate(*explosionParticle, at, kUnrotated);
        if (SettingsMenu::reduceFlashing(settings())) {
            std::vector<engine::ParticleSystem*> bursts;
            effect.getAllInChildren(bursts, true);
            for (engine::ParticleSystem* burst : bursts) {
                // Fades the flash for players who asked for less flashing. Only this spawned copy
                // is changed, so the factor does not build up from one explosion to the next.
                burst->startColor.a *= calmFlash;
                burst->endColor.a *= calmFlash;
            }
        }
        engine().destroy(effect, kExplosionLife);
    }
    playSound("Explosion");
}

void Player::CloseHit() {
    // Near misses during a boost earn nothing: no statistic, no combo step and no achievement
    // progress.
    if (Boosting) return;
    if (auto* stats = engine().findService<RunStats>()) ++stats->nearMisses;
    IncreaseCombo();
    if (GooglePlayServices* gps = services())
        gps->addIncrementalAchievement(GPGSIds::achievement_the_masterful);
}

int Player::strongBoostCombo() const {
    // The upgrade brings the strong boost three combo steps sooner.
    return owns(&PlayerData::BoostingCombo) ? boostingCombo - 3 : boostingCombo;
}

// Raises the combo and restarts its lapse timer. Steps 1 and 2 only play a sound; from 3 on the
// tempo rises too, with the strong sound and a camera beat on odd steps and the plain sound on
// even ones.
void Player::IncreaseCombo() {
    combo += 1;
    if (auto* label = comboTextObject ? comboTextObject->get<engine::TextLabel>() : nullptr) {
        label->setText("x" + std::to_string(combo));
        if (combo == protectiveCombo) label->setColor(protectiveComboColor);
    }
    if (comboTextAnimator) comboTextAnimator->play("ComboText Animation");
    comboTimer = 0.0f;
    if (combo <= 2) {
        playSound("Combo");
    } else {
        if (combo % 2 == 0) playSound("Combo");
        // During a boost the time scale and the pitch belong to Boost(), so the combo must not
        // overwrite them.
        if (!Boosting) ApplyComboEffects();
        if (combo % 2 == 1) {
            playSound("StrongCombo");
            cameraBeat(audioScale * 5.0f);
        }
    }
    // A combo that reaches the threshold during a boost starts nothing here; Boost() makes the
    // same test when it ends.
    if (!Boosting && combo >= strongBoostCombo()) startRoutine(Boost(true));
}

void Player::ApplyComboEffects() {
    // One percent of speed per combo step up to ten, with the pitch rising twice as fast: a combo
    // of 5 gives a time scale of 1.05 and a pitch of 1.1, and 10 or more gives 1.1 and 1.2.
    comboTimeScale = 1.0f + static_cast<float>(std::min(10, combo)) / 100.0f;
    engine().time().timeScale = comboTimeScale;
    audioScale = (comboTimeScale - 1.0f) * 2.0f + 1.0f;
    setPitch(audioScale);
}

void Player::ResetCombo() {
    combo = 0;
    if (auto* label = comboTextObject ? comboTextObject->get<engine::TextLabel>() : nullptr) {
        label->setText("");
        label->setColor(comboColor);
    }
    // Only the combo's own tempo is undone; a boost, slow motion or a pause stay.
    if (getPitch() == audioScale) setPitch(1.0f);
    engine::Time& t = engine().time();
    // The exact comparison works because ApplyComboEffects() assigned this very stored value.
    if (t.timeScale == comboTimeScale) t.timeScale = 1.0f;
}

void Player::comboTimerStep() {
    // The timer stands still during a boost, so a combo cannot lapse while near misses do not
    // count. Otherwise it runs in game time, and the combo ends after kComboLapse without a new
    // step.
    if (!Boosting) comboTimer += time().deltaTime;
    if (comboTimer > kComboLapse) {
        if (combo >= 1) ResetCombo();
        comboTimer = 0.0f;
    }
}

// Runs a whole boost: a launch, a short wait while the car rises, the floating phase at raised
// speed, then the return to normal. A strong boost comes from the combo, launches in slow motion,
// may be invincible and uses up the combo; the plain one comes from pickups or the gem bar.
engine::Routine Player::Boost(bool StrongBoost) {
    if (auto* stats = engine().findService<RunStats>())
        ++(StrongBoost ? stats->strongBoosts : stats->boosts);
    const bool invincible = StrongBoost && random().range(0, 2) == 0;
    if (invincible) Invincible = true;
    if (GooglePlayServices* gps = services())
        gps->addIncrementalAchievement(GPGSIds::achievement_boost);
    // Clears the present motion first, so the launch does not depend on whether the car was
    // falling or rising.
    if (rb) rb->stop();
    Jump(invincible ? 1.0f : 2.0f);
    Boosting = true;
    comboTimer = 0.0f;
    Game* game = Game::instance.get();
    if (StrongBoost) {
        EnableSlowmo();
        if (game && game->vignette) game->vignette->intensity = 0.35f;
        cameraBeat(20.0f);
        playSound(invincible ? "Heartbeat Short" : "Lets Go");
        if (invincible) setPitch(0.2f);
    } else {
        cameraBeat(10.0f);
    }
    co_await engine::wait(StrongBoost ? (invincible ? 1.4 : 1.0) : 0.5);

    setPitch(kBoostPitch);
    Explode();
    // The car floats on with its present vertical speed: the extra gravity rests too.
    if (rb) rb->setUseGravity(false);
    // Clear of the traffic it passes, unless invincible: that boost smashes through for combo.
    const int ownLayer = object().layer();
    // The layer is kept beforehand so the end of the boost can put it back. A negative
    // floatingLayer means the car stays on its own layer.
    if (!Invincible && floatingLayer >= 0) object().setLayer(floatingLayer);
    engine::Time& t = engine().time();
    t.timeScale = StrongBoost ? 1.5f * BoostingTimeScale : BoostingTimeScale;
    flipping = true;
    double length = owns(&PlayerData::BoostDuration) ? 6.0 : 4.0;
    if (StrongBoost) {
        // Spends the combo that paid for this boost. The boost's pitch of 1.5 is already set and
        // differs from any combo pitch, which reaches 1.2 at most, so the reset leaves it alone.
        ResetCombo();
        // Looked up afresh because the Game may have gone during the wait.
        game = Game::instance.get();
        if (game && game->vignette) game->vignette->intensity = 0.2f;
        StartCircleEffect();
        // A strong boost has a fixed length; the BoostDuration upgrade lengthens only the plain
        // one, from 4 to 6.
        length = 6.0;
    }
    // Game time at the boost's own scale: the length in real time.
    co_await engine::wait(length * engine().time().timeScale);

    engine().time().timeScale = 1.0f;
    Boosting = false;
    object().setLayer(ownLayer);
    if (rb) rb->setUseGravity(true);
    // The road is cleared while the car is still invincible, since it now drops back to traffic
    // height on its own layer.
    if ((game = Game::instance.get())) game->DestroyAllEnemies();
    Invincible = false;
    // An invincible boost can build a new combo by smashing through traffic. If that is high
    // enough, the next strong boost follows at once and the circle effect stays on; otherwise the
    // effect is closed.
    if (combo >= strongBoostCombo())
        startRoutine(Boost(true));
    else if (StrongBoost)
        DisableCircleEffect();
}

void Player::ActivatePowerup() {
    // A press with too few gems or during a boost is ignored, and the charge is kept.
    if (currentGems < powerupGems || Boosting) return;
    if (PowerupPickupParticle) {
        engine::Object& effect = engine().instantiate(*PowerupPickupParticle, &object());
        effect.setPosition(object().position());
        effect.setRotation(object().rotation());
        engine().destroy(effect, kPickupEffectLife);
    }
    startRoutine(Boost(false));
    // Emptying the count also ends PowerupBarBlink(), whose loop runs only while the bar is full.
    currentGems = 0;
    if (barImage) {
        barImage->setFillAmount(0.0f);
        // The blinking may have stopped on a hidden phase, so the bar is shown again here.
        barImage->object().setActive(true);
    }
}

engine::Routine Player::PowerupBarBlink() {
    while (currentGems >= powerupGems) {
        if (barImage) barImage->object().setActive(!barImage->object().activeSelf());
        co_await engine::wait(0.5);
    }
}

engine::Routine Player::Shoot(int bullets, float force) {
    // The 25 bullets cannonCheck() asks for leave over about 0.6 s (25 times 0.025). The position
    // is read anew for each one, so the volley follows the car as it moves.
    for (int i = 0; i < bullets; ++i) {
        if (bulletObject) {
            const glm::vec3 at = object().position() + glm::vec3(0.0f, 0.0f, 1.0f);
            engine::Object& bullet = engine().instantiate(*bulletObject, at, kUnrotated);
            const float a = random().range(-0.15f, 0.15f);
            const float b = random().range(0.0f, 0.2f);
            // The spread grows with the force: up to 15 percent of it sideways either way and up
            // to 20 percent upwards, so the cone keeps its shape whatever the force.
            if (auto* body = bullet.get<engine::Rigidbody>())
                body->addForce({force * a, force * b, force});
            engine().destroy(bullet, kBulletLife);
        }
        co_await engine::wait(kBulletInterval);
    }
}

void Player::EnableSlowmo() {
    engine::Time& t = engine().time();
    // Kept for DisableSlowmo(). Boost() does not return to it; after its launch it sets a time
    // scale of its own.
    previousTimeScale = t.timeScale;
    t.timeScale = slowMotionScale;
    playSound("SlowMotion-Start");
}

void Player::DisableSlowmo() {
    engine().time().timeScale = previousTimeScale;
    playSound("SlowMotion-Stop");
}

void Player::StartCircleEffect() {
    if (!circleEffect) return;
    // A random hue at half opacity, dimmed further by calmFlash when flashing is reduced.
    if (auto* image = circleEffect->get<engine::UiImage>())
        image->setColor(glm::vec4(hue(random().value()), SettingsMenu::reduceFlashing(settings())
                                                             ? 0.5f * calmFlash
                                                             : 0.5f));
    if (auto* animator = circleEffect->get<engine::Animator>())
        animator->play("CircleEffectBegin Animation");
}

void Player::DisableCircleEffect() {
    if (!circleEffect) return;
    if (auto* animator = circleEffect->get<engine::Animator>())
        animator->play("CircleEffectEnd Animation");
}

// The crash: stops the run, slows time, throws the car into a tumble and shows the result.
void Player::End() {
    // Set first, because steering, contacts and the combo timer all stop on this flag.
    if (Game* game = Game::instance.get()) game->ended = true;
    EnableSlowmo();
    // Rotation is frozen during play; without releasing it the torque below could not make the car
    // tumble.
    if (rb) rb->setFreezeRotation(false);
    setPitch(0.75f);
    if (cameraAnimator) {
        cameraAnimator->setEnabled(true);
        cameraAnimator->play("Camera Death Animation");
    }
    Jump(1.5f);
    if (rb) {
        const float a = random().range(-0.5f, 0.5f);
        const float b = random().range(-0.5f, 0.5f);
        rb->addTorque({a * 1000.0f, 0.0f, b * 1000.0f});
    }
    Explode();
    ShowResult();
}

// Shows the result for a crash and for a run that ended in a win alike, so it sets the stop flag
// itself and does not rely on End() having run.
void Player::ShowResult() {
    engine::Engine& e = engine();
    Game* game = Game::instance.get();
    if (game) game->ended = true;
    const int score = game ? game->score : 0;
    const bool completed = game && game->completed();
    if (canvasAnimator) canvasAnimator->play("LevelEndUIAnimation");
    engine::Object* menu = loseMenu(e);
    setShown(menu, true);
    showResultTitle(menu, completed);
    setShown(e.find("PauseButton"), false);
    setShown(e.find("PowerupBar"), false);
    // The combo label goes and the buttons are asked for only after this delay, which gives the
    // panel animation time to play.
    invoke("ShowLoseUI", 1.2);

    engine::Object* finalScore = e.find("FinalScore");
    engine::Object* finalGems = e.find("FinalGems");
    FinalScoreText = finalScore ? finalScore->get<engine::TextLabel>() : nullptr;
    FinalGemsText = finalGems ? finalGems->get<engine::TextLabel>() : nullptr;
    // Long scores start counting from half way, so the counter finishes sooner: 1000 starts at
    // 500. At 400 or below it counts from whatever the label holds.
    if (score > 400 && FinalScoreText) FinalScoreText->setText(std::to_string(score / 2));
    const PlayerData* pd = record();
    if (engine::Object* highest = e.find("HighestScore"))
        if (auto* label = highest->get<engine::TextLabel>())
            label->setText(std::to_string(pd ? pd->HighestScore : 0));
    if (canvasAnimator) {
        // The two star limits are tested separately, so a run within both lights both stars. The
        // first star depends on reaching the goal, not on hits.
        if (hits <= LevelManager::threeStarsHits) canvasAnimator->setBool("Star 3", true);
        if (hits <= LevelManager::twoStarsHits) canvasAnimator->setBool("Star 2", true);
        if (completed) canvasAnimator->play("Star 1");
    }
    // Gems were added to the record in memory during the run; this stores them.
    if (DataManager* data = DataManager::instance.get()) data->Save();
    if (AdManager* ads = AdManager::instance.get()) ads->FinishGame(score);
    if (GooglePlayServices* gps = services()) gps->addScoreToLeaderboard(score);
}

void Player::ShowLoseUI() {
    // The combo is over: its label would sit beside the result panel.
    if (comboTextObject) comboTextObject->setActive(false);
    // The result screen shows the buttons once its counters have finished.
    engine::Object* canvas = engine().find("Canvas");
    if (auto* screen = canvas ? canvas->get<ResultScreen>() : nullptr) screen->ShowButtons();
}

void Player::runEndCounters() {
    if (Spawner* spawner = Spawner::instance.get())
        if (spawner->EnemyVelocity > 10.0f) spawner->EnemyVelocity -= 10.0f;
    Game* game = Game::instance.get();
    // One step per frame for each counter. Labels that ShowResult() did not find are null, and
    // countUp() passes over them.
    countUp(FinalScoreText.get(), game ? game->score : 0);
    countUp(FinalGemsText.get(), collectedGems);
}

}  // namespace game
