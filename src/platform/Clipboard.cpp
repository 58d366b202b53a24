// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clipboard.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalClipboard.h"

namespace engine {

// Takes the front of the engine's clipboard list, so an installed one wins over LocalClipboard,
// the choice without any.
Clipboard& Clipboard::of(Engine& engine) {
    auto installed = engine.servicesOf<Clipboard>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalClipboard>();
}

}  // namespace engine
