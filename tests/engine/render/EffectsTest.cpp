// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace rendertest;

namespace {

// Runs particle, trail and line components through rendered frames and checks both the counts they
// report and the pixels or triangles that come out. A test builds its object inside the start
// callback, keeps a pointer to it where it changes settings later, and advances with frame, which
// steps the loop and returns the picture. The materials made here add their colour to a black
// background, so brightness in a pixel comes from the effect alone.
std::shared_ptr<Material> additive(glm::vec4 color) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    m->setColor("_Color", color);
    return m;
}

class Effects : public RenderFixture {};

TEST_F(Effects, ParticlesRespectTheCapEmissionSwitchAndStop) {
    ParticleSystem* ps = nullptr;
    start([&](Scene& s) {
        ps = &s.create("Fx").add<ParticleSystem>();
        ps->emissionRate = 600.0f;
        // So long a lifetime keeps particles from expiring during the test, so the count moves
        // only through emission and stop.
        ps->startLifetime = {10, 10};
        ps->maxParticles = 20;
        ps->material = additive({1, 1, 1, 1});
    });
    frame(10);
    EXPECT_EQ(ps->particleCount(), 20);
    // Two triangles for each of the 20 particles make 40, just above this bound.
    EXPECT_GT(renderer().stats().triangles, 39u);
    // With true, stop also discards the living particles. Emission is off when play follows, so a
    // leftover would break the count of 0 expected below.
    ps->stop(true);
    ps->maxParticles = 100;
    ps->emissionEnabled = false;
    ps->play();
    frame(10);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->emissionEnabled = true;
    frame(2);
    EXPECT_GT(ps->particleCount(), 0);
    int before = ps->particleCount();
    // Without the argument, stop ends playing but leaves the living particles in place, so the
    // count must not move.
    ps->stop();
    frame(2);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), before);
}

TEST_F(Effects, ABurstOfParticlesLightsUpAroundItsObject) {
    start([](Scene& s) {
        auto& ps = s.create("Fx").add<ParticleSystem>();
        ps.emissionRate = 0;
        ps.burstCount = 50;
        // With no speed the burst stays within its small shape around the origin, which keeps the
        // corner pixel dark.
        ps.startSpeed = {0, 0};
        ps.startSize = {0.6f, 0.6f};
        ps.shapeSize = glm::vec3(0.3f);
        ps.material = additive({1, 0.5f, 0, 1});
    });
    Image img = frame(2);
    EXPECT_GT(img.pixel(32, 32)[0], 150);
    EXPECT_LT(brightness(img, 2, 2), 5);
}

TEST_F(Effects, DebrisTakesTheMaterialOfAnotherRenderer) {
    start([](Scene&) {});
    MeshRenderer car(quad(1), Material::make(Material::Shading::Lit, {0.9f, 0.1f, 0.1f, 1}));
    ParticleSystem debris;
    debris.useMaterialOf(car);
    // Comparing the pointers proves that the material is shared, not copied.
    EXPECT_EQ(debris.material, car.sharedMaterial());
}

TEST_F(Effects, TrailDropsPointsBehindTheMovingObjectAndForgetsOldOnes) {
    TrailRenderer* trail = nullptr;
    Object* head = nullptr;
    start([&](Scene& s) {
        head = &s.create("Head");
        trail = &head->add<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.05f;
        trail->startWidth = 0.3f;
        trail->material = additive({0, 0, 0, 0});
    });
    for (int i = 0; i < 12; ++i) {
        // Each step of 0.25 exceeds the minimum vertex distance of 0.05, so a frame can add a
        // point; the head ends at x = 1.25.
        head->setPosition({-1.5f + 0.25f * i, 0, 0});
        frame();
    }
    EXPECT_GE(trail->pointCount(), 10);
    // The material's colour properties drive it: transparent black shows nothing.
    Image dark = loop_->capture();
    EXPECT_LT(brightness(dark, 20, 32), 5);
    trail->material->setColor("_Color", {0, 1, 1, 1});
    trail->material->setColor("_EmissionColor", {0, 1, 1, 1});
    Image lit = frame();
    EXPECT_GT(lit.pixel(40, 32)[1], 200);
    // Standing still for longer than its time, only the head is left.
    frame(40);
    EXPECT_LE(trail->pointCount(), 1);
}

TEST_F(Effects, LineDrawsItsPointsOpenOrAsAClosedLoop) {
    LineRenderer* line = nullptr;
    start([&](Scene& s) {
        Object& o = s.create("Line");
        o.setPosition({0, 0, 0});
        line = &o.add<LineRenderer>();
        line->useWorldSpace = false;
        line->points = {{-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}};
        line->setWidth(0.2f);
        line->material = additive({1, 1, 1, 1});
    });
    // Local space: the object's move carries the line.
    auto leftEdge = [&](const Image& img) { return brightness(img, 15, 32); };
    Image open = frame();
    // Four points left open make three segments of two triangles each.
    EXPECT_EQ(renderer().stats().triangles, 6u);
    EXPECT_LT(leftEdge(open), 10);
    line->loop = true;
    Image closed = frame();
    // Closing the loop adds a fourth segment, from the last point back to the first. It runs down
    // the left side, where leftEdge samples.
    EXPECT_EQ(renderer().stats().triangles, 8u);
    EXPECT_GT(leftEdge(closed), 600);
}

}  // namespace
