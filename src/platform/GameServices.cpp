// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GameServices.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalGameServices.h"

namespace engine {

// Picks the first implementation already installed among the engine's services, and asks for the
// LocalGameServices service only when there is none.
GameServices& GameServices::of(Engine& engine) {
    auto installed = engine.servicesOf<GameServices>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalGameServices>();
}

}  // namespace engine
