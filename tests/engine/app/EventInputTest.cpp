// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/EventInput.h"
#include "engine/app/KeyBindings.h"
#include "engine/app/VirtualFinger.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "platform/TempDataDir.h"
#include "run/GameRun.h"
#include "run/Tutorial.h"

using run_test::GameRun;

namespace {

constexpr glm::ivec2 kScreen{540, 960};

// The real run fed with SDL events, as the window loop feeds it.
struct EventRun : GameRun {
    EventRun() : GameRun(2) {
        engine.input().setScreenSize(glm::vec2(kScreen));
        frames(30);
    }

    void feed(const SDL_Event& ev) { events.handle(ev, kScreen, glm::vec2(1.0f)); }
    void key(SDL_Keycode sym, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.sym = sym;
        feed(ev);
    }
    void padButton(SDL_GameControllerButton button, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.button = static_cast<Uint8>(button);
        feed(ev);
    }
    void stick(float x) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        ev.caxis.value = static_cast<Sint16>(std::lround(x * 32767.0f));
        feed(ev);
    }

    // One frame: the finger is placed, then the engine runs. Returns where on the road the
    // pointer points as the frame starts (NAN when it is not held).
    float frame() {
        engine::Controls c = events.take();
        engine.service<engine::VirtualFinger>().drive(c, kFrame);
        engine.input().beginFrame(c);
        float roadX = NAN;
        if (c.held) {
            const engine::Camera* camera = engine::Camera::main(engine);
            const engine::Ray ray = camera->screenPointToRay(c.position, glm::vec2(kScreen));
            if (ray.direction.y < 0.0f)
                roadX = (ray.origin + ray.direction * (-ray.origin.y / ray.direction.y)).x;
        }
        if (c.held && !wasHeld) ++presses;
        wasHeld = c.held;
        engine.frame(kFrame);
        return roadX;
    }

    engine::EventInput events{engine};
    int presses = 0;
    bool wasHeld = false;
};

TEST(EventInput, AHeldKeyMovesTheFingerAcrossTheRoadAndLettingGoReleasesIt) {
    for (SDL_Keycode right : {SDLK_RIGHT, SDLK_d}) {
        EventRun run;
        const float carX = run.player().object().position().x;
        run.key(right, true);
        const float first = run.frame();
        // The hold starts over the car and moves on at once.
        EXPECT_NEAR(first, carX, 0.3f);
        float last = first;
        for (int i = 0; i < 20; ++i) {
            const float x = run.frame();
            EXPECT_GT(x, last - 1e-3f);
            last = x;
        }
        EXPECT_GT(last, first + 1.0f);
        EXPECT_GT(run.player().object().position().x, carX + 0.5f);
        run.key(right, false);
        EXPECT_TRUE(std::isnan(run.frame()));
        EXPECT_FALSE(run.engine.input().pointerHeld());
        EXPECT_EQ(run.presses, 1);
        // Held all the way, the finger stops at the road's edge.
        run.key(SDLK_LEFT, true);
        for (int i = 0; i < 120; ++i) last = run.frame();
        EXPECT_NEAR(last, -game::Spawner::platformWidth, 0.05f);
    }
}

// The player's own keys steer through the real input path; the keys they replaced and the
// default's second keys no longer do, and a held key lets go when the bindings change.
TEST(EventInput, RemappedKeysSteerTheCarAndTheOldOnesNoLonger) {
    EventRun run;
    auto& bindings = run.engine.service<engine::KeyBindings>();
    using Command = engine::KeyBindings::Command;
    ASSERT_TRUE(bindings.bind(Command::SteerRight, engine::KeyBindings::Device::Keys, SDLK_l));
    const float carX = run.player().object().position().x;
    run.key(SDLK_RIGHT, true);
    run.key(SDLK_d, true);
    EXPECT_TRUE(std::isnan(run.frame())) << "neither the old key nor its second steers";
    run.key(SDLK_RIGHT, false);
    run.key(SDLK_d, false);
    run.key(SDLK_l, true);
    for (int i = 0; i < 20; ++i) run.frame();
    EXPECT_GT(run.player().object().position().x, carX + 0.5f);
    bindings.resetToDefaults();
    EXPECT_TRUE(std::isnan(run.frame())) << "L means nothing now; the hold lets go";
    run.key(SDLK_l, false);
    // Swapped onto steering left, the arrow keeps moving the car the other way.
    ASSERT_TRUE(bindings.bind(Command::SteerLeft, engine::KeyBindings::Device::Keys, SDLK_RIGHT));
    const float before = run.player().object().position().x;
    run.key(SDLK_RIGHT, true);
    for (int i = 0; i < 20; ++i) run.frame();
    EXPECT_LT(run.player().object().position().x, before - 0.5f);
}

TEST(EventInput, StickPositionsMapToRoadPositions) {
    EventRun run;
    struct Case {
        float stick, road;
    };
    // The small dead zone reads as the middle of the road.
    for (const Case& c : {Case{0.5f, 2.25f}, Case{1.0f, 4.5f}, Case{-1.0f, -4.5f},
                          Case{-0.5f, -2.25f}, Case{0.05f, 0.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.stick);
        run.stick(c.stick);
        EXPECT_NEAR(run.frame(), c.road, 0.05f);
    }
    // The d-pad is a stick that only knows the edges.
    run.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_NEAR(run.frame(), -4.5f, 0.05f);
    run.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_NEAR(run.frame(), 0.0f, 0.05f);
    // A mouse press takes the finger back.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 500;
    run.feed(down);
    run.frame();
    EXPECT_EQ(run.engine.input().pointerPosition(), glm::vec2(10.0f, 460.0f));
}

TEST(EventInput, ATouchAndItsMouseEchoCountOnce) {
    EventRun run;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    echo.button.x = 400;
    echo.button.y = 100;
    run.feed(finger);
    run.feed(echo);
    run.frame();
    EXPECT_TRUE(run.engine.input().pointerPressed());
    EXPECT_EQ(run.engine.input().pointerPosition(), glm::vec2(135.0f, 240.0f));
    // A second finger does not take the pointer; the first one's lift releases it.
    SDL_Event other = finger;
    other.tfinger.fingerId = 8;
    other.tfinger.x = 0.9f;
    run.feed(other);
    run.frame();
    EXPECT_EQ(run.engine.input().pointerPosition(), glm::vec2(135.0f, 240.0f));
    finger.type = SDL_FINGERUP;
    echo.type = SDL_MOUSEBUTTONUP;
    run.feed(finger);
    run.feed(echo);
    run.frame();
    EXPECT_FALSE(run.engine.input().pointerHeld());
    run.frame();
    EXPECT_EQ(run.presses, 1);
}

// The device the player acted with last, for texts that name its controls: a touch's mouse
// echo is still a touch, a key repeat or a stick's drift changes nothing.
TEST(EventInput, TheLastDeviceIsTheOneThePlayerActedWith) {
    EventRun run;
    using D = engine::InputDevice;
    auto last = [&] {
        run.frame();
        return run.engine.input().lastDevice();
    };
    EXPECT_EQ(last(), D::Mouse) << "before any act, the desktop's pointer";
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    run.feed(finger);
    run.feed(echo);
    EXPECT_EQ(last(), D::Touch);
    finger.type = SDL_FINGERUP;
    run.feed(finger);
    run.key(SDLK_SPACE, true);
    EXPECT_EQ(last(), D::Keys);
    run.key(SDLK_SPACE, false);
    run.stick(0.2f);
    EXPECT_EQ(last(), D::Keys) << "a stick resting off centre";
    run.stick(0.9f);
    EXPECT_EQ(last(), D::Pad);
    run.stick(0.0f);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    run.feed(click);
    EXPECT_EQ(last(), D::Mouse);
    click.type = SDL_MOUSEBUTTONUP;
    run.feed(click);
    run.padButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(last(), D::Pad);
    run.padButton(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(last(), D::Pad) << "no act, no change";
}

// A click or tap that goes down and up between two frames still presses for one frame.
TEST(EventInput, AQuickClickBetweenTwoFramesStillPresses) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        EventRun run;
        SDL_Event down{};
        if (touch) {
            down.type = SDL_FINGERDOWN;
            down.tfinger.x = 0.5f;
            down.tfinger.y = 0.5f;
        } else {
            down.type = SDL_MOUSEBUTTONDOWN;
            down.button.button = SDL_BUTTON_LEFT;
            down.button.x = 270;
            down.button.y = 480;
        }
        SDL_Event up = down;
        up.type = touch ? SDL_FINGERUP : SDL_MOUSEBUTTONUP;
        run.feed(down);
        run.feed(up);
        run.frame();
        EXPECT_TRUE(run.engine.input().pointerPressed());
        run.frame();
        EXPECT_FALSE(run.engine.input().pointerHeld());
        EXPECT_TRUE(run.engine.input().pointerReleased());
        EXPECT_EQ(run.presses, 1);
    }
}

TEST(EventInput, ActionsTapTheBarFireTheCannonAndPause) {
    struct Device {
        const char* name;
        void (*boost)(EventRun&);
        void (*fire)(EventRun&);
    };
    const Device devices[] = {
        {"keyboard", [](EventRun& r) { r.key(SDLK_SPACE, true); },
         [](EventRun& r) { r.key(SDLK_f, true); }},
        {"gamepad", [](EventRun& r) { r.padButton(SDL_CONTROLLER_BUTTON_A, true); },
         [](EventRun& r) { r.padButton(SDL_CONTROLLER_BUTTON_X, true); }},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        EventRun run;
        game::Player& player = run.player();
        // The full power-up bar is tapped.
        player.currentGems = player.powerupGems;
        device.boost(run);
        run.frame();
        EXPECT_TRUE(player.Boosting);
        EXPECT_EQ(player.currentGems, 0);
        // Nobody steers: shields keep the run going whatever the road brings.
        player.ActiveShields = 100;
        run.frames(600);
        ASSERT_FALSE(run.game().ended);
        // The car is double tapped.
        game::DataManager::instance->playerData.Cannon = true;
        device.fire(run);
        for (int i = 0; i < 6; ++i) run.frame();
        EXPECT_GT(player.lastShot, 0.0);
    }

    EventRun run;
    // Escape, P or Start pause and resume.
    for (auto press :
         {+[](EventRun& r) { r.key(SDLK_ESCAPE, true); }, +[](EventRun& r) { r.key(SDLK_p, true); },
          +[](EventRun& r) { r.padButton(SDL_CONTROLLER_BUTTON_START, true); }}) {
        press(run);
        run.frame();
        EXPECT_EQ(run.engine.time().timeScale, 0.0f);
        EXPECT_TRUE(run.game().pauseMenu->activeSelf());
        press(run);
        run.frame();
        EXPECT_GT(run.engine.time().timeScale, 0.0f);
        EXPECT_FALSE(run.game().pauseMenu->activeSelf());
    }
}

TEST(EventInput, UnpluggingTheGamepadPausesTheRun) {
    EventRun run;
    run.stick(0.8f);
    run.frame();
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 3;
    run.feed(gone);
    EXPECT_TRUE(run.game().pauseMenu->activeSelf());
    EXPECT_NEAR(run.engine.input().stick().x, 0.8f, 1e-3f);
    run.frame();
    EXPECT_EQ(run.engine.input().stick(), glm::vec2(0.0f));
    EXPECT_FALSE(run.engine.input().pointerHeld());
}

// A panel that waits for a tap anywhere (the tutorial's) goes on with Enter, Space or A.
TEST(EventInput, TheMainActionTapsAWaitingPanel) {
    for (SDL_Keycode sym : {SDLK_RETURN, SDLK_SPACE}) {
        EventRun run;
        auto& tutorial = run.engine.find("Game")->add<game::Tutorial>();
        for (int i = 0; i < 40; ++i) run.frame();
        ASSERT_EQ(tutorial.currentStage, game::Tutorial::Stage::TAP);
        ASSERT_EQ(run.engine.time().timeScale, 0.0f);
        run.key(sym, true);
        run.frame();
        EXPECT_EQ(tutorial.currentStage, game::Tutorial::Stage::NONE);
        EXPECT_EQ(run.engine.time().timeScale, 1.0f);
        // The tap was the panel's: the bar was not tapped with it.
        EXPECT_FALSE(run.player().Boosting);
    }
}

// A gamepad plugged in during a run is opened, its buttons read by SDL's own mapping, and
// unplugging it pauses the run.
TEST(EventInput, AGamepadPluggedInDuringARunPlaysAndUnpluggingItPauses) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    EventRun run;
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    auto pump = [&run] {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) run.feed(ev);
    };
    pump();
    SDL_Joystick* stick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !stick; ++i)
        if (SDL_JoystickIsVirtual(i))
            stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    ASSERT_NE(stick, nullptr) << "the pad was not opened";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickUpdate();
    pump();
    run.frame();
    EXPECT_TRUE(run.game().pauseMenu->activeSelf());
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickUpdate();
    pump();
    run.frame();
    ASSERT_FALSE(run.game().pauseMenu->activeSelf());
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickUpdate();
    pump();
    // The frame after the pause menu closed.
    run.frame();
    EXPECT_NEAR(run.frame(), 4.5f, 0.05f);
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_TRUE(run.game().pauseMenu->activeSelf());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace

// While a field takes the typing, the keys that type give text and lose their game meanings;
// Escape and Enter keep theirs. Afterwards the keys act again and stray text is dropped.
TEST(EventInput, TypingGivesTextAndNotTheGameMeaningsOfItsKeys) {
    TempDataDir dir;
    engine::Engine e(dir.config());
    engine::EventInput events(e);
    auto key = [&](SDL_Keycode sym) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        events.handle(ev, kScreen, glm::vec2(1.0f));
    };
    auto text = [&](const char* typed) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, typed, sizeof ev.text.text);
        events.handle(ev, kScreen, glm::vec2(1.0f));
    };
    using engine::Key;
    auto has = [](const engine::KeySet& keys, Key k) {
        return keys.test(static_cast<std::size_t>(k));
    };

    e.input().setTypingText(true);
    for (SDL_Keycode sym : {SDLK_p, SDLK_f, SDLK_SPACE, SDLK_a, SDLK_RETURN}) key(sym);
    text("pf a");
    text("\xc3\xa9");
    engine::Controls c = events.take();
    EXPECT_EQ(c.text, "pf a\xc3\xa9");
    for (Key k : {Key::Pause, Key::Fire, Key::Action, Key::SteerLeft})
        EXPECT_FALSE(has(c.pressed | c.heldKeys, k)) << static_cast<int>(k);
    EXPECT_TRUE(has(c.pressed, Key::Enter));
    key(SDLK_ESCAPE);
    EXPECT_TRUE(events.take().back);
    // Backspace is an edit among the typed text, each press and repeat counted.
    text("ab");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    text("c");
    c = events.take();
    EXPECT_EQ(c.text, "ab\b\bc");
    EXPECT_FALSE(has(c.pressed, Key::Backspace));

    e.input().setTypingText(false);
    key(SDLK_p);
    text("p");
    c = events.take();
    EXPECT_TRUE(c.text.empty());
    EXPECT_TRUE(has(c.pressed, Key::Pause));
}
