// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class Engine;
class LocalAdService;
class Object;
class TextLabel;

// The house ad on screen: a full-screen poster for the game over everything else, its
// countdown, and a close button once closing is allowed. It removes itself when its ad ends.
class HouseAdView : public Behaviour {
    ENGINE_COMPONENT(HouseAdView)
public:
    // Drawn above every other canvas.
    static constexpr int kSortOrder = 1000;

    // Builds the view of the ad now on screen, in the objects that survive scene changes.
    static HouseAdView& open(Engine& engine, const LocalAdService& ads);

    void frameStep() override;

private:
    // Which ad of the service this view shows.
    std::uint64_t ad_ = 0;
    Ref<TextLabel> countdown_;
    Ref<Object> closeButton_;
};

}  // namespace engine
