// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/CustomRaycast.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "music/AudioManager.h"
#include "run/Game.h"
#include "run/Player.h"

namespace game {

void CustomRaycast::onTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Enemy") return;
    const Game* g = Game::instance.get();
    // Without a Game the contact still counts; only an ended one blocks it.
    if (g && g->ended) return;
    if (Player* player = Player::instance.get()) player->CloseHit();
    const engine::Object* other = contact.other.get();
    // Cars built from parts (their renderers on children) honk as they pass.
    if (other && !other->get<engine::MeshRenderer>()) {
        if (AudioManager* audio = AudioManager::instance.get())
            audio->PlaySoundEffect("Car Beeb " + std::to_string(random().range(1, 2)), 1.0f);
    }
}

}  // namespace game
