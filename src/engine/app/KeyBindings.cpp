// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/KeyBindings.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {

namespace {

using Command = KeyBindings::Command;
using Device = KeyBindings::Device;

// Maps keys and pad buttons to commands through one array per device, indexed by command and
// filled from the settings, with a table of defaults behind them. Codes are compared at run time
// while names are stored, and SDL translates between the two. Changes go through bind(),
// resetToDefaults() and load(), which bump the revision so that input code can notice them. A
// capture turns the next fitting press passed to offer() into a bind() and leaves the result as an
// outcome.
struct CommandInfo {
    const char* name;
    const char* title;
    SDL_Keycode key;
    int pad;
};

// The defaults are the keys and buttons the game had before they could be changed; the pad's
// A confirms and acts at once, so the action has no button of its own.
constexpr std::array<CommandInfo, KeyBindings::kCommands> kInfo{{
    {"SteerLeft", "STEER LEFT", SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"SteerRight", "STEER RIGHT", SDLK_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"Up", "UP", SDLK_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"Down", "DOWN", SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"Confirm", "CONFIRM", SDLK_RETURN, SDL_CONTROLLER_BUTTON_A},
    {"Action", "TAP / GO ON", SDLK_SPACE, KeyBindings::kNone},
    {"Fire", "DOUBLE TAP", SDLK_f, SDL_CONTROLLER_BUTTON_X},
    {"Pause", "PAUSE", SDLK_p, SDL_CONTROLLER_BUTTON_START},
    {"Back", "BACK", SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_B},
    {"NextControl", "NEXT CONTROL", SDLK_TAB, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"PreviousControl", "PREVIOUS CONTROL", KeyBindings::kNone, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
}};

constexpr const char* kNoneName = "None";

// The command's value is the row index, so the rows of kInfo must stand in the order of the
// Command enum.
const CommandInfo& info(Command c) {
    return kInfo[static_cast<std::size_t>(c)];
}

std::string upper(std::string s) {
    // toupper() is undefined for negative values other than EOF, and bytes of a non-ASCII key name
    // are negative where char is signed; hence the cast to unsigned char.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The stored name of a key or button ("" when SDL has none for it).
std::string codeName(Device device, int code) {
    if (code == KeyBindings::kNone) return kNoneName;
    const char* name =
        device == Device::Keys
            ? SDL_GetKeyName(static_cast<SDL_Keycode>(code))
            : SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    return name ? name : "";
}

// The code a stored name stands for; nullopt when it names nothing.
std::optional<int> parse(Device device, const std::string& name) {
    // Checked ahead of SDL, so that a deliberate choice of no key is told apart from an unknown
    // name, which gives nullopt.
    if (name == kNoneName) return KeyBindings::kNone;
    if (device == Device::Keys) {
        const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        return k == SDLK_UNKNOWN ? std::nullopt : std::optional<int>(k);
    }
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? std::nullopt : std::optional<int>(b);
}

}  // namespace

KeyBindings::KeyBindings(Engine& engine) : EngineService(engine) {
    load(engine.settings());
}

int KeyBindings::defaultCode(Command command, Device device) {
    return device == Device::Keys ? info(command).key : info(command).pad;
}

std::string KeyBindings::settingKey(Command command, Device device) {
    return std::string(device == Device::Keys ? "Key." : "Pad.") + info(command).name;
}

const char* KeyBindings::title(Command command) {
    return info(command).title;
}

int& KeyBindings::slot(Command command, Device device) {
    auto& table = device == Device::Keys ? keys_ : pads_;
    return table[static_cast<std::size_t>(command)];
}

int KeyBindings::code(Command command, Device device) const {
    const auto& table = device == Device::Keys ? keys_ : pads_;
    return table[static_cast<std::size_t>(command)];
}

std::optional<Command> KeyBindings::commandOf(Device device, int code) const {
    // Several commands may have no key at once, so kNone has no single holder. Without this,
    // clearing a key in bind() would count as a swap with another unbound command.
    if (code == kNone) return std::nullopt;
    const auto& table = device == Device::Keys ? keys_ : pads_;
    for (std::size_t i = 0; i < kCommands; ++i)
        if (table[i] == code) return static_cast<Command>(i);
    return std::nullopt;
}

bool KeyBindings::reserved(Device device, int code) {
    // F11 is the window's fullscreen key and Backspace edits text; the pad's guide button
    // belongs to the system.
    if (device == Device::Keys) return code == SDLK_F11 || code == SDLK_BACKSPACE;
    return code == SDL_CONTROLLER_BUTTON_GUIDE;
}

bool KeyBindings::bind(Command command, Device device, int code, std::optional<Command>* swapped) {
    if (swapped) swapped->reset();
    // Refusal comes before any change, so the tables and the revision stay as they were. A code
    // without a name is refused because store() could not write it in a form that load() reads
    // back.
    if (code != kNone && (reserved(device, code) || codeName(device, code).empty())) return false;
    const std::optional<Command> holder = commandOf(device, code);
    int& mine = slot(command, device);
    if (holder && *holder != command) {
        // `mine` still holds the old code here, so this must come before it is overwritten. With
        // the defaults, giving Space to Confirm hands Return to Action. If the command had no key,
        // the former holder ends up with none.
        slot(*holder, device) = mine;
        if (swapped) *swapped = holder;
    }
    mine = code;
    ++revision_;
    return true;
}

// Restores both devices in memory only; the settings keep the old names until store() is called.
void KeyBindings::resetToDefaults() {
    for (std::size_t i = 0; i < kCommands; ++i) {
        keys_[i] = kInfo[i].key;
        pads_[i] = kInfo[i].pad;
    }
    ++revision_;
}

void KeyBindings::store(Settings& settings) const {
    for (Device device : {Device::Keys, Device::Pad})
        for (std::size_t i = 0; i < kCommands; ++i) {
            const auto c = static_cast<Command>(i);
            // An unbound command is written as "None" rather than left out, because load() would
            // give a missing entry its default again.
            settings.setString(settingKey(c, device), codeName(device, code(c, device)));
        }
}

void KeyBindings::load(const Settings& settings) {
    for (Device device : {Device::Keys, Device::Pad}) {
        auto& table = device == Device::Keys ? keys_ : pads_;
        // Emptied first so that commandOf() below sees only the commands already read in this
        // pass. Leftover bindings would otherwise be taken for duplicates.
        table.fill(kNone);
        for (std::size_t i = 0; i < kCommands; ++i) {
            const auto c = static_cast<Command>(i);
            const std::string key = settingKey(c, device);
            int code = defaultCode(c, device);
            if (settings.hasKey(key)) {
                const std::string name = settings.getString(key);
                const std::optional<int> stored = parse(device, name);
                if (stored && !reserved(device, *stored))
                    code = *stored;
                else
                    Log::warning("input: \"", key, "\" names no usable key (\"", name,
                                 "\"); using the default, ", codeName(device, code));
            }
            // A key stored for two commands stays with the first; the second has none.
            if (const auto holder = commandOf(device, code)) {
                // A default can end up here too: if SteerLeft is stored as "Right" and SteerRight
                // has no entry, SteerRight's default is already taken and it gets no key.
                Log::warning("input: \"", key, "\" repeats the key of \"",
                             settingKey(*holder, device), "\"; left without one");
                code = kNone;
            }
            table[i] = code;
        }
    }
    ++revision_;
}

std::string KeyBindings::codeLabel(Device device, int code) {
    if (code == kNone) return "\u2014";
    if (device == Device::Keys) {
        // The names printed on the keys.
        if (code == SDLK_RETURN) return "ENTER";
        if (code == SDLK_ESCAPE) return "ESC";
        return upper(codeName(device, code));
    }
    switch (code) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "D-PAD LEFT";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "D-PAD RIGHT";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "D-PAD UP";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "D-PAD DOWN";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RB";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "LS";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "RS";
        default:
            // Buttons without a case above show SDL's own name in capitals, so "a" becomes "A".
            return upper(codeName(device, code));
    }
}

std::string KeyBindings::label(Command command, Device device) const {
    return codeLabel(device, code(command, device));
}

std::string KeyBindings::commandLabel(std::string_view command, InputDevice device) const {
    // Compares with the names used in the setting keys, such as "SteerLeft", not with the titles,
    // and case matters. An unknown name gives an empty label, and a device other than the pad gets
    // the keyboard's label.
    for (std::size_t i = 0; i < kCommands; ++i)
        if (command == kInfo[i].name)
            return label(static_cast<Command>(i),
                         device == InputDevice::Pad ? Device::Pad : Device::Keys);
    return "";
}

void KeyBindings::capture(Command command, Device device) {
    capturing_ = true;
    captureCommand_ = command;
    captureDevice_ = device;
    // Drops the previous result, so lastOutcome() reads None until this capture ends.
    outcome_ = {};
}

void KeyBindings::cancelCapture() {
    // Without this check, a call while nothing is being captured would replace the last outcome
    // with Cancelled.
    if (!capturing_) return;
    capturing_ = false;
    outcome_ = {Outcome::Kind::Cancelled, captureCommand_, captureDevice_, captureCommand_};
}

std::optional<Device> KeyBindings::captureDevice() const {
    return capturing_ ? std::optional<Device>(captureDevice_) : std::nullopt;
}

bool KeyBindings::offer(Device device, int code) {
    if (!capturing_) return false;
    // Tested before the device, so Escape also cancels a capture that waits for a pad button. It
    // follows that a capture cannot assign Escape to a command.
    if (device == Device::Keys && code == SDLK_ESCAPE) {
        cancelCapture();
        return true;
    }
    // A key pressed while a button is awaited (or the other way round) is swallowed too, so
    // a stray press cannot also work the panel behind.
    if (device != captureDevice_) return true;
    std::optional<Command> swapped;
    // The capture ends whether or not bind() accepts the code, so after a refusal capture() must
    // be called again for another try.
    capturing_ = false;
    if (!bind(captureCommand_, device, code, &swapped)) {
        outcome_ = {Outcome::Kind::Refused, captureCommand_, device, captureCommand_};
        return true;
    }
    // Without a swap, the outcome's `other` is simply the captured command itself.
    outcome_ = {swapped ? Outcome::Kind::Swapped : Outcome::Kind::Bound, captureCommand_, device,
                swapped.value_or(captureCommand_)};
    return true;
}

}  // namespace engine
