// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "music/AudioManager.h"
#include "music/ImageBeat.h"
#include "music/ParamCube.h"
#include "platform/TempDataDir.h"
#include "scenes/SceneCatalog.h"

namespace {

// The game scene shows the music: a ring of sixteen bars around the car that follows it
// and moves with the bands, and the now-playing cover swelling on the accents.
TEST(BeatVisuals, TheGameSceneRingsTheCarWithBarsAndPulsesTheCover) {
    TempDataDir dir;
    engine::Engine engine(dir.config());
    game::registerScenes(engine);
    engine.loadSceneNow(2);
    engine::HeadlessLoop loop(engine);
    loop.step(240, 1.0f / 60.0f);

    engine::Object* ring = engine.find("AudioVis");
    engine::Object* car = engine.findWithTag("Player");
    ASSERT_TRUE(ring && car);
    ASSERT_EQ(ring->childCount(), 16u);
    EXPECT_NEAR(ring->position().x, car->position().x, 0.5f);
    EXPECT_NEAR(ring->position().z, car->position().z, 0.5f);
    float tallest = 0.0f;
    for (std::size_t i = 0; i < ring->childCount(); ++i) {
        const engine::Object& bar = ring->child(i);
        const glm::vec3 offset = bar.position() - ring->position();
        // Beyond the road's edges beside the car, standing on the ground.
        EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), 12.5f, 0.05f) << i;
        EXPECT_NEAR(bar.position().y, 0.0f, 1e-4f) << i;
        tallest = std::max(tallest, bar.localScale().y);
    }
    // The music plays, so the bars stand up.
    EXPECT_GT(tallest, 1.0f);

    auto* audio = game::AudioManager::instance.get();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio->imageBeat);
    engine::Object* cover = engine.find("AudioTexture");
    ASSERT_TRUE(cover);
    EXPECT_EQ(&audio->imageBeat->object(), cover);
    // An accent of 3.5 asks for 1.26: the cover swells and comes back.
    audio->imageBeat->Beat(3.5f * 0.36f);
    float widest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        loop.step(1, 1.0f / 60.0f);
        widest = std::max(widest, cover->localScale().x);
    }
    EXPECT_GT(widest, 1.15f);
    EXPECT_NEAR(cover->localScale().x, 1.0f, 0.1f);
}

}  // namespace
