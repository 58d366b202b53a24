// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/EngineService.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class FingerTrack;

// Lets keys and a gamepad play a game made for one finger: on a scene with a finger track,
// held steering keys hold the pointer and slide it along the track, a stick places it on
// the track directly, and the second action double taps the track's anchor. The game sees
// only the pointer. While the clock stands still or a panel is open the finger lets go,
// so a panel is worked by its focus instead; a press of the main action then taps the
// track's middle (a tap-to-go-on screen). The mouse or a touch takes over at its press.
class VirtualFinger : public EngineService {
public:
    using EngineService::EngineService;

    void setTrack(FingerTrack& track);
    // Puts the finger into `c` (pointer held and position) for the coming frame; a key it
    // acts on is taken out of the pressed set. `realDeltaTime`: seconds since the last frame.
    void drive(Controls& c, float realDeltaTime);

private:
    enum class Source { None, Keys, Stick };

    // Where track position `t` is on the screen this frame.
    glm::vec2 screenPoint(const Camera& camera, float t) const;

    bool tapping(Controls& c, const Camera& camera);
    float anchorPosition() const;

    Ref<FingerTrack> track_;
    Source source_ = Source::None;
    float position_ = 0.0f;
    // A double tap in progress: the frame within it, 0 when none.
    int tapFrame_ = 0;
    glm::vec2 tapAt_{0.0f};
    bool rawHeld_ = false;
};

}  // namespace engine
