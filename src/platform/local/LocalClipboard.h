// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/EngineService.h"
#include "platform/Clipboard.h"

namespace engine {

// The desktop's clipboard through SDL; it needs the window's video system.
class LocalClipboard : public EngineService, public Clipboard {
public:
    explicit LocalClipboard(Engine& engine) : EngineService(engine) {}

    bool copy(std::string_view text) override;
};

}  // namespace engine
