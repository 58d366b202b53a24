// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Object;
}

namespace game {

// The moment of a purchase: a ring of gems bursts out of the bought item, spins and fades,
// in real time (a paused run still shows it), then the burst removes itself.
class PurchaseBurst : public engine::Behaviour {
    ENGINE_COMPONENT(PurchaseBurst)
public:
    static constexpr int kGems = 14;
    static constexpr float kSeconds = 0.8f;

    // Starts a burst from the middle of the interface element `over`, drawn in `layer` (an
    // element drawn above `over` and its neighbours), reaching `reach` canvas units.
    static PurchaseBurst& play(engine::Object& layer, const engine::Object& over,
                               const engine::Sprite& gem, glm::vec4 color, float reach = 420.0f);

    void frameStep() override;
    // 0 when it starts, 1 when it is over.
    float progress() const { return age_ / kSeconds; }

private:
    std::vector<engine::Ref<engine::Object>> gems_;
    std::vector<glm::vec2> ends_;
    float age_ = 0.0f;
};

}  // namespace game
