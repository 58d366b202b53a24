// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/EventInput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/app/KeyBindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

SDL_GameController* controller(void* pad) {
    return static_cast<SDL_GameController*>(pad);
}

float axisValue(int value) {
    // SDL axes run from -32768 to 32767, so the lowest value would land just below -1 without the
    // clamp.
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

EventInput::EventInput(Engine& engine) : engine_(engine) {
    // Made now, so texts can name the keys before the first one is pressed.
    engine_.service<KeyBindings>();
}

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

namespace {

using Command = KeyBindings::Command;
using Device = KeyBindings::Device;

// The second keys of the default layout (A and D steer, the keypad's Enter confirms): they
// work while their command keeps its default key and they give no other command.
std::optional<Command> alias(const KeyBindings& b, SDL_Keycode sym) {
    const Command c = sym == SDLK_a          ? Command::SteerLeft
                      : sym == SDLK_d        ? Command::SteerRight
                      : sym == SDLK_KP_ENTER ? Command::Confirm
                                             : Command::Count;
    if (c == Command::Count || b.commandOf(Device::Keys, sym)) return std::nullopt;
    if (b.code(c, Device::Keys) != KeyBindings::defaultCode(c, Device::Keys)) return std::nullopt;
    return c;
}

}  // namespace

KeyBindings& EventInput::bindings() {
    KeyBindings& b = engine_.service<KeyBindings>();
    // Nothing stays held by a key that now means something else.
    if (b.revision() != bindingsRevision_) {
        bindingsRevision_ = b.revision();
        steerKeys_.reset();
        dpad_.reset();
    }
    return b;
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
    KeyBindings& b = bindings();
    if (down && b.capturing()) {
        if (!repeat && b.offer(Device::Keys, sym)) acted_ = true;
        return;
    }
    const std::optional<Command> bound = b.commandOf(Device::Keys, sym);
    const std::optional<Command> second = bound ? std::nullopt : alias(b, sym);
    const std::optional<Command> cmd = bound ? bound : second;
    if (cmd == Command::SteerLeft) steerKeys_.set(second ? AliasLeft : BoundLeft, down);
    if (cmd == Command::SteerRight) steerKeys_.set(second ? AliasRight : BoundRight, down);
    if (!down) return;
    if (!repeat) actWith(InputDevice::Keys);
    if (sym == SDLK_BACKSPACE && !repeat) press(Key::Backspace);
    if (sym == SDLK_AC_BACK && !repeat) back_ = true;
    if (cmd) command(*cmd, repeat, (ev.key.keysym.mod & KMOD_SHIFT) != 0);
}

void EventInput::command(KeyBindings::Command cmd, bool repeat, bool shift) {
    // Held steering and Tab walk a list; a held Enter or Backspace would skip through
    // folders, and the actions happen once per press.
    switch (cmd) {
        case Command::SteerLeft:
            press(Key::Left);
            return;
        case Command::SteerRight:
            press(Key::Right);
            return;
        case Command::Up:
            press(Key::Up);
            return;
        case Command::Down:
            press(Key::Down);
            return;
        case Command::NextControl:
            press(shift ? Key::TabBack : Key::Tab);
            return;
        case Command::PreviousControl:
            press(Key::TabBack);
            return;
        default:
            break;
    }
    if (repeat) return;
    switch (cmd) {
        case Command::Confirm:
            press(Key::Enter);
            break;
        case Command::Action:
            press(Key::Action);
            break;
        case Command::Fire:
            press(Key::Fire);
            break;
        case Command::Pause:
            press(Key::Pause);
            break;
        case Command::Back:
            back_ = true;
            press(Key::Pause);
            break;
        default:
            break;
    }
}

void EventInput::padButton(int button, bool down) {
    KeyBindings& b = bindings();
    if (down && b.capturing()) {
        if (b.offer(Device::Pad, button)) acted_ = true;
        return;
    }
    const std::optional<Command> cmd = b.commandOf(Device::Pad, button);
    // The d-pad steers as a stick does: left, right, down, up.
    const int dpad = cmd == Command::SteerLeft    ? 0
                     : cmd == Command::SteerRight ? 1
                     : cmd == Command::Down       ? 2
                     : cmd == Command::Up         ? 3
                                                  : -1;
    if (dpad >= 0) dpad_.set(static_cast<std::size_t>(dpad), down);
    if (!down) return;
    actWith(InputDevice::Pad);
    if (!cmd) return;
    if (*cmd == Command::Back) {
        // The pad's back is not a pause key: B leaves a panel but does not stop a run.
        back_ = true;
        return;
    }
    // The pad's confirm button also works a screen without a panel.
    if (*cmd == Command::Confirm) press(Key::Action);
    command(*cmd, false, false);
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
    // The device index serves only for opening. Pads are keyed by instance id, which the removal
    // event carries.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same device, so the close below drops the extra reference and the
    // stored handle stays usable.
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
    // stick_ and dpad_ do not record which pad set them, so they are cleared whole.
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
        // Only a fresh press sets the flag. Finger motion calls this with true again and again,
        // and must not make a later release wait a frame.
        pressedSinceTake_ = held_ ? pressedSinceTake_ : true;
        releaseAfterTake_ = false;
    } else if (pressedSinceTake_) {
        // Press and release before one take(): held_ stays true, take() reports it and then clears
        // it. A new press before that take() cancels the pending release.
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
    // Called after the held controls are cleared, so the engine is told once the state is
    // consistent.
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
    // Keys held under bindings changed since the last event are let go of first.
    bindings();
    if (steerKeys_[BoundLeft] || steerKeys_[AliasLeft]) c.heldKeys |= keySet(Key::SteerLeft);
    if (steerKeys_[BoundRight] || steerKeys_[AliasRight]) c.heldKeys |= keySet(Key::SteerRight);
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
