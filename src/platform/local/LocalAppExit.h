// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/EngineService.h"
#include "platform/AppExit.h"

namespace engine {

// Closes the desktop window: the window loop ends as if the player had closed it.
class LocalAppExit : public EngineService, public AppExit {
public:
    explicit LocalAppExit(Engine& engine) : EngineService(engine) {}

    void quit() override;
};

}  // namespace engine
