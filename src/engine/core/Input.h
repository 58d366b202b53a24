#pragma once

#include <bitset>
#include <glm/glm.hpp>

namespace engine {

// The keys a panel can be driven with besides the pointer (a list's highlight, going into
// and out of entries); the back key stays separate because every platform has one.
enum class Key { Up, Down, Left, Right, Enter, Backspace, Count };

// The keys that went down in one frame.
using KeySet = std::bitset<static_cast<std::size_t>(Key::Count)>;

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
    // `key` went down (or repeated, for the arrows) this frame.
    bool keyPressed(Key key) const { return keys_.test(static_cast<std::size_t>(key)); }

    // The platform's state for the coming frame; pressed and released follow from the
    // change of `held` since the last frame.
    void beginFrame(bool held, glm::vec2 position, float wheel = 0.0f, bool back = false,
                    KeySet keys = {});
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

private:
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool back_ = false;
    KeySet keys_;
    float wheel_ = 0.0f;
    glm::vec2 position_{0.0f};
    glm::vec2 screenSize_{1080.0f, 1920.0f};
};

// The set of one key, for feeding Input::beginFrame.
inline KeySet keySet(Key key) {
    return KeySet().set(static_cast<std::size_t>(key));
}

}  // namespace engine
