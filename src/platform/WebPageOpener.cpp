// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WebPageOpener.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalWebPageOpener.h"

namespace engine {

// Picks the first implementation already installed among the engine's services, and asks for the
// LocalWebPageOpener service only when there is none.
WebPageOpener& WebPageOpener::of(Engine& engine) {
    auto installed = engine.servicesOf<WebPageOpener>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalWebPageOpener>();
}

}  // namespace engine
