// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

namespace game {

// Shows the picture of a background image behind the 3D scene: the interface draws over
// the 3D frame, so the picture itself becomes the camera's backdrop.
class Backdrop : public engine::Behaviour {
    ENGINE_COMPONENT(Backdrop)
public:
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::Camera> camera;

    void lateFrameStep() override;
};

}  // namespace game
