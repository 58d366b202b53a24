// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppExit.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalAppExit.h"

namespace engine {

// Hands out the first listed exit service; further ones are ignored, and an empty list brings in
// LocalAppExit.
AppExit& AppExit::of(Engine& engine) {
    auto installed = engine.servicesOf<AppExit>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalAppExit>();
}

}  // namespace engine
