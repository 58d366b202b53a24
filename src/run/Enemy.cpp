// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Enemy.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "progress/DataManager.h"
#include "run/DailyRun.h"
#include "run/EnvironmentGenerator.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/Spawner.h"
#include "run/StressReceiver.h"

namespace game {

namespace {

// Seconds after a member of a group goes that the group's parent goes too.
constexpr double kGroupRemovalDelay = 0.1;
constexpr float kShotStress = 0.15f;
constexpr float kBoosterBeat = 10.0f;

void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name, 1.0f);
}

// Without a Game there is nothing to end, so the answer is false and pickups keep working.
bool runEnded() {
    const Game* g = Game::instance.get();
    return g && g->ended;
}

}  // namespace

// Only traffic goes past the tag check; gems, pads, boosters and scenery keep the values they were
// given and draw nothing from the road stream.
void Enemy::start() {
    rb = object().get<engine::Rigidbody>();
    if (!object().compareTag("Enemy")) return;
    // A draw is made for all four values, zeros included, so a car takes exactly four draws from
    // the road stream whatever its settings. Skipping the zeros would shift everything drawn after
    // it.
    for (float* value : {&xVelocity, &yVelocity, &zRotation, &yRotation})
        if (DailyRun::road(*this).range(0, 1) == 1) *value = -*value;
    // Built after the signs are drawn, since physicsStep() turns the object by this copy and not
    // by the two rates.
    addedRotation = {0.0f, yRotation, zRotation};
    engine::Object* group = object().parent();
    if (!group || group->childCount() < 2) return;
    // Every member does this at its start: the group moves as one, as its last member does.
    for (std::size_t i = 0; i < group->childCount(); ++i) {
        // Only the two velocities are shared; each member keeps its own spin.
        if (Enemy* member = group->child(i).get<Enemy>()) {
            member->xVelocity = xVelocity;
            member->yVelocity = yVelocity;
        }
    }
}

void Enemy::physicsStep() {
    const float dt = time().fixedDeltaTime;
    if (yRotation != 0.0f || zRotation != 0.0f) object().rotate(addedRotation * dt);
    const Spawner* spawner = Spawner::instance.get();
    // Read again on each step, so objects already on the road follow a change of speed at once.
    // Without a spawner they stop coming forward.
    const float forward = spawner ? static_cast<float>(spawner->EnemyVelocity) : 0.0f;
    // The factors are multiplied by the step to give the velocity: an EnemyVelocity of 3000 at a
    // step of 0.02 moves the object 60 units a second. Changing the fixed step therefore changes
    // the road's speed.
    if (engine::Rigidbody* body = rb.get())
        body->setVelocity({xVelocity * dt, yVelocity * dt, -forward * dt});
}

void Enemy::frameStep() {
    const glm::vec3 p = object().position();
    const float edge = Spawner::platformWidth;
    // Turns only a car still heading outwards. One that is past the edge but already on its way
    // back is left alone; otherwise it would flip on every frame and stick there.
    if (xVelocity != 0.0f &&
        ((p.x < -edge && xVelocity < 0.0f) || (p.x > edge && xVelocity > 0.0f)))
        xVelocity = -xVelocity;
    if (yVelocity != 0.0f &&
        ((p.y > kHighest && yVelocity > 0.0f) || (p.y < kLowest && yVelocity < 0.0f)))
        yVelocity = -yVelocity;
    if (p.z < kPassedZ) passed();
}

// Gems and scenery are handed to the pool of their owner and switched off; if the owner is gone
// they are only switched off. Everything else is destroyed.
void Enemy::passed() {
    engine::Object& o = object();
    if (o.compareTag("Gem")) {
        if (Spawner* spawner = Spawner::instance.get()) spawner->gems_cache.emplace_back(&o);
        o.setActive(false);
    } else if (o.compareTag("EnvironmentObject")) {
        if (EnvironmentGenerator* generator = EnvironmentGenerator::instance.get())
            generator->inactiveObjects.emplace_back(&o);
        o.setActive(false);
    } else {
        removeWithGroup();
    }
}

void Enemy::removeWithGroup() {
    engine::Engine& e = engine();
    if (engine::Object* group = object().parent()) e.destroy(*group, kGroupRemovalDelay);
    e.destroy(object());
}

void Enemy::onContactBegin(const engine::Contact& contact) {
    if (!object().compareTag("Enemy") || contact.otherTag != "Bullet") return;
    removeWithGroup();
    if (engine::Object* bullet = contact.other.get()) engine().destroy(*bullet);
    // Values 0 to 2 out of 0 to 9 give a combo step in three shots out of ten. The draw depends on
    // play, so it comes from the engine's random and not from the road stream.
    if (random().range(0, 9) <= 2)
        if (Player* player = Player::instance.get()) player->IncreaseCombo();
    playSound("Destroy");
    if (engine::Camera* cam = engine::Camera::main(engine()))
        if (auto* shake = cam->object().get<StressReceiver>()) shake->InduceStress(kShotStress);
}

// Whatever is neither a gem nor a booster counts as a jump pad, so a new kind of trigger object
// needs its own branch here.
void Enemy::onTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player") return;
    if (object().compareTag("Gem"))
        pickUpGem();
    else if (object().compareTag("Booster"))
        pickUpBooster();
    else
        jumpPad();
}

void Enemy::pickUpGem() {
    // The car thrown by the crash may tumble through a row: the run and its result are counted.
    if (runEnded()) return;
    engine::Object& o = object();
    // Pooled before the player is looked up, so the gem leaves the road even when there is nobody
    // to credit.
    if (Spawner* spawner = Spawner::instance.get()) spawner->gems_cache.emplace_back(&o);
    o.setActive(false);
    Player* player = Player::instance.get();
    if (!player) return;
    player->EarnGem();
    const DataManager* data = DataManager::instance.get();
    // One gem in five counts extra. The draw comes last in the condition, so it is made only when
    // the multiplier is owned.
    if (data && data->playerData.GemsMultiplier && random().range(0, 99) < 20)
        player->EarnBonusGem();
}

void Enemy::pickUpBooster() {
    if (runEnded()) return;
    engine().destroy(object());
    AudioManager* audio = AudioManager::instance.get();
    if (CameraBeat* beat = audio ? audio->cameraBeat.get() : nullptr) beat->Beat(kBoosterBeat);
    if (Player* player = Player::instance.get()) player->IncreaseCombo();
    playSound("Boost");
}

void Enemy::jumpPad() {
    Player* player = Player::instance.get();
    if (!player) return;
    player->Jump(Spawner::jumpPadStrength(object().name()));
    player->flipping = true;
}

}  // namespace game
