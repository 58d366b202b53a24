// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/FingerTrack.h"

#include "engine/app/VirtualFinger.h"
#include "engine/core/Engine.h"

namespace engine {

// Hands this track to the VirtualFinger service as soon as the component is enabled.
void FingerTrack::onEnable() {
    engine().service<VirtualFinger>().setTrack(*this);
}

}  // namespace engine
