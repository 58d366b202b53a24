#pragma once

#include <glm/glm.hpp>

namespace engine {

// The primary pointer (a finger or the mouse) and the screen, for this frame.
class Input {
public:
    bool pointerHeld() const { return held_; }
    // Went down this frame.
    bool pointerPressed() const { return pressed_; }
    // Went up this frame.
    bool pointerReleased() const { return released_; }
    // In pixels, y from the bottom of the screen.
    glm::vec2 pointerPosition() const { return position_; }
    glm::vec2 screenSize() const { return screenSize_; }
    // Scroll wheel steps this frame, positive away from the user.
    float wheel() const { return wheel_; }
    // The back key (Escape on a desktop) went down this frame.
    bool backPressed() const { return back_; }

    // The platform's state for the coming frame; pressed and released follow from the
    // change of `held` since the last frame.
    void beginFrame(bool held, glm::vec2 position, float wheel = 0.0f, bool back = false);
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

private:
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool back_ = false;
    float wheel_ = 0.0f;
    glm::vec2 position_{0.0f};
    glm::vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace engine
