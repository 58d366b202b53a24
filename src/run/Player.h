// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Animator;
class Camera;
class Object;
class Rigidbody;
class TextLabel;
class UiImage;
}  // namespace engine

namespace game {

class StressReceiver;

// The player's car: touch steering, the double-tap cannon, jumps and landings, crashes and
// their protection, gems and the power-up bar, the combo and its tempo, boosts, slow
// motion, and the end of the run with its lose menu.
class Player : public engine::Behaviour {
    ENGINE_COMPONENT(Player)
public:
    static engine::Ref<Player> instance;

    // Upward impulse of a jump with modifier 1 (newton seconds).
    int jumpForce = 0;
    // Forward force of each cannon bullet, acting over one physics step (newtons).
    int bulletForce = 0;
    int ActiveShields = 0;
    bool Boosting = false;
    float BoostingTimeScale = 4.0f;
    // World units above the road that a boost's float rises to at most; 0 for no limit.
    float boostCeiling = 0.0f;
    bool temporarilyProtected = false;
    bool Invincible = false;
    // Seconds of game time.
    float temporaryProtectionLength = 0.5f;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Object> bulletObject;
    engine::Ref<engine::Object> explosionParticle;
    engine::Ref<engine::Object> deathParticle;
    engine::Ref<engine::Object> SpawnParticles;
    engine::Ref<engine::Object> PowerupPickupParticle;
    engine::Ref<engine::Animator> cameraAnimator;
    engine::Ref<engine::Animator> canvasAnimator;
    engine::Ref<engine::Animator> comboTextAnimator;
    // The particle effects on and below this object play at a protected crash.
    engine::Ref<engine::Object> EarthShatter;
    engine::Ref<engine::TextLabel> gemsText;
    engine::Ref<engine::Camera> cam;
    engine::Ref<StressReceiver> cameraShaker;
    engine::Ref<engine::TextLabel> FinalScoreText;
    engine::Ref<engine::TextLabel> FinalGemsText;
    // Pixels, y from the bottom.
    glm::vec3 mousePos{0.0f};
    glm::vec3 mouseLastPos{0.0f};
    // Game clock of the previous press.
    double lastClickTime = 0.0;
    engine::Ray ray;
    engine::RaycastHit raycastHit;
    bool flipping = false;
    bool isHoldingDown = false;
    engine::Ref<engine::UiImage> barImage;
    int powerupGems = 150;
    int currentGems = 0;
    int collectedGems = 0;
    float slowMotionScale = 0.75f;
    int groundLayer = 9;
    // The layer the car flies on while a boost floats it, one that traffic does not touch: no
    // one steers at four or six times speed. Below 0 the car keeps its own layer.
    int floatingLayer = -1;
    engine::Ref<engine::Object> comboTextObject;
    // The combo label below the protective combo, and from it on.
    glm::vec4 comboColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 protectiveComboColor{0.0f, 1.0f, 0.0f, 1.0f};
    int combo = 0;
    float comboTimer = 0.0f;
    float comboTimeScale = 1.0f;
    float audioScale = 1.0f;
    int protectiveCombo = 5;
    int boostingCombo = 18;
    // Seconds of game clock between two cannon shots.
    static constexpr double kCannonCooldown = 20.0;
    // Game clock of the last cannon shot; the first shot of a scene is allowed at once.
    double lastShot = -kCannonCooldown;
    // Extra gems the gems multiplier gave in this run.
    int bonusGems = 0;
    int hits = 0;
    engine::Ref<engine::Object> circleEffect;
    // The share of the boost's flash (its burst and ring) left with reduce flashing.
    float calmFlash = 1.0f;
    // The car models; each template's name is the car's name.
    std::vector<engine::Ref<engine::Object>> cars;
    // The copy LoadCar made, named after its template with "(Clone)".
    engine::Ref<engine::Object> carModel;
    float previousTimeScale = 1.0f;

    Player();

    void awake() override;
    void start() override;
    void frameStep() override;
    void physicsStep() override;
    void onContactBegin(const engine::Contact& contact) override;

    void LoadCar();
    void Jump(float modifier);
    void EarnGem();
    // The gems multiplier's extra gem: a gem like any other, counted in `bonusGems`.
    void EarnBonusGem();
    engine::Routine ShowDeathParticle(engine::Ref<engine::Object> o);
    void Explode();
    void DisableTemporaryProtection();

    void CloseHit();
    void IncreaseCombo();
    void ResetCombo();
    void ApplyComboEffects();
    engine::Routine Boost(bool StrongBoost);
    void ActivatePowerup();
    engine::Routine PowerupBarBlink();
    engine::Routine Shoot(int bullets, float force);
    void EnableSlowmo();
    void DisableSlowmo();
    void StartCircleEffect();
    void DisableCircleEffect();

    // The crash that ends the run, then its result.
    void End();
    // The lose menu of a run that has ended, with its score, gems and stars; the record is
    // saved and the run reported.
    void ShowResult();
    void ShowLoseUI();

private:
    void input();
    void cannonCheck();
    bool rayHitsCar(glm::vec3 screenPoint) const;
    void comboTimerStep();
    void runEndCounters();
    void crashInto(engine::Object& other);
    void pickUpPowerup(engine::Object& other, const std::string& tag);
    void land(const engine::Contact& contact);
    // The strong-boost threshold with the saved upgrades.
    int strongBoostCombo() const;
    void playSound(const char* name) const;
};

}  // namespace game
