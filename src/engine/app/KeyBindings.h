// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/CommandLabels.h"
#include "engine/core/EngineService.h"

namespace engine {

class Settings;

// Which keyboard key and which gamepad button give each command, stored in the settings as
// one name per command and device ("Key.SteerLeft" = "Left", "Pad.Back" = "b", as SDL names
// keys and buttons; "None" for no key). A stored name that names nothing usable falls back
// to the default with a log line. A key or button gives at most one command: binding one
// that another command holds swaps the two. Capturing hands the next key or button pressed
// to one command; Escape cancels it.
class KeyBindings : public EngineService, public CommandLabels {
public:
    enum class Command {
        SteerLeft,
        SteerRight,
        Up,
        Down,
        Confirm,
        Action,
        Fire,
        Pause,
        Back,
        NextControl,
        PreviousControl,
        Count
    };
    enum class Device { Keys, Pad };
    static constexpr std::size_t kCommands = static_cast<std::size_t>(Command::Count);
    // No key or button.
    static constexpr int kNone = -1;

    // What the latest capture did.
    struct Outcome {
        enum class Kind { None, Bound, Swapped, Refused, Cancelled };
        Kind kind = Kind::None;
        Command command = Command::SteerLeft;
        Device device = Device::Keys;
        // The command that took the old key in a swap.
        Command other = Command::SteerLeft;
    };

    // Reads the stored bindings.
    explicit KeyBindings(Engine& engine);

    // The SDL key code or game controller button of `command`, or kNone.
    int code(Command command, Device device) const;
    std::optional<Command> commandOf(Device device, int code) const;
    // Gives `code` to `command`; the command that held it takes `command`'s old one, and is
    // returned. Keys the window or text fields keep for themselves are refused (false).
    bool bind(Command command, Device device, int code, std::optional<Command>* swapped = nullptr);
    void resetToDefaults();
    // Writes every binding to the stored settings (the caller saves them).
    void store(Settings& settings) const;
    void load(const Settings& settings);
    // Bumped by every change, so the input lets go of keys held under the old bindings.
    int revision() const { return revision_; }

    static int defaultCode(Command command, Device device);
    static std::string settingKey(Command command, Device device);
    // The command's name for the player, in capitals ("STEER LEFT").
    static const char* title(Command command);
    // The key or button's name for the player, in capitals ("LEFT", "ENTER", "D-PAD UP",
    // "A"); "—" for none.
    std::string label(Command command, Device device) const;
    static std::string codeLabel(Device device, int code);
    std::string commandLabel(std::string_view command, InputDevice device) const override;

    void capture(Command command, Device device);
    void cancelCapture();
    bool capturing() const { return capturing_; }
    std::optional<Device> captureDevice() const;
    const Outcome& lastOutcome() const { return outcome_; }
    // A key or button went down: true when a capture took it (it then does nothing else).
    bool offer(Device device, int code);

private:
    static bool reserved(Device device, int code);
    int& slot(Command command, Device device);

    std::array<int, kCommands> keys_{};
    std::array<int, kCommands> pads_{};
    bool capturing_ = false;
    Command captureCommand_ = Command::SteerLeft;
    Device captureDevice_ = Device::Keys;
    Outcome outcome_;
    int revision_ = 0;
};

}  // namespace engine
