// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;

// Where keys and a stick put the finger: a line in the world that the main camera sees,
// from `center` - `axis` (track position -1) to `center` + `axis` (+1). Held steering keys
// slide the finger along it at `keySpeed`; a stick places it directly. The scene that
// wants a finger steered this way carries one.
class FingerTrack final : public Component {
    ENGINE_COMPONENT(FingerTrack)
public:
    glm::vec3 center{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    // Track positions per second of real time while a steering key is held.
    float keySpeed = 1.0f;
    // Stick deflections below this count as centred.
    float deadZone = 0.15f;
    // A key hold starts where this object is on the track; the second action double taps
    // it. May be empty.
    Ref<Object> anchor;

    void onEnable() override;
};

}  // namespace engine
