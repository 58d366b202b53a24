// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/app/KeyBindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "platform/TempDataDir.h"

namespace {

using engine::KeyBindings;
using Command = KeyBindings::Command;
using Device = KeyBindings::Device;
using Kind = KeyBindings::Outcome::Kind;

// Two engines run one after the other on the same data folder, so what the second one reports has
// to come from the settings file. Steering right is left alone and must still hold its default.
TEST(KeyBindings, ChosenKeysAndButtonsSurviveARestart) {
    TempDataDir dir;
    {
        engine::Engine engine(dir.config());
        auto& b = engine.service<KeyBindings>();
        ASSERT_TRUE(b.bind(Command::SteerLeft, Device::Keys, SDLK_j));
        ASSERT_TRUE(b.bind(Command::Fire, Device::Pad, SDL_CONTROLLER_BUTTON_Y));
        // The order matters: store puts the table into the settings, and save then writes those
        // settings to the file.
        b.store(engine.settings());
        ASSERT_TRUE(engine.settings().save());
        // Bindings are stored as SDL's names and not as numeric codes: SDLK_j becomes "J", and the
        // Y button becomes "y".
        EXPECT_EQ(engine.settings().getString("Key.SteerLeft"), "J");
        EXPECT_EQ(engine.settings().getString("Pad.Fire"), "y");
    }
    // The first engine is already gone when this one starts, because the block above ends its
    // lifetime.
    engine::Engine engine(dir.config());
    const auto& b = engine.service<KeyBindings>();
    EXPECT_EQ(b.code(Command::SteerLeft, Device::Keys), SDLK_j);
    EXPECT_EQ(b.code(Command::Fire, Device::Pad), SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(b.code(Command::SteerRight, Device::Keys), SDLK_RIGHT);
    EXPECT_EQ(b.commandOf(Device::Keys, SDLK_LEFT), std::nullopt) << "the old key gives nothing";
}

// Hand-edited or foreign settings: each bad name falls back to its command's default with a
// warning that names the setting; the good ones are kept.
TEST(KeyBindings, ABadStoredBindingFallsBackToTheDefaultWithALogLine) {
    struct Case {
        const char* key;
        const char* stored;
        Command command;
        Device device;
        int expected;
    };
    // "NoSuchKey" and "trigger" are names SDL does not know, while "F11" and "guide" are real ones
    // that a binding may not use; a capture refuses the same two in the last test.
    const Case cases[] = {
        {"Key.SteerLeft", "NoSuchKey", Command::SteerLeft, Device::Keys, SDLK_LEFT},
        {"Key.Fire", "", Command::Fire, Device::Keys, SDLK_f},
        {"Key.Pause", "F11", Command::Pause, Device::Keys, SDLK_p},
        {"Pad.Back", "trigger", Command::Back, Device::Pad, SDL_CONTROLLER_BUTTON_B},
        {"Pad.Confirm", "guide", Command::Confirm, Device::Pad, SDL_CONTROLLER_BUTTON_A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempDataDir dir;
        {
            // The file must be complete before the engine starts, so these settings live in a
            // block of their own.
            engine::Settings s(dir.path / "settings.json");
            s.setString(c.key, c.stored);
            s.setString("Key.Action", "K");
            ASSERT_TRUE(s.save());
        }
        // The capture is installed ahead of the engine so that a warning raised while the stored
        // names are read is not missed.
        LogCapture log;
        engine::Engine engine(dir.config());
        const auto& b = engine.service<KeyBindings>();
        EXPECT_EQ(b.code(c.command, c.device), c.expected);
        EXPECT_EQ(b.code(Command::Action, Device::Keys), SDLK_k) << "the good one stays";
        // An exact count also shows that the good "K" draws no warning, and the assertion protects
        // the index on the next line.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(c.key), std::string::npos) << log.warnings[0];
    }
}

// A repeat is treated differently from a bad name: Up keeps W, while Down gets kNone instead of
// its default, with one warning for the pair.
TEST(KeyBindings, AStoredKeyRepeatedForASecondCommandLeavesItWithoutOne) {
    TempDataDir dir;
    {
        engine::Settings s(dir.path / "settings.json");
        s.setString("Key.Up", "W");
        s.setString("Key.Down", "W");
        ASSERT_TRUE(s.save());
    }
    LogCapture log;
    engine::Engine engine(dir.config());
    const auto& b = engine.service<KeyBindings>();
    EXPECT_EQ(b.code(Command::Up, Device::Keys), SDLK_w);
    EXPECT_EQ(b.code(Command::Down, Device::Keys), KeyBindings::kNone);
    EXPECT_EQ(log.warnings.size(), 1u);
}

// A capture takes the next key of its device: a free key binds, a taken one swaps, a key
// the window or text fields keep is refused, Escape cancels, and each leaves the table as
// it says.
TEST(KeyBindings, CaptureBindsSwapsRefusesOrCancels) {
    // One engine serves all the cases, so each starts from the table the previous one left, and
    // their order is part of the test.
    engine::Engine engine;
    auto& b = engine.service<KeyBindings>();
    struct Case {
        Command command;
        Device device;
        int pressed;
        Kind kind;
        // The code the command holds once the capture is over; for a refused or cancelled press it
        // is the one held before.
        int after;
    };
    const Case cases[] = {
        {Command::SteerLeft, Device::Keys, SDLK_j, Kind::Bound, SDLK_j},
        // Right belonged to steering right, which takes J.
        {Command::SteerLeft, Device::Keys, SDLK_RIGHT, Kind::Swapped, SDLK_RIGHT},
        {Command::Fire, Device::Keys, SDLK_F11, Kind::Refused, SDLK_f},
        {Command::Fire, Device::Keys, SDLK_BACKSPACE, Kind::Refused, SDLK_f},
        {Command::Fire, Device::Keys, SDLK_ESCAPE, Kind::Cancelled, SDLK_f},
        {Command::Back, Device::Pad, SDL_CONTROLLER_BUTTON_GUIDE, Kind::Refused,
         SDL_CONTROLLER_BUTTON_B},
        {Command::Back, Device::Pad, SDL_CONTROLLER_BUTTON_A, Kind::Swapped,
         SDL_CONTROLLER_BUTTON_A},
        {Command::Pause, Device::Pad, SDLK_ESCAPE, Kind::Cancelled, SDL_CONTROLLER_BUTTON_START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyBindings::title(c.command) + std::string(" ") + std::to_string(c.pressed));
        b.capture(c.command, c.device);
        // Escape always comes from the keyboard; a key awaited on the pad is swallowed.
        const Device from = c.pressed == SDLK_ESCAPE ? Device::Keys : c.device;
        // A key offered during a pad capture counts as taken but does not end it. The Escape case
        // skips this, as its press comes from the keyboard.
        if (c.device == Device::Pad && from == Device::Pad) {
            EXPECT_TRUE(b.offer(Device::Keys, SDLK_q));
            EXPECT_TRUE(b.capturing()) << "still waiting for a button";
        }
        // Refused and cancelled presses also return true and close the capture, so only
        // lastOutcome tells the results apart.
        EXPECT_TRUE(b.offer(from, c.pressed));
        EXPECT_FALSE(b.capturing());
        EXPECT_EQ(b.lastOutcome().kind, c.kind);
        EXPECT_EQ(b.code(c.command, c.device), c.after);
    }
    // The other halves of the two swaps: steering left went from J to Right and passed J on, and
    // Back went from B to A and passed B to Confirm.
    EXPECT_EQ(b.code(Command::SteerRight, Device::Keys), SDLK_j);
    EXPECT_EQ(b.code(Command::Confirm, Device::Pad), SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(b.offer(Device::Keys, SDLK_k)) << "no capture, nothing taken";
    b.resetToDefaults();
    // The cast relies on the commands being numbered from 0 to kCommands - 1 without gaps.
    for (std::size_t i = 0; i < KeyBindings::kCommands; ++i)
        for (Device d : {Device::Keys, Device::Pad}) {
            const auto c = static_cast<Command>(i);
            EXPECT_EQ(b.code(c, d), KeyBindings::defaultCode(c, d));
        }
}

}  // namespace
