// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AdService.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalAdService.h"

namespace engine {

// Returns the first ad service the engine has installed, and asks for LocalAdService only when
// that list is empty.
AdService& AdService::of(Engine& engine) {
    auto installed = engine.servicesOf<AdService>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalAdService>();
}

}  // namespace engine
