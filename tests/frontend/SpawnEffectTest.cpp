// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/SpawnEffect.h"

using namespace engine;
using game::SpawnEffect;

namespace {

struct Dissolve {
    Engine engine;
    HeadlessLoop loop{engine};
    std::shared_ptr<Material> shared = Material::make(Material::Shading::Lit, glm::vec4(1.0f));
    MeshRenderer* renderer = nullptr;

    Dissolve() {
        Object& original = engine.persistentScene().createTemplate("Car");
        original.add<MeshRenderer>(std::make_shared<Mesh>(), shared);
        auto& effect = original.add<SpawnEffect>();
        effect.spawnEffectTime = 0.45f;
        // Ends short of whole, so the last value is the curve's own.
        effect.fadeIn = Curve({{0.0f, 0.1f}, {1.0f, 0.8f}});
        engine.registerScene(0, "Road", [](Scene&) {});
        engine.loadSceneNow(0);
        renderer = engine.instantiate(original, nullptr).get<MeshRenderer>();
    }
    SpawnEffect* effect() const { return renderer->object().get<SpawnEffect>(); }
    float cutoff() const { return renderer->sharedMaterial()->getFloat("_cutoff", -1.0f); }
};

// A copy starts at the curve's start, rises with the timer, ends at the curve's value for 1
// one frame after the timer reaches its time, and then goes; the shared material is never
// touched.
TEST(SpawnEffect, DissolvesAlongTheCurveAndStopsOneFrameAfterItsTime) {
    Dissolve d;
    EXPECT_NEAR(d.cutoff(), 0.1f, 1e-6f) << "not drawn whole before its first step";
    d.loop.step(1, 0.1f);
    EXPECT_NEAR(d.cutoff(), 0.1f + 0.7f * (0.1f / 0.45f), 1e-5f);
    d.loop.step(3, 0.1f);
    EXPECT_NEAR(d.effect()->timer, 0.4f, 1e-5f);
    d.loop.step(1, 0.1f);
    ASSERT_NE(d.effect(), nullptr) << "the frame that reaches the time still updates";
    EXPECT_NEAR(d.cutoff(), 0.8f, 1e-5f);
    d.loop.step(1, 0.1f);
    EXPECT_EQ(d.effect(), nullptr) << "the next frame removes it";
    EXPECT_NEAR(d.cutoff(), 0.8f, 1e-5f);
    EXPECT_FALSE(d.shared->hasFloat("_cutoff"));
    EXPECT_TRUE(d.renderer->hasOwnMaterial());
}

}  // namespace
