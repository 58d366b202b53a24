// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <glm/glm.hpp>
#include <string>

namespace engine {

// What the keyboard and a gamepad say, by meaning rather than by key: the platform maps
// its keys and buttons onto these (arrows and the d-pad onto Up/Down/Left/Right, Enter and
// the pad's A onto Enter, and so on). The back key stays separate because every platform
// has one; Back mirrors it here so that a control can be bound to it.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Enter,
    Backspace,
    // The next and the previous control of a panel.
    Tab,
    TabBack,
    // The main action of a screen without a panel (Space, the pad's A).
    Action,
    // The second action (F, the pad's X).
    Fire,
    // Escape, P, the pad's Start.
    Pause,
    Back,
    // Held to steer: the left and right arrows, A and D.
    SteerLeft,
    SteerRight,
    Count
};

// The kind of control the player used last, so texts can name the one in their hands.
enum class InputDevice { None, Mouse, Touch, Keys, Pad };

// A set of keys: those that went down in one frame, or those held.
using KeySet = std::bitset<static_cast<std::size_t>(Key::Count)>;

// What the platform gathered for one frame, before the engine reads it.
struct Controls {
    bool held = false;
    // Pixels, y from the bottom.
    glm::vec2 position{0.0f};
    float wheel = 0.0f;
    bool back = false;
    // Went down (or repeated) this frame.
    KeySet pressed;
    KeySet heldKeys;
    glm::vec2 stick{0.0f};
    // Typed this frame, UTF-8 (the platform's text input, after its keyboard layout), with
    // a '\b' for each Backspace while a field takes the typing.
    std::string text;
    // The device the player acted with this frame; None when they did not act.
    InputDevice device = InputDevice::None;
};

// The primary pointer (a finger or the mouse), the keys and the screen, for this frame.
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
    // `key` went down (or repeated, for the arrows and Tab) this frame.
    bool keyPressed(Key key) const { return keys_.test(static_cast<std::size_t>(key)); }
    KeySet keysPressed() const { return keys_; }
    // `key` is held down.
    bool keyHeld(Key key) const { return heldKeys_.test(static_cast<std::size_t>(key)); }
    // A gamepad's left stick (or its d-pad), each axis -1 to 1, y up.
    glm::vec2 stick() const { return stick_; }
    // Text typed this frame, UTF-8; while typing, each Backspace is a '\b' in it, in order.
    const std::string& typedText() const { return text_; }
    // A text field takes the typing: the keys that type (Space, letters) lose their game
    // meanings, and a phone shows its keyboard.
    bool typingText() const { return typing_; }
    void setTypingText(bool on) { typing_ = on; }
    // The device the player acted with last; before any act, the platform's pointer.
    InputDevice lastDevice() const { return device_; }

    // The platform's state for the coming frame; pressed and released follow from the
    // change of `held` since the last frame.
    void beginFrame(const Controls& controls);
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

private:
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool back_ = false;
    KeySet keys_;
    KeySet heldKeys_;
    glm::vec2 stick_{0.0f};
    std::string text_;
    bool typing_ = false;
    InputDevice device_ = InputDevice::Mouse;
    float wheel_ = 0.0f;
    glm::vec2 position_{0.0f};
    glm::vec2 screenSize_{1080.0f, 1920.0f};
};

// The set of one key.
inline KeySet keySet(Key key) {
    return KeySet().set(static_cast<std::size_t>(key));
}

}  // namespace engine
