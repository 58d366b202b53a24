// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/AssertRecorder.h"

using namespace engine;

namespace {

// Exercises the object tree through a live engine: transforms, lookups, handles, removal, copying,
// scene changes and, apart from the engine, seeded random numbers. Tests that need an engine build
// a World, which holds one with two empty scenes and a loop stepped by hand. Link is the main
// component under test: its handles show whether references empty on removal and are redirected on
// copying, and its frame hook records whether the target was still there. Calls to destroy and
// loadScene take effect only as the loop steps, so those tests step before they check.
class Link : public Behaviour {
    ENGINE_COMPONENT(Link)
public:
    Ref<Object> target;
    Ref<Link> peer;
    int value = 0;
    bool sawTargetThisFrame = false;
    // Sampled inside the frame, because after the step the removal has already emptied the handle.
    void frameStep() override { sawTargetThisFrame = static_cast<bool>(target); }
};

// A final component next to a family of ordinary ones: lookups by the final class go by
// identity, the others by the run-time type system.
class Marker final : public Component {
    ENGINE_COMPONENT(Marker)
};
class SpecialLink : public Link {
    ENGINE_COMPONENT(SpecialLink)
};
// A component whose component part does not start the object.
struct Tally {
    virtual ~Tally() = default;
    int count = 0;
};
// With Tally as the first base, the Link part lies at an offset. A lookup that reinterpreted the
// address instead of converting it would return a wrong pointer.
class CountedLink : public Tally, public Link {
    ENGINE_COMPONENT(CountedLink)
};

// Compares each coordinate on its own within 0.0001. Angles get no wrap-around, so 0 and 360 are
// not near.
bool near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// The loop refers to the engine, so the engine must stay declared first: it is built before the
// loop and destroyed after it.
struct World {
    Engine engine;
    HeadlessLoop loop{engine};
    World() {
        engine.registerScene(0, "A", [](Scene&) {});
        engine.registerScene(1, "B", [](Scene&) {});
        engine.loadSceneNow(0);
    }
    // Asks the engine each time, so the result is right after a scene change too; a reference kept
    // from before would not be.
    Scene& scene() { return *engine.activeScene(); }
};

TEST(Objects, TransformsComposeThroughParents) {
    World w;
    Object& parent = w.scene().create("Parent");
    Object& child = parent.createChild("Child");
    parent.setPosition({1, 2, 3});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    child.setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about Y to (2, 0, 0), then
    // moved by (1, 2, 3).
    EXPECT_TRUE(near(child.position(), {3, 2, 3}));
    EXPECT_TRUE(near(child.forward(), {1, 0, 0}));
    child.setPosition({0, 0, 0});
    EXPECT_TRUE(near(child.position(), {0, 0, 0}));
    // Re-parenting keeps the world placement unless told otherwise.
    child.setParent(nullptr);
    EXPECT_TRUE(near(child.position(), {0, 0, 0}));
    EXPECT_TRUE(near(child.eulerAngles(), {0, 90, 0}));
    // With false the local placement is kept instead: a local (0, 0, 0) now lands at the parent's
    // (1, 2, 3).
    child.setParent(&parent, false);
    EXPECT_TRUE(near(child.position(), parent.transformPoint(child.localPosition())));
}

TEST(Objects, EulerAnglesRoundTripInZxyOrder) {
    // Angles come back in the range from 0 up to 360, so 350 must not return as -10. The X angles
    // stay away from 90, where Y and Z turns can no longer be told apart.
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 45, 5), glm::vec3(0, 0, 270)}) {
        EXPECT_TRUE(near(quatToEuler(eulerToQuat(e)), e)) << e.x << " " << e.y << " " << e.z;
    }
    // Z applies first, then X, then Y.
    glm::quat q = eulerToQuat({90, 90, 0});
    // X turns (0, 0, 1) to (0, -1, 0), which Y leaves alone. With Y first the result would be (1,
    // 0, 0).
    EXPECT_TRUE(near(q * glm::vec3(0, 0, 1), {0, -1, 0}));
}

TEST(Objects, LookupsSeeActiveObjectsButChildLookupSeesInactiveOnes) {
    World w;
    Object& root = w.scene().create("Root");
    Object& a = root.createChild("A");
    Object& b = a.createChild("B");
    b.setTag("Gem");
    // B's own flag is untouched; it drops out of the engine's lookups because an ancestor is
    // inactive.
    a.setActive(false);
    EXPECT_EQ(w.engine.find("B"), nullptr);
    EXPECT_EQ(w.engine.findWithTag("Gem"), nullptr);
    EXPECT_EQ(root.find("A/B"), &b);
    EXPECT_EQ(root.find("A/C"), nullptr);
    a.setActive(true);
    EXPECT_EQ(w.engine.find("B"), &b);
    EXPECT_EQ(w.engine.findAllWithTag("Gem").size(), 1u);
}

TEST(Objects, ComponentLookupsFindExactAndDerivedTypes) {
    World w;
    Object& o = w.scene().create("Mixed");
    auto& special = o.add<SpecialLink>();
    auto& marker = o.add<Marker>();
    auto& link = o.add<Link>();
    EXPECT_EQ(o.get<Marker>(), &marker);
    // The first match in the order of adding wins, so the derived component comes before the exact
    // Link added after it.
    EXPECT_EQ(o.get<Link>(), &special);
    EXPECT_EQ(o.get<SpecialLink>(), &special);
    EXPECT_EQ(o.getAll<Link>(), (std::vector<Link*>{&special, &link}));
    EXPECT_EQ(o.getAll<Marker>(), (std::vector<Marker*>{&marker}));
    EXPECT_EQ(o.get<Behaviour>(), &special);
    EXPECT_EQ(w.scene().create("Plain").get<Marker>(), nullptr);
    // What a lookup learnt about a class holds for the next object, either way.
    Object& other = w.scene().create("Other");
    auto& plain = other.add<Link>();
    auto& counted = other.add<CountedLink>();
    EXPECT_EQ(other.get<SpecialLink>(), nullptr);
    EXPECT_EQ(other.get<CountedLink>(), &counted);
    EXPECT_EQ(o.get<CountedLink>(), nullptr);
    EXPECT_EQ(other.getAll<Link>(), (std::vector<Link*>{&plain, &counted}));
    // A copy keeps its identity.
    Object& copy = w.engine.instantiate(o);
    EXPECT_NE(copy.get<Marker>(), nullptr);
    EXPECT_NE(copy.get<Marker>(), &marker);
}

TEST(Objects, HandlesReadEmptyAfterDestruction) {
    World w;
    Object& o = w.scene().create("O");
    Link& link = o.add<Link>();
    Ref<Object> ro(o);
    Ref<Link> rl(link);
    // A handle converted to a base type must follow the same component and empty along with the
    // others.
    Ref<Behaviour> rb = rl;
    EXPECT_EQ(rb.as<Link>().get(), &link);
    // Takes effect without a step. From here on the references o and link dangle, and only the
    // handles may be used.
    w.engine.destroyImmediate(o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rl);
    EXPECT_EQ(rb.get(), nullptr);
}

TEST(Objects, RemovalWaitsForTheEndOfTheFrameOrTheDelay) {
    World w;
    Object& victim = w.scene().create("Victim");
    Object& watcher = w.scene().create("Watcher");
    Link& seen = watcher.add<Link>();
    seen.target = Ref<Object>(victim);
    w.loop.step(1, 0.02f);

    // Removed by a behaviour stepped before the watcher: the watcher still sees it.
    class Remover : public Behaviour {
        ENGINE_COMPONENT(Remover)
    public:
        Ref<Object> victim;
        void frameStep() override {
            // The handle empties once the victim is gone; without the check a later frame would
            // dereference nothing.
            if (victim) engine().destroy(*victim);
        }
    };
    Object& remover = w.scene().create("Remover");
    remover.add<Remover>().victim = Ref<Object>(victim);
    w.loop.step(1, 0.02f);  // remover starts; it steps after the watcher this frame
    EXPECT_TRUE(seen.sawTargetThisFrame);
    EXPECT_FALSE(seen.target) << "gone at the end of the frame";

    Object& later = w.scene().create("Later");
    Ref<Object> laterRef(later);
    w.engine.destroy(later, 0.1);
    // Four frames make 0.08 s, short of the 0.1 s delay; the fifth reaches it.
    w.loop.step(4, 0.02f);
    EXPECT_TRUE(laterRef);
    w.loop.step(1, 0.02f);
    EXPECT_FALSE(laterRef);
}

TEST(Objects, AComponentRemovingItselfFinishesItsCallAndGoesAtTheEndOfTheFrame) {
    World w;
    class Quitter : public Behaviour {
        ENGINE_COMPONENT(Quitter)
    public:
        int steps = 0;
        void frameStep() override {
            engine().destroy(*this);
            ++steps;  // still alive here
        }
    };
    Object& o = w.scene().create("O");
    // Held through a handle, since a plain reference would dangle after the step.
    Ref<Quitter> q(o.add<Quitter>());
    w.loop.step(1, 0.02f);
    EXPECT_FALSE(q);
    EXPECT_EQ(o.componentCount(), 0u);
}

TEST(Objects, TemplateCopiesAreNamedPlacedIndependentAndLinkedInside) {
    World w;
    Object& tmpl = w.scene().createTemplate("Car");
    Object& wheel = tmpl.createChild("Wheel");
    Link& link = tmpl.add<Link>();
    link.target = Ref<Object>(wheel);
    link.value = 7;
    Link& wheelLink = wheel.add<Link>();
    link.peer = Ref<Link>(wheelLink);
    Object& outside = w.scene().create("Outside");
    // Two handles point into the tree and this one points out of it: copying has to redirect the
    // first two and leave this one.
    wheelLink.target = Ref<Object>(outside);
    tmpl.setPosition({0, 0, 5});
    EXPECT_FALSE(tmpl.activeInHierarchy());
    EXPECT_EQ(w.engine.find("Car"), nullptr) << "templates stay out of lookups";

    Object& a = w.engine.instantiate(tmpl);
    // A given placement replaces the template's (0, 0, 5); the quaternion, w first, is no
    // rotation.
    Object& b = w.engine.instantiate(tmpl, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(a.name(), "Car(Clone)");
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_TRUE(near(a.position(), {0, 0, 5}));
    EXPECT_TRUE(near(b.position(), {1, 0, 0}));
    Link* la = a.get<Link>();
    ASSERT_NE(la, nullptr);
    EXPECT_EQ(la->target.get(), a.find("Wheel")) << "handles inside the tree point into the copy";
    EXPECT_EQ(la->peer.get(), a.find("Wheel")->get<Link>());
    EXPECT_EQ(a.find("Wheel")->get<Link>()->target.get(), &outside) << "outside handles stay";
    // A change in one copy must reach neither the template nor the other copy.
    la->value = 1;
    EXPECT_EQ(link.value, 7);
    EXPECT_EQ(b.get<Link>()->value, 7);
    EXPECT_TRUE(la->awoken());
    EXPECT_FALSE(link.awoken());
}

TEST(Objects, SurvivorsOutliveASceneChange) {
    World w;
    Object& keeper = w.scene().create("Keeper");
    Object& child = keeper.createChild("Child");
    Object& goner = w.scene().create("Goner");
    Ref<Object> keep(child), gone(goner);
    w.engine.keepAcrossScenes(child);  // keeps the whole root
    // This only asks for the load; the step below carries it out.
    w.engine.loadScene(1);
    w.loop.step(1, 0.02f);
    EXPECT_EQ(w.engine.activeScene()->index(), 1);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    // The same address shows that the survivor was carried over, not copied.
    EXPECT_EQ(w.engine.find("Keeper"), &keeper);
}

// A load of a scene nobody registered is a programmer error: tests hear of it, the shipped
// game logs it, and in both the scene and any load already asked for stay as they were.
TEST(Objects, ALoadOfAnUnregisteredSceneIsReportedAndChangesNothing) {
    World w;
    Ref<Object> kept(w.scene().create("Kept"));
    const std::string unknown = "scene 7 is not registered; load ignored";
    {
        // While the recorder is in scope, a failed assertion is collected here; after the block
        // the same mistake goes to the log.
        AssertRecorder heard;
        w.engine.loadScene(7);
        EXPECT_FALSE(w.engine.isLoading());
        w.engine.loadScene(1);
        // Comes while the load of scene 1 is still waiting, to show that a refused load does not
        // cancel it.
        w.engine.loadSceneNow(7);
        EXPECT_EQ(heard.messages, (std::vector<std::string>{unknown, unknown}));
        EXPECT_EQ(w.engine.activeScene()->index(), 0);
        EXPECT_TRUE(kept);
        EXPECT_TRUE(w.engine.isLoading()) << "the load asked for before still goes ahead";
        w.loop.step(1, 0.02f);
        EXPECT_EQ(w.engine.activeScene()->index(), 1);
    }
    std::vector<std::string> warnings;
    Log::setSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    w.engine.loadSceneNow(7);
    // The sink refers to the local list, so it must be removed before the test returns.
    Log::setSink({});
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find(unknown), std::string::npos);
    EXPECT_EQ(w.engine.activeScene()->index(), 1);
    EXPECT_FALSE(w.engine.isLoading());
}

TEST(Objects, SeededRandomRepeatsAndStaysInRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    int lowSeen = 0, highSeen = 0;
    for (int i = 0; i < 2000; ++i) {
        int va = a.range(0, 3);
        EXPECT_EQ(va, b.range(0, 3));
        // The |= does not short-circuit, so c draws on every pass.
        differs |= va != c.range(0, 3);
        ASSERT_GE(va, 0);
        ASSERT_LE(va, 3);
        lowSeen += va == 0;
        highSeen += va == 3;
        float f = a.range(-4.5f, 4.5f);
        EXPECT_EQ(f, b.range(-4.5f, 4.5f));
        // The value is thrown away; the draw keeps c at the same place in its sequence as a and b.
        c.range(-4.5f, 4.5f);
        ASSERT_GE(f, -4.5f);
        ASSERT_LE(f, 4.5f);
    }
    EXPECT_TRUE(differs);
    // Four equally likely values give about 500 hits each in 2000 draws, so 400 leaves room for
    // chance yet fails if an end is left out.
    EXPECT_GT(lowSeen, 400);
    EXPECT_GT(highSeen, 400) << "both ends are included";
}

}  // namespace
