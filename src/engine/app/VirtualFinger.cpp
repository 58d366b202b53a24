// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/VirtualFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/app/FingerTrack.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// The frames of a double tap: let go, press, let go, press, let go.
constexpr int kTapFrames = 5;

// Clears the bit as it reports the press, so the same press is not seen again in these controls.
bool taken(Controls& c, Key key) {
    const auto bit = static_cast<std::size_t>(key);
    if (!c.pressed.test(bit)) return false;
    c.pressed.reset(bit);
    return true;
}

bool held(const Controls& c, Key key) {
    return c.heldKeys.test(static_cast<std::size_t>(key));
}

}  // namespace

void VirtualFinger::setTrack(FingerTrack& track) {
    track_ = Ref<FingerTrack>(track);
    source_ = Source::None;
    tapFrame_ = 0;
}

glm::vec2 VirtualFinger::screenPoint(const Camera& camera, float t) const {
    const FingerTrack* track = track_.get();
    if (!track) return glm::vec2(0.0f);
    // t = -1 and 1 are the track's ends, center - axis and center + axis; 0 is its middle.
    const glm::vec3 world = track->center + track->axis * t;
    return glm::vec2(camera.worldToScreenPoint(world, engine().input().screenSize()));
}

float VirtualFinger::anchorPosition() const {
    const FingerTrack* track = track_.get();
    const Object* anchor = track ? track->anchor.get() : nullptr;
    // The squared length: dividing the projection by it gives t directly. With an axis of (4, 0,
    // 0) and the anchor 2 along x, 8 / 16 = 0.5. A zero axis would divide by zero, so it gives the
    // middle.
    const float length = track ? glm::dot(track->axis, track->axis) : 0.0f;
    if (!anchor || length <= 0.0f) return 0.0f;
    return std::clamp(glm::dot(anchor->position() - track->center, track->axis) / length, -1.0f,
                      1.0f);
}

bool VirtualFinger::tapping(Controls& c, const Camera& camera) {
    // The spot is fixed when the tap starts, so both presses land together even if the anchor
    // moves. drive() has already checked track_.
    if (tapFrame_ == 0) {
        const Object* anchor = track_->anchor.get();
        if (!anchor || !taken(c, Key::Fire)) return false;
        tapAt_ =
            glm::vec2(camera.worldToScreenPoint(anchor->position(), engine().input().screenSize()));
        tapFrame_ = 1;
    }
    // Frames 1 to 5 give up, down, up, down, up; the count then returns to 0.
    c.held = tapFrame_ % 2 == 0;
    c.position = tapAt_;
    if (++tapFrame_ > kTapFrames) tapFrame_ = 0;
    return true;
}

void VirtualFinger::drive(Controls& c, float realDeltaTime) {
    // Read before anything below overwrites c.held, and before the early return, so the edge is
    // the real pointer's and not the finger's own.
    const bool rawPress = c.held && !rawHeld_;
    rawHeld_ = c.held;
    FingerTrack* track = track_.get();
    Camera* camera = track && track->isActiveAndEnabled() ? Camera::main(engine()) : nullptr;
    if (!camera) {
        source_ = Source::None;
        tapFrame_ = 0;
        return;
    }
    // The mouse or a touch takes the finger back at its press.
    if (rawPress) source_ = Source::None;
    const bool left = held(c, Key::SteerLeft), right = held(c, Key::SteerRight);
    if (left || right) {
        // Steering starts where the anchor is, so the finger does not jump there from an old
        // position.
        if (source_ != Source::Keys) position_ = anchorPosition();
        source_ = Source::Keys;
    } else if (source_ == Source::Keys) {
        source_ = Source::None;
    }
    const float stick = c.stick.x;
    // Once chosen, the stick stays the source even when centred, until a key, a pointer press or
    // the loss of the track or camera ends it.
    if (source_ != Source::Keys && std::abs(stick) >= track->deadZone) source_ = Source::Stick;

    const bool panel = engine().service<UiSystem>().focusPanelShown();
    if (engine().time().timeScale == 0.0f || panel) {
        tapFrame_ = 0;
        // With a panel shown neither key is taken, so both presses stay in the set.
        if (!panel && (taken(c, Key::Enter) || taken(c, Key::Action))) {
            c.held = true;
            c.position = screenPoint(*camera, 0.0f);
        }
        return;
    }
    // A double tap overrides steering for its five frames; position_ waits unchanged.
    if (tapping(c, *camera)) return;
    if (source_ == Source::Keys) {
        // Both keys together cancel to 0: the finger stays down and still.
        const float direction = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
        position_ =
            std::clamp(position_ + direction * track->keySpeed * realDeltaTime, -1.0f, 1.0f);
    } else if (source_ == Source::Stick) {
        // A centred stick holds the middle: the stick is where the finger is.
        position_ = std::abs(stick) < track->deadZone ? 0.0f : std::clamp(stick, -1.0f, 1.0f);
    } else {
        // No source: the controls keep the pointer they came with.
        return;
    }
    c.held = true;
    c.position = screenPoint(*camera, position_);
}

}  // namespace engine
