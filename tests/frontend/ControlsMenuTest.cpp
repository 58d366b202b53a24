// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "engine/app/EventInput.h"
#include "engine/app/KeyBindings.h"
#include "engine/ui/TextLabel.h"

namespace {

using engine::Key;
using engine::KeyBindings;
using Command = KeyBindings::Command;

// The menu's controls screen worked with the keyboard alone: the focus walks the list with
// the keys, Enter chooses, and the key pressed next arrives through the window's events.
struct ControlsRun : MenuRun {
    engine::EventInput events{*engine};

    void press(Key key) {
        loop->pressKey(key);
        loop->step(1, kDt);
    }
    void sdlKey(SDL_Keycode sym) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        events.handle(ev, {540, 960}, glm::vec2(1.0f));
        ev.type = SDL_KEYUP;
        events.handle(ev, {540, 960}, glm::vec2(1.0f));
        events.take();
        loop->step(1, kDt);
    }
    std::string text(const std::string& path) { return at(path).get<engine::TextLabel>()->text(); }
    KeyBindings& bindings() { return engine->service<KeyBindings>(); }
};

TEST(ControlsMenu, KeysAreChosenSwappedCancelledAndResetWithTheKeyboardAlone) {
    ControlsRun run;
    run.click("Main/Settings Button");
    run.loop->step(2, MenuRun::kDt);
    run.click("Settings/Panel/Controls/Button");
    run.loop->step(2, MenuRun::kDt);
    ASSERT_TRUE(run.shown("Settings/Controls"));
    const std::string rows = "Settings/Controls/Panel/";

    // The focus opens on steering left's key.
    run.press(Key::Enter);
    EXPECT_TRUE(run.bindings().capturing());
    run.sdlKey(SDLK_j);
    EXPECT_EQ(run.text(rows + "STEER LEFT/Key/Text"), "J");
    EXPECT_EQ(run.text(rows + "Note"), "STEER LEFT is now J");

    // Down to steering right's key, then J again: the two swap.
    run.press(Key::Down);
    run.press(Key::Enter);
    run.sdlKey(SDLK_j);
    EXPECT_EQ(run.text(rows + "STEER RIGHT/Key/Text"), "J");
    EXPECT_EQ(run.text(rows + "STEER LEFT/Key/Text"), "RIGHT");
    EXPECT_EQ(run.text(rows + "Note"), "STEER RIGHT is now J; STEER LEFT took RIGHT");

    // Escape leaves the key as it was and the screen open.
    run.press(Key::Enter);
    run.sdlKey(SDLK_ESCAPE);
    EXPECT_TRUE(run.shown("Settings/Controls"));
    EXPECT_EQ(run.text(rows + "STEER RIGHT/Key/Text"), "J");
    EXPECT_EQ(run.text(rows + "Note"), "STEER RIGHT left as it was");
    EXPECT_EQ(run.reread().getString("Key.SteerRight"), "J") << "stored at once";

    run.click(rows + "Reset");
    run.loop->step(1, MenuRun::kDt);
    EXPECT_EQ(run.text(rows + "STEER LEFT/Key/Text"), "LEFT");
    EXPECT_EQ(run.text(rows + "STEER RIGHT/Key/Text"), "RIGHT");
    EXPECT_EQ(run.reread().getString("Key.SteerRight"), "Right");

    // The back key closes the controls, then the settings.
    run.back();
    EXPECT_FALSE(run.shown("Settings/Controls"));
    EXPECT_TRUE(run.shown("Settings"));
}

}  // namespace
