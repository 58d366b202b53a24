// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "frontend/randomParticleRotation.h"

using namespace engine;

namespace {

// Copies of one effect start turned differently about the chosen axes only, and the
// game's seeded random stream is left exactly as it was: a look never changes a run.
TEST(randomParticleRotation, CopiesStartTurnedApartWithoutTouchingTheGameStream) {
    Engine engine;
    engine.random().setSeed(7);
    Random reference(7);
    Object& original = engine.persistentScene().createTemplate("Explosion");
    original.add<game::randomParticleRotation>().y = true;
    engine.registerScene(0, "Road", [](Scene&) {});
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    std::set<int> headings;
    for (int i = 0; i < 12; ++i) {
        Object& copy =
            engine.instantiate(original, glm::vec3(0.0f, 0.0f, 10.0f * i), glm::quat(1, 0, 0, 0));
        const glm::vec3 e = copy.localEulerAngles();
        EXPECT_NEAR(std::remainder(e.x, 360.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(std::remainder(e.z, 360.0f), 0.0f, 1e-3f);
        headings.insert(static_cast<int>(e.y));
        loop.step(1);
    }
    EXPECT_GE(headings.size(), 10u);
    EXPECT_EQ(engine.random().next(), reference.next());
}

}  // namespace
