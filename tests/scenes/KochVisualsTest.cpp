// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "content/ContentLibrary.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "music/AudioManager.h"
#include "music/KochGenerator.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Spawner.h"
#include "scenes/RunPictures.h"
#include "scenes/SceneCatalog.h"
#include "support/Pictures.h"

namespace {

std::vector<game::KochGenerator*> visualisers(const engine::Engine& engine) {
    return engine.findAll<game::KochGenerator>();
}

// The limit itself is excluded: 0.3 gives no visualiser and 0.31 gives one.
TEST(KochVisuals, TheLevelStartCreatesOneVisualiserOnlyAboveQuality03) {
    struct Case {
        float quality;
        std::size_t expected;
    };
    for (const Case& c : {Case{0.2f, 0}, Case{0.3f, 0}, Case{0.31f, 1}, Case{1.0f, 1}}) {
        // Each case gets its own directory and engine, so no setting or object carries over from
        // the case before.
        TempDataDir dir;
        engine::Engine engine(dir.config());
        engine.settings().setFloat("Quality", c.quality);
        game::registerScenes(engine);
        engine.loadSceneNow(2);
        engine::HeadlessLoop loop(engine);
        loop.step(3, 1.0f / 60.0f);
        EXPECT_EQ(visualisers(engine).size(), c.expected) << c.quality;
    }
}

TEST(KochVisuals, EveryTemplateBuildsItsWholeOutlineWithinTheBudget) {
    TempDataDir dir;
    engine::Engine engine(dir.config());
    game::registerScenes(engine);
    engine.loadSceneNow(2);
    engine::HeadlessLoop loop(engine);
    loop.step(1, 1.0f / 60.0f);
    const auto& kochs = game::Game::instance->Kochs;
    ASSERT_GE(kochs.size(), 3u);
    // Capturing starts after the scene has loaded and stepped, so only warnings from building the
    // copies below count.
    LogCapture log;
    // Distinct starting shapes. A set drops repeats, so its size tells how varied the templates
    // are.
    std::set<int> initiators;
    for (const auto& t : kochs) {
        ASSERT_TRUE(t);
        engine::Object& copy = engine.instantiate(*t, t->position(), t->rotation());
        auto* koch = copy.get<game::KochGenerator>();
        ASSERT_NE(koch, nullptr) << t->name();
        initiators.insert(static_cast<int>(koch->initiator));
        EXPECT_EQ(koch->generationCount, static_cast<int>(koch->startGen.size())) << t->name();
        EXPECT_GE(koch->generationCount, 1) << t->name();
        // The curve's points replace the corner points when curves are on, so the budget is
        // checked against the list in use.
        const auto& shown = koch->useBezierCurves ? koch->bezierPosition : koch->targetPosition;
        EXPECT_LE(shown.size(), static_cast<std::size_t>(game::KochGenerator::kPointBudget));
        // A copy of a live one builds the same outline.
        engine::Object& again = engine.instantiate(copy);
        EXPECT_EQ(again.get<game::KochGenerator>()->targetPosition, koch->targetPosition);
        EXPECT_EQ(again.get<game::KochGenerator>()->generationCount, koch->generationCount);
        // Beyond the traffic's spawn, so every car passes in front of it.
        EXPECT_GT(copy.position().z, 170.0f) << t->name();
    }
    EXPECT_GE(initiators.size(), 3u);
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

using scene_test::brightness;

// Parked traffic ahead, standing in for the spawner's waves, so a picture shows the
// outline behind it.
void parkTraffic(engine::Engine& engine) {
    // The three vehicles stand left, right and in the middle at 26, 60 and 120 units. That is
    // nearer than the 170 that the templates must exceed, so they overlap the outline from the
    // front.
    const game::ContentLibrary library;
    auto lights = std::make_shared<engine::Material>(engine::Material::Shading::Unlit);
    // With a black base colour the lamps get their light from the emission alone. One material
    // serves all three vehicles.
    lights->setColor("_BaseColor", glm::vec4(0, 0, 0, 1));
    lights->setColor("_EmissionColor", glm::vec4(2.6f, 2.6f, 2.6f, 1));
    const std::pair<game::CarModels::Kind, glm::vec3> cars[] = {
        {game::CarModels::Kind::Taxi, {-3.0f, 0, 26.0f}},
        {game::CarModels::Kind::Bus, {3.0f, 0, 60.0f}},
        {game::CarModels::Kind::Truck, {0.0f, 0, 120.0f}}};
    for (const auto& [kind, at] : cars) {
        const auto& m = library.car(kind);
        engine::Object& o = engine.activeScene()->create("Traffic");
        o.add<engine::MeshRenderer>(
            m.body, engine::Material::make(engine::Material::Shading::Lit, m.paint));
        o.createChild("Lights").add<engine::MeshRenderer>(m.lights, lights);
        // Moving the parent last carries the lights along, since they are its child.
        o.setPosition(at);
    }
}

// Each template in a run at quality 1 on its own level, with the spawner held and parked
// traffic ahead, written to /tmp (or $RUVELTA_PICTURES) after the music has played a while.
TEST(KochVisuals, PicturesOfEachTemplateInARun) {
    TempDataDir dir;
    engine::Engine engine(dir.config());
    engine.settings().setFloat("Quality", 1.0f);
    game::registerScenes(engine);
    std::string error;
    auto loop = engine::OffscreenLoop::create(engine, {360, 640}, &error);
    if (!loop) GTEST_SKIP() << "no offscreen GL: " << error;
    const int levels[] = {3, 7, 12, 22};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        engine.loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = levels[i];
        for (game::Spawner* s : engine.findAll<game::Spawner>()) s->setEnabled(false);
        loop->step(2);
        parkTraffic(engine);
        for (game::KochGenerator* k : visualisers(engine)) engine.destroyImmediate(k->object());
        // The camera holds its field of view, so the frames with and without the outline
        // differ by the outline alone, not by a beat's pulse between them.
        game::AudioManager& audio = *game::AudioManager::instance;
        audio.cameraBeat = {};
        const auto& kochs = game::Game::instance->Kochs;
        ASSERT_LT(i, kochs.size());
        engine::Object& shown =
            engine.instantiate(*kochs[i], kochs[i]->position(), kochs[i]->rotation());
        // A few seconds into the track, drawing only the last half second, enough for the
        // trails to form.
        loop->input().step(240, 1.0f / 60.0f);
        loop->step(30);
        // On a beat, where the trails show their full colour.
        for (int f = 0; f < 300 && audio.bandsBuffer.back() < 2.0f; ++f) loop->step(1);
        std::string name = kochs[i]->name();
        std::replace(name.begin(), name.end(), ' ', '-');
        const engine::Image with = loop->capture();
        EXPECT_TRUE(with.savePng(picturePath("ruvelta-" + name + ".png"), &error)) << error;
        // The outline glows around the far end of the road, between the HUD and the car.
        engine.destroyImmediate(shown);
        loop->step(1);
        const engine::Image without = loop->capture();
        EXPECT_GT(brightness(with, 0.2f, 0.36f), brightness(without, 0.2f, 0.36f) + 1.0f) << name;
        EXPECT_NEAR(brightness(with, 0.55f, 0.75f), brightness(without, 0.55f, 0.75f), 2.0f)
            << name;
    }
}

}  // namespace
