// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace game {

// Widens the camera's field of view for a moment on beats and gameplay hits.
class CameraBeat : public engine::Behaviour {
    ENGINE_COMPONENT(CameraBeat)

public:
    // The camera on the same object.
    engine::Ref<engine::Camera> camera;
    // Degrees.
    float originalFieldOfView = 60.0f;
    float targetFieldOfView = 60.0f;
    float animationSpeed = 9.0f;

    void awake() override;
    void frameStep() override;
    // Asks for originalFieldOfView + 3 × additionalView degrees (narrower when negative).
    void Beat(float additionalView);
};

}  // namespace game
