// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationService.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalNotifications.h"

namespace engine {

// Picks the first implementation already installed among the engine's services, and asks for the
// LocalNotifications service only when there is none.
NotificationService& NotificationService::of(Engine& engine) {
    auto installed = engine.servicesOf<NotificationService>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalNotifications>();
}

}  // namespace engine
