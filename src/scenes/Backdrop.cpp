// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/Backdrop.h"

#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"

namespace game {

// Passes the image's texture to the camera; while any of them is missing, the previous backdrop
// stays.
void Backdrop::lateFrameStep() {
    if (!image || !camera || !image->texture()) return;
    camera->backgroundImage = image->texture();
}

}  // namespace game
