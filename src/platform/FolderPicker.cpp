// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderPicker.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalFolderPicker.h"

namespace engine {

// Picks the first implementation already installed among the engine's services, and asks for the
// LocalFolderPicker service only when there is none.
FolderPicker& FolderPicker::of(Engine& engine) {
    auto installed = engine.servicesOf<FolderPicker>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalFolderPicker>();
}

}  // namespace engine
