// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// Counts what reaches it: clicks bound by name, and the pointer as the game sees it.
class Counter : public Behaviour {
    ENGINE_COMPONENT(Counter)
public:
    // The name makes Count reachable through bind(), which finds its target method by string.
    Counter() { method("Count", &Counter::Count); }
    int count = 0;
    int pressesSeen = 0;
    void Count() { ++count; }
    void frameStep() override {
        // Input is polled here directly and not received from a control, so the count includes
        // presses that a button or backdrop has taken.
        if (input().pointerPressed()) ++pressesSeen;
    }
};

// The position is an offset from the parent's centre. At {0, 0} a default button covers x 390 to
// 690 and y 900 to 1020 on screen, with kCentre in its middle.
Button& addButton(Object& parent, const std::string& name, glm::vec2 pos,
                  glm::vec2 size = {300, 120}) {
    Object& o = element(parent, name, {0.5f, 0.5f}, size, pos);
    o.add<UiImage>();
    return o.add<Button>();
}

// Centre of the screen at the reference size, in pixels.
constexpr glm::vec2 kCentre{540, 960};

}  // namespace

TEST(Button, OneClickPerPressAndReleaseOverIt) {
    int clicks = 0;
    UiWorld w([&](Object& canvas) {
        addButton(canvas, "Play", {0, 0}).onClick().addListener([&] { ++clicks; });
    });
    w.loop.hold(kCentre);
    w.loop.step(5);
    EXPECT_EQ(clicks, 0) << "a click waits for the release";
    EXPECT_TRUE(w.find("Play").get<Button>()->pressed());
    w.loop.release();
    w.loop.step(5);
    EXPECT_EQ(clicks, 1);
    w.tap(kCentre);
    EXPECT_EQ(clicks, 2);

    // Released away from the button, or pressed elsewhere and released over it: no click.
    w.loop.hold(kCentre);
    w.loop.step(1);
    // The pointer slides off the button while held, so the press began on it but the release lands
    // elsewhere.
    w.loop.hold({100, 100});
    w.loop.step(1);
    w.loop.release();
    w.loop.step(1);
    // Now the other way round: the press begins on empty screen and is dragged onto the button
    // before the release.
    w.loop.hold({100, 100});
    w.loop.step(1);
    w.loop.hold(kCentre);
    w.loop.step(1);
    w.loop.release();
    w.loop.step(1);
    EXPECT_EQ(clicks, 2);
}

TEST(Button, RemovingRunTimeHandlersKeepsSceneBoundOnes) {
    Ref<Counter> counter;
    int runtime = 0;
    UiWorld w([&](Object& canvas) {
        counter = Ref<Counter>(canvas.add<Counter>());
        // bind() keeps a target and a method name, while addListener() keeps a callable; the two
        // kinds are held and counted apart.
        addButton(canvas, "Confirm", {0, 0}).onClick().bind(counter, "Count");
    });
    Button& confirm = *w.find("Confirm").get<Button>();
    confirm.onClick().addListener([&] { ++runtime; });
    w.tap(kCentre);
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(runtime, 1);

    confirm.onClick().removeAllListeners();
    EXPECT_EQ(confirm.onClick().boundCount(), 1u);
    EXPECT_EQ(confirm.onClick().listenerCount(), 0u);
    // Adding 10 makes the total tell which handlers ran: 1 + 10 = 11, whereas a surviving old
    // handler would make it 12.
    confirm.onClick().addListener([&] { runtime += 10; });
    w.tap(kCentre);
    EXPECT_EQ(counter->count, 2) << "the scene-bound handler stays";
    EXPECT_EQ(runtime, 11) << "only the new run-time handler runs";
}

TEST(Button, SceneBoundTargetFollowsATemplateCopy) {
    UiWorld w([](Object& canvas) {
        Object& tmpl = canvas.scene()->createTemplate("Tile");
        tmpl.add<RectTransform>().place({0.5f, 0.5f}, {300, 120});
        tmpl.add<UiImage>();
        auto& counter = tmpl.add<Counter>();
        // The binding points at the template's own Counter. Making a copy has to redirect it to
        // the copy's Counter, or the click would be counted on the template.
        tmpl.add<Button>().onClick().bind(Ref<Counter>(counter), "Count");
        canvas.engine()->instantiate(tmpl, &canvas);
    });
    w.tap(kCentre);
    Object& copy = w.find("Tile(Clone)");
    EXPECT_EQ(copy.get<Counter>()->count, 1);
}

TEST(Button, ThePressGoesToTheTopMostElementAndStillReachesTheGame) {
    int below = 0, above = 0;
    Ref<Counter> game;
    UiWorld w([&](Object& canvas) {
        game = Ref<Counter>(canvas.add<Counter>());
        // Siblings created later lie on top, so the order of these calls decides which button wins
        // where they overlap.
        addButton(canvas, "Below", {0, 0}).onClick().addListener([&] { ++below; });
        addButton(canvas, "Above", {100, 0}).onClick().addListener([&] { ++above; });
        // The button's centre is at y 960 - 860 = 100, well inside the backdrop, which covers y 0
        // to 400.
        addButton(canvas, "Covered", {0, -860}).onClick().addListener([&] { ++below; });
        // A dialog backdrop over the lower part of the screen swallows presses beneath it.
        element(canvas, "Backdrop", {0.5f, 0}, {1080, 400}).add<UiImage>();
    });
    // x 600 lies in both buttons, as "Below" covers 390 to 690 and "Above" 490 to 790.
    w.tap(kCentre + glm::vec2(60, 0));  // where both buttons overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // x 420 is left of where "Above" begins.
    w.tap(kCentre + glm::vec2(-120, 0));  // only the lower one
    EXPECT_EQ(below, 1);
    w.tap({540, 100});  // the covered button
    EXPECT_EQ(below, 1);
    EXPECT_EQ(game->pressesSeen, 3) << "the game sees every press, on a control or not";
}

TEST(Button, SwitchedOffButtonsAndGroupsTakeNoClicks) {
    int clicks = 0;
    UiWorld w([&](Object& canvas) {
        Object& panel = canvas.createChild("Panel");
        panel.add<RectTransform>().stretch();
        panel.add<CanvasGroup>();
        addButton(panel, "Play", {0, 0}).onClick().addListener([&] { ++clicks; });
    });
    Button& play = *w.find("Panel/Play").get<Button>();
    // Three switches are tried one at a time: the button's own flag, its group's flag, and the
    // panel's active state. Each is put back before the next, so a blocked click has a single
    // cause.
    play.setInteractable(false);
    w.tap(kCentre);
    play.setInteractable(true);
    w.find("Panel").get<CanvasGroup>()->setInteractable(false);
    w.tap(kCentre);
    w.find("Panel").get<CanvasGroup>()->setInteractable(true);
    w.find("Panel").setActive(false);
    w.tap(kCentre);
    EXPECT_EQ(clicks, 0);
    w.find("Panel").setActive(true);
    // With everything back on, the same tap counts, which shows that the earlier taps did aim at
    // the button.
    w.tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST(Button, PressedLookDarkensAndShrinksThenRecovers) {
    UiWorld w([](Object& canvas) { addButton(canvas, "Play", {0, 0}); });
    Object& play = w.find("Play");
    w.loop.hold(kCentre);
    // The look changes over several frames, so it is given twenty to get past the limits below;
    // the width has to drop under 300 * 0.97 = 291.
    w.loop.step(20);
    EXPECT_LT(play.get<UiImage>()->stateTint().r, 0.9f);
    EXPECT_LT(w.bounds("Play").z, 300.0f * 0.97f);
    w.loop.release();
    w.loop.step(60);
    EXPECT_NEAR(play.get<UiImage>()->stateTint().r, 1.0f, 1e-3f);
    EXPECT_NEAR(w.bounds("Play").z, 300.0f, 0.1f);
}

TEST(Button, AHigherCanvasDrawsLaterAndTakesThePressFirst) {
    int front = 0, back = 0;
    UiWorld w([&](Object& canvas) {
        // "Front" is created first and would lie underneath by creation order alone, so the sort
        // order has to decide.
        canvas.get<Canvas>()->setSortOrder(5);
        addButton(canvas, "Front", {0, 0}).onClick().addListener([&] { ++front; });
        Object& other = canvas.scene()->create("Background Canvas");
        other.add<Canvas>();
        addButton(other, "Back", {0, 0}).onClick().addListener([&] { ++back; });
    });
    w.tap(kCentre);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    const auto& layouts = w.ui().layouts();
    ASSERT_EQ(layouts.size(), 2u);
    // Layouts are kept in drawing order, so the last one is the top canvas, and its first node is
    // the canvas object itself.
    EXPECT_EQ(layouts.back().nodes().front().object->name(), "Canvas");
}

TEST(Button, AClickMayRemoveItsOwnPanelAtOnce) {
    UiWorld w([](Object& canvas) {
        Object& panel = canvas.createChild("Dialog");
        panel.add<RectTransform>().stretch();
        Engine& engine = *canvas.engine();
        // The handler holds a weak handle, not a plain reference, so it can ask whether the dialog
        // still exists before destroying it.
        Ref<Object> dialog(panel);
        addButton(panel, "Close", {0, 0}).onClick().addListener([&engine, dialog] {
            // The panel owns the button whose handler is running, so this call removes both, and
            // nothing may follow it in the handler.
            if (Object* d = dialog.get()) engine.destroyImmediate(*d);
        });
        // The fillers make the removal take many laid-out elements with it, not just the clicked
        // one. They sit 600 units above the centre, out of the tap's way.
        for (int i = 0; i < 20; ++i) addButton(panel, "Filler" + std::to_string(i), {0, 600});
    });
    w.tap(kCentre);
    EXPECT_EQ(w.engine.find("Canvas")->find("Dialog"), nullptr);
    // Further frames have to run without the elements that the last layout still listed when the
    // click came.
    w.loop.step(5);
}
