// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "engine/app/KeyBindings.h"
#include "engine/core/Input.h"

union SDL_Event;

namespace engine {

class Engine;

// Turns the window's SDL events into one frame's input: the mouse is the finger and a touch
// is a touch (its mouse echo is not counted again), keys and gamepad buttons by meaning, the
// left stick, focus changes and the window's close. Which key or button gives which command
// is the player's choice (KeyBindings). Gamepads come and go while it runs
// (SDL's own mapping database names their buttons); losing one tells the engine.
class EventInput {
public:
    explicit EventInput(Engine& engine);
    ~EventInput();
    EventInput(const EventInput&) = delete;
    EventInput& operator=(const EventInput&) = delete;

    // `drawable`: the drawable size in pixels; `scale`: drawable pixels per window unit.
    void handle(const SDL_Event& ev, glm::ivec2 drawable, glm::vec2 scale);
    // The gathered state for the coming frame; gathering starts over for the next one.
    Controls take();

    bool quitAsked() const { return quit_; }
    // The player clicked, touched, pressed a key or a pad button since the last frame.
    bool userActed() const { return acted_; }

private:
    // The keys that steer (the bound one and the default's second one), each tracked on its
    // own so that letting go of one while another is held keeps steering.
    enum Steer { BoundLeft, AliasLeft, BoundRight, AliasRight, SteerCount };

    // The bindings, letting go of what is held when they changed.
    KeyBindings& bindings();
    void key(const SDL_Event& ev);
    void command(KeyBindings::Command cmd, bool repeat, bool shift);
    void typed(const char* text);
    void padButton(int button, bool down);
    void padAxis(int axis, int value);
    void padAdded(int deviceIndex);
    void padRemoved(std::int32_t instance);
    void press(Key k) { keys_.set(static_cast<std::size_t>(k)); }
    void actWith(InputDevice device) {
        acted_ = true;
        device_ = device;
    }
    void setHeld(bool held);
    void focus(bool focused);
    void windowEvent(int event);

    Engine& engine_;
    bool quit_ = false;
    bool acted_ = false;
    // The device of the latest act since the last frame.
    InputDevice device_ = InputDevice::None;
    bool focused_ = true;
    bool held_ = false;
    bool pressedSinceTake_ = false;
    bool releaseAfterTake_ = false;
    bool back_ = false;
    KeySet keys_;
    std::bitset<SteerCount> steerKeys_;
    int bindingsRevision_ = -1;
    float wheel_ = 0.0f;
    glm::vec2 pointer_{0.0f};
    // The finger that acts as the pointer until it lifts.
    std::int64_t finger_ = 0;
    bool fingerDown_ = false;
    glm::vec2 stick_{0.0f};
    // The d-pad as a stick: left, right, down, up.
    std::bitset<4> dpad_;
    std::string text_;
    // The platform's text input is on (a phone's keyboard shown).
    bool textInput_ = false;
    // Open gamepads by SDL instance id.
    std::map<std::int32_t, void*> pads_;
};

}  // namespace engine
