// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/EngineService.h"
#include "platform/WebPageOpener.h"

namespace engine {

// The desktop's browser, reached through SDL's URL opener (xdg-open on Linux).
class LocalWebPageOpener : public EngineService, public WebPageOpener {
public:
    explicit LocalWebPageOpener(Engine& engine) : EngineService(engine) {}

    bool open(std::string_view url) override;
};

}  // namespace engine
