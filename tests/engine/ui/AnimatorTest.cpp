// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "UiWorld.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// Receives animation events by name.
class Events : public Behaviour {
    ENGINE_COMPONENT(Events)
public:
    // The string registered here is what clip events look up, so it has to match the name given to
    // event() in popClip and in the AnimationPlayer test.
    Events() { method("PlayStarSound", &Events::PlayStarSound); }
    int calls = 0;
    void PlayStarSound() { ++calls; }
};

// A pop-in over 0.5 s: scale 0 to 1, alpha 0 to 1, fill to 0.8, a child switched on, and an
// event at 0.3 s.
std::shared_ptr<AnimationClip> popClip() {
    // Tracks given no path act on the object that holds the animator, while "Bar" and "Badge" are
    // paths to its children and must match the names used in buildPanel.
    auto clip = std::make_shared<AnimationClip>("Pop");
    // The z scale stays 1 at both ends. Both this track and alpha are expected to run evenly, so
    // 0.2 s into the 0.5 s pop each has reached 0.2 / 0.5 = 0.4.
    clip->scale(0.0f, {0, 0, 1}).scale(0.5f, {1, 1, 1}, Ease::Linear);
    clip->alpha(0.0f, 0.0f).alpha(0.5f, 1.0f);
    clip->position(0.0f, {0, -200, 0}).position(0.5f, {0, 0, 0}, Ease::Out);
    // A number track names the property it drives by string and carries its value in a vec4, here
    // 0 rising to 0.8.
    clip->key("Bar", AnimationClip::Property::Number, 0.0f, glm::vec4(0.0f), Ease::Linear,
              "fillAmount");
    clip->key("Bar", AnimationClip::Property::Number, 0.5f, glm::vec4(0.8f), Ease::Linear,
              "fillAmount");
    // The switch at 0.25 s falls between two 0.1 s steps, so a test sees the badge off at 0.2 s
    // and on at 0.3 s without depending on rounding.
    clip->active(0.0f, false, "Badge").active(0.25f, true, "Badge");
    clip->event(0.3f, "PlayStarSound");
    return clip;
}

// Builds three states with one conditional way out of "Pop". Tests reach the pop through play(),
// since no transition leads there from "Idle".
std::shared_ptr<AnimatorController> starController() {
    auto idle = std::make_shared<AnimationClip>("Idle");
    idle->scale(0.0f, {1, 1, 1});
    auto star2 = std::make_shared<AnimationClip>("Star2");
    star2->rotation(0.0f, {0, 0, 0}).rotation(0.2f, {0, 0, 90});
    auto c = std::make_shared<AnimatorController>();
    // The animator begins in the first state added, so "Idle" has to stay in front; a test reads
    // it before any play() call.
    c->addState("Idle", idle).addState("Pop", popClip()).addState("Star 2", star2);
    // The flag and the state share a name but are separate things: the transition below goes to
    // the state "Star 2" when the flag "Star 2" is true.
    c->addFlag("Star 2");
    // After the pop, the flag decides whether the second star follows.
    c->addTransition("Pop", "Star 2", {{"Star 2", true}}, true);
    return c;
}

// Gives the panel all that popClip addresses: a CanvasGroup for alpha, Events for the named event,
// and the children "Bar" and "Badge".
void buildPanel(Object& canvas) {
    Object& panel = element(canvas, "Panel", {0.5f, 0.5f}, {600, 400});
    panel.add<UiImage>();
    panel.add<CanvasGroup>();
    panel.add<Events>();
    element(panel, "Bar", {0.5f, 0.5f}, {400, 40})
        .add<UiImage>()
        .setFill(UiImage::FillMethod::Horizontal);
    element(panel, "Badge", {1, 1}, {60, 60});
    panel.add<Animator>(starController());
}

}  // namespace

TEST(Animator, ClipReachesItsKeyedValuesAndFiresItsEventOnce) {
    UiWorld w(buildPanel);
    Object& panel = w.find("Panel");
    auto& animator = *panel.get<Animator>();
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.play("Pop");
    w.loop.step(1, 0.1f);  // the first update shows time 0
    EXPECT_FLOAT_EQ(panel.localScale().x, 0.0f);
    EXPECT_FALSE(panel.find("Badge")->activeSelf());
    // Two more steps bring the clip to 0.2 s, where scale and alpha are 0.4. The badge's key at
    // 0.25 s and the event at 0.3 s still lie ahead.
    w.loop.step(2, 0.1f);  // 0.2 s
    EXPECT_NEAR(panel.localScale().x, 0.4f, 1e-4f);
    EXPECT_NEAR(panel.get<CanvasGroup>()->alpha(), 0.4f, 1e-4f);
    EXPECT_FALSE(panel.find("Badge")->activeSelf());
    EXPECT_EQ(panel.get<Events>()->calls, 0);
    // This runs on to 1.2 s, more than twice the clip's length. A clip that started over would
    // fire its event again and miss the end values checked below.
    w.loop.step(10, 0.1f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel.get<CanvasGroup>()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(panel.localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(panel.find("Bar")->get<UiImage>()->fillAmount(), 0.8f);
    EXPECT_TRUE(panel.find("Badge")->activeSelf());
    EXPECT_EQ(panel.get<Events>()->calls, 1);
    EXPECT_EQ(animator.currentState(), "Pop") << "without the flag the pop holds its end";
}

TEST(Animator, ReplayingAStateRestartsIt) {
    UiWorld w(buildPanel);
    Object& panel = w.find("Panel");
    auto& animator = *panel.get<Animator>();
    animator.play("Pop");
    // The first step shows time 0, so five steps reach 0.4 s: past the event at 0.3 s but short of
    // the end at 0.5 s. The replay below therefore interrupts a state that is still running.
    w.loop.step(5, 0.1f);
    EXPECT_EQ(panel.get<Events>()->calls, 1);
    // "Pop" is already the current state, so play() has to rewind it and rearm its event rather
    // than treat the call as nothing to do.
    animator.play("Pop");
    w.loop.step(1, 0.1f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 0.0f);
    w.loop.step(6, 0.1f);
    EXPECT_EQ(panel.get<Events>()->calls, 2) << "the event fires again on the replay";
}

TEST(Animator, FlagsMoveBetweenStates) {
    UiWorld w(buildPanel);
    Object& panel = w.find("Panel");
    auto& animator = *panel.get<Animator>();
    // The flag is set before the pop starts and has to keep its value until the transition tests
    // it.
    animator.setBool("Star 2", true);
    animator.play("Pop");
    // Seven steps reach 0.6 s, just beyond the pop's 0.5 s, so the transition has been taken.
    w.loop.step(7, 0.1f);
    EXPECT_EQ(animator.currentState(), "Star 2");
    // Five more steps cover the 0.2 s turn of the second star with time to spare, and the last
    // key's 90 degrees holds afterwards.
    w.loop.step(5, 0.1f);
    EXPECT_NEAR(panel.localEulerAngles().z, 90.0f, 1e-3f);
}

TEST(Animator, SwitchedOffItFreezesAndItCanRunOnRealTime) {
    UiWorld w(buildPanel);
    Object& panel = w.find("Panel");
    auto& animator = *panel.get<Animator>();
    animator.play("Pop");
    // Stopping at 0.2 s leaves the scale part-way, at about 0.4, so both further movement and a
    // jump to either end would show up as a difference.
    w.loop.step(3, 0.1f);
    animator.setEnabled(false);
    const float frozen = panel.localScale().x;
    w.loop.step(5, 0.1f);
    EXPECT_FLOAT_EQ(panel.localScale().x, frozen);

    // A paused game (time scale 0) stops game-time animation but not real-time animation.
    animator.setEnabled(true);
    // Playing again rewinds the clip, so the paused steps below should keep showing its first key,
    // a scale of 0.
    animator.play("Pop");
    w.engine.time().timeScale = 0.0f;
    w.loop.step(5, 0.1f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 0.0f);
    // The clock is changed in mid-play without another play() call, and the time scale is still 0,
    // so what moves the clip from here on is real time.
    animator.setUnscaledTime(true);
    w.loop.step(10, 0.1f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
}

TEST(Animator, MovesSceneObjects) {
    Engine engine;
    engine.registerScene(0, "Scene", [](Scene& s) {
        Object& camera = s.create("Camera");
        auto clip = std::make_shared<AnimationClip>("Camera Death Animation");
        clip->position(0.0f, {0, 3, -8}).position(1.0f, {2, 6, -10}, Ease::InOut);
        clip->rotation(0.0f, {10, 0, 0}).rotation(1.0f, {30, 0, 20});
        auto controller = std::make_shared<AnimatorController>();
        // The starting state is an empty clip. It has no tracks, so it writes nothing to the
        // camera before the death animation is asked for.
        controller->addState("Still", std::make_shared<AnimationClip>("Still"));
        controller->addState("Camera Death Animation", clip);
        // The animator is off when the scene loads, as the test switches it on itself later.
        camera.add<Animator>(controller).setEnabled(false);
    });
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    loop.step(2);
    Object& camera = *engine.find("Camera");
    // The camera is still at the origin and not at the clip's first key {0, 3, -8}, so neither the
    // disabled animator nor its controller has moved it.
    EXPECT_EQ(camera.localPosition(), glm::vec3(0.0f));
    auto& animator = *camera.get<Animator>();
    animator.setEnabled(true);
    animator.play("Camera Death Animation");
    // Forty steps of 0.05 s last nearly twice the 1 s clip, so the checks see the values held
    // after its end.
    loop.step(40, 0.05f);
    EXPECT_NEAR(glm::distance(camera.localPosition(), glm::vec3(2, 6, -10)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera.localEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_NEAR(camera.localEulerAngles().z, 20.0f, 1e-3f);
}

TEST(AnimationPlayer, PlaysANamedAnimationOnceAndHoldsItsEnd) {
    UiWorld w([](Object& canvas) {
        Object& tutorial = element(canvas, "Tutorial", {0.5f, 0.5f}, {800, 800});
        tutorial.add<Events>();
        element(tutorial, "Information1", {0.5f, 0.5f}, {600, 300});
        auto& player = tutorial.add<AnimationPlayer>();
        auto clip = std::make_shared<AnimationClip>("Information1 Animation");
        // OutBack stands on the key where the movement starts, and the overshoot checked below
        // relies on it shaping the way to the next key. The event shares its time with the last
        // key, so it must still fire on the step that finishes the clip.
        clip->scale(0.0f, {0.6f, 0.6f, 1}, Ease::OutBack, "Information1")
            .scale(0.4f, {1, 1, 1}, Ease::Linear, "Information1")
            .event(0.4f, "PlayStarSound");
        player.add(clip);
        player.setUnscaledTime(true);
    });
    Object& tutorial = w.find("Tutorial");
    auto& player = *tutorial.get<AnimationPlayer>();
    // An unknown name is answered with false instead of a failure, so a caller can tell that
    // nothing was started.
    EXPECT_FALSE(player.play("Missing"));
    // Game time is stopped before playing, so progress in this test comes from the player's
    // unscaled clock.
    w.engine.time().timeScale = 0.0f;
    ASSERT_TRUE(player.play("Information1 Animation"));
    // Three steps reach 0.2 s, half-way through the clip. The scale is 0.6 + 0.4 * f for an eased
    // fraction f, so it exceeds 1 just when f does.
    w.loop.step(3, 0.1f);
    // The pop overshoots on its way up.
    EXPECT_GT(tutorial.find("Information1")->localScale().x, 1.0f);
    w.loop.step(10, 0.1f);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FLOAT_EQ(tutorial.find("Information1")->localScale().x, 1.0f);
    EXPECT_EQ(tutorial.get<Events>()->calls, 1);
}

// A clip that only hides its object at the end leaves it shown until then: an active-flag
// track changes nothing before its first key.
TEST(AnimationPlayer, AnActiveKeyTakesEffectAtItsTimeOnly) {
    UiWorld w([](Object& canvas) {
        Object& banner = element(canvas, "Banner", {0.5f, 0.5f}, {600, 200});
        banner.add<CanvasGroup>();
        auto clip = std::make_shared<AnimationClip>("Show");
        // The alpha holds 1 until 2 s and fades out by 3 s, and the same moment brings the single
        // active key. Applying that key's value early would hide the banner at the start.
        clip->alpha(0.0f, 1.0f).alpha(2.0f, 1.0f).alpha(3.0f, 0.0f).active(3.0f, false);
        auto& player = banner.add<AnimationPlayer>();
        player.add(clip);
        player.setPlayOnEnable("Show");
        // The banner starts switched off, so setActive(true) in the test is what triggers the
        // play-on-enable clip.
        banner.setActive(false);
    });
    Object& banner = w.find("Banner");
    banner.setActive(true);
    // The first frame shows the clip's start, each further one is 0.1 s on: 0.2, 1.5, 2.9 s.
    for (int frames : {3, 13, 14}) {
        w.loop.step(frames, 0.1f);
        EXPECT_TRUE(banner.activeSelf());
    }
    // Two steps take the clip to 3.1 s. One would aim at exactly 3 s, where the rounding of thirty
    // added 0.1 s steps could leave it just short of the key.
    w.loop.step(2, 0.1f);
    EXPECT_FALSE(banner.activeSelf()) << "hidden at 3 s";
}

namespace {

// Removes its own object from inside an animation event.
class Vanisher : public Behaviour {
    ENGINE_COMPONENT(Vanisher)
public:
    Vanisher() { method("Vanish", &Vanisher::Vanish); }
    // This destroys the object that owns this behaviour while its own method is running, so
    // nothing here may touch a member after the call.
    void Vanish() { engine().destroyImmediate(object()); }
};

}  // namespace

TEST(Animator, AnEventMayRemoveTheAnimatedObject) {
    UiWorld w([](Object& canvas) {
        Object& banner = element(canvas, "Banner", {0.5f, 0.5f}, {600, 200});
        banner.add<Vanisher>();
        auto clip = std::make_shared<AnimationClip>("Out");
        // Two events share one time on purpose: the first removes the object, and the second must
        // then not be sent to it. The later scale key leaves the clip with work to do after the
        // removal.
        clip->event(0.1f, "Vanish").event(0.1f, "Vanish").scale(0.2f, {0, 0, 1});
        auto controller = std::make_shared<AnimatorController>();
        controller->addState("Out", clip);
        // "Out" is the only state and so the starting one; it plays without a play() call.
        banner.add<Animator>(controller);
    });
    w.loop.step(10, 0.1f);
    EXPECT_EQ(w.engine.find("Canvas")->find("Banner"), nullptr);
}
