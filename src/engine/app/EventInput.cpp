// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/EventInput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

SDL_GameController* controller(void* pad) {
    return static_cast<SDL_GameController*>(pad);
}

float axisValue(int value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

EventInput::~EventInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(controller(pad));
}

void EventInput::handle(const SDL_Event& ev, glm::ivec2 drawable, glm::vec2 scale) {
    switch (ev.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(ev);
            break;
        case SDL_TEXTINPUT:
            typed(ev.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; skip their mouse echo.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            setHeld(ev.type == SDL_MOUSEBUTTONDOWN);
            if (ev.type == SDL_MOUSEBUTTONDOWN) actWith(InputDevice::Mouse);
            pointer_ = {ev.button.x * scale.x, drawable.y - ev.button.y * scale.y};
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = {ev.motion.x * scale.x, drawable.y - ev.motion.y * scale.y};
            break;
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which != SDL_TOUCH_MOUSEID) wheel_ += static_cast<float>(ev.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (ev.type == SDL_FINGERDOWN && !fingerDown_) {
                finger_ = ev.tfinger.fingerId;
                fingerDown_ = true;
                actWith(InputDevice::Touch);
            }
            if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
            pointer_ = {ev.tfinger.x * drawable.x, (1.0f - ev.tfinger.y) * drawable.y};
            if (ev.type == SDL_FINGERUP) fingerDown_ = false;
            setHeld(fingerDown_);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(ev.caxis.axis, ev.caxis.value);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            padAdded(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            padRemoved(ev.cdevice.which);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(ev.window.event);
            break;
        default:
            break;
    }
}

void EventInput::typed(const char* text) {
    // Far more than a frame of typing; a stuck key or a paste cannot grow it without end.
    constexpr std::size_t kMaxBytes = 256;
    if (!engine_.input().typingText()) return;
    const std::size_t room = kMaxBytes - std::min(kMaxBytes, text_.size());
    text_.append(text, std::min(room, std::strlen(text)));
}

void EventInput::key(const SDL_Event& ev) {
    const bool down = ev.type == SDL_KEYDOWN;
    const bool repeat = ev.key.repeat != 0;
    const SDL_Keycode sym = ev.key.keysym.sym;
    // While a field takes the typing, the keys that type are letters and spaces only, and
    // Backspace is an edit in the typed text, in order with it, held ones repeating.
    const bool typing = engine_.input().typingText();
    if (typing && sym == SDLK_BACKSPACE) {
        if (down) typed("\b");
        return;
    }
    if (typing && (sym == SDLK_SPACE || (sym >= SDLK_a && sym <= SDLK_z))) {
        if (down && !repeat) acted_ = true;
        steerKeys_.reset();
        return;
    }
    const int steer = sym == SDLK_LEFT    ? LeftArrow
                      : sym == SDLK_a     ? KeyA
                      : sym == SDLK_RIGHT ? RightArrow
                      : sym == SDLK_d     ? KeyD
                                          : -1;
    if (steer >= 0) steerKeys_.set(static_cast<std::size_t>(steer), down);
    if (!down) return;
    if (!repeat) actWith(InputDevice::Keys);
    // Held arrows and Tab walk a list; a held Enter or Backspace would skip through folders,
    // and the actions happen once per press.
    switch (sym) {
        case SDLK_UP:
            press(Key::Up);
            break;
        case SDLK_DOWN:
            press(Key::Down);
            break;
        case SDLK_LEFT:
            press(Key::Left);
            break;
        case SDLK_RIGHT:
            press(Key::Right);
            break;
        case SDLK_TAB:
            press((ev.key.keysym.mod & KMOD_SHIFT) ? Key::TabBack : Key::Tab);
            break;
        default:
            break;
    }
    if (repeat) return;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            press(Key::Enter);
            break;
        case SDLK_BACKSPACE:
            press(Key::Backspace);
            break;
        case SDLK_SPACE:
            press(Key::Action);
            break;
        case SDLK_f:
            press(Key::Fire);
            break;
        case SDLK_p:
            press(Key::Pause);
            break;
        case SDLK_ESCAPE:
            back_ = true;
            press(Key::Pause);
            break;
        case SDLK_AC_BACK:
            back_ = true;
            break;
        default:
            break;
    }
}

void EventInput::padButton(int button, bool down) {
    const int dpad = button == SDL_CONTROLLER_BUTTON_DPAD_LEFT    ? 0
                     : button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? 1
                     : button == SDL_CONTROLLER_BUTTON_DPAD_DOWN  ? 2
                     : button == SDL_CONTROLLER_BUTTON_DPAD_UP    ? 3
                                                                  : -1;
    if (dpad >= 0) dpad_.set(static_cast<std::size_t>(dpad), down);
    if (!down) return;
    actWith(InputDevice::Pad);
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            press(Key::Enter);
            press(Key::Action);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            back_ = true;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            press(Key::Fire);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            press(Key::Pause);
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            press(Key::TabBack);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            press(Key::Tab);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            press(Key::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            press(Key::Right);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            press(Key::Down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            press(Key::Up);
            break;
        default:
            break;
    }
}

void EventInput::padAxis(int axis, int value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = axisValue(value);
    // SDL's y grows downwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -axisValue(value);
    // A stick pushed well over names the pad; its drift around the centre does not.
    if (glm::length(stick_) > 0.5f) device_ = InputDevice::Pad;
}

void EventInput::padAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::warning("input: cannot open gamepad ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
        // SDL announces the pads present at start-up once more; keep the first handle.
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::info("input: gamepad connected: ", name ? name : "unnamed");
}

void EventInput::padRemoved(std::int32_t instance) {
    auto it = pads_.find(instance);
    if (it != pads_.end()) {
        SDL_GameControllerClose(controller(it->second));
        pads_.erase(it);
    }
    Log::info("input: gamepad disconnected");
    // Nothing stays held by a pad that is gone.
    stick_ = glm::vec2(0.0f);
    dpad_.reset();
    engine_.controlsLost();
}

void EventInput::windowEvent(int event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            focus(false);
            break;
        default:
            break;
    }
}

void EventInput::setHeld(bool held) {
    // A quick tap can go down and up between two frames: it is held for one frame, so the
    // frame still sees the press, and let go in the next.
    if (held) {
        pressedSinceTake_ = held_ ? pressedSinceTake_ : true;
        releaseAfterTake_ = false;
    } else if (pressedSinceTake_) {
        releaseAfterTake_ = true;
        return;
    }
    held_ = held;
}

void EventInput::focus(bool focused) {
    // A minimised window also loses focus: one call per change.
    if (focused == focused_) return;
    focused_ = focused;
    if (!focused) {
        // Key releases may never arrive once the window is away.
        steerKeys_.reset();
        dpad_.reset();
        stick_ = glm::vec2(0.0f);
    }
    engine_.setFocus(focused);
}

Controls EventInput::take() {
    const bool typing = engine_.input().typingText();
    if (typing != textInput_) {
        textInput_ = typing;
        if (typing)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    Controls c;
    c.text = std::move(text_);
    text_.clear();
    c.held = held_;
    c.position = pointer_;
    c.wheel = wheel_;
    c.back = back_;
    c.pressed = keys_;
    if (steerKeys_[LeftArrow] || steerKeys_[KeyA]) c.heldKeys |= keySet(Key::SteerLeft);
    if (steerKeys_[RightArrow] || steerKeys_[KeyD]) c.heldKeys |= keySet(Key::SteerRight);
    c.stick = stick_;
    c.device = device_;
    if (dpad_.any())
        c.stick = {static_cast<float>(dpad_[1]) - static_cast<float>(dpad_[0]),
                   static_cast<float>(dpad_[3]) - static_cast<float>(dpad_[2])};
    wheel_ = 0.0f;
    back_ = false;
    keys_.reset();
    acted_ = false;
    device_ = InputDevice::None;
    if (releaseAfterTake_) held_ = false;
    pressedSinceTake_ = false;
    releaseAfterTake_ = false;
    return c;
}

}  // namespace engine
