// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/KochVisuals.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/TrailRenderer.h"
#include "music/KochLine.h"
#include "music/KochTrail.h"
#include "scenes/TrafficTemplates.h"

namespace game {

namespace {

using engine::Material;
using Initiator = KochGenerator::Initiator;
using Key = KochGenerator::Keyframe;

static_assert(KochVisuals::kDistance > TrafficTemplates::kSpawnZ,
              "the outlines must stand behind the traffic");

// At the far end of the road one pixel of a 960-high frame is about 0.3 units: the lines
// are four pixels wide. Below a height of about 37 units an outline stays under the HUD's
// top rows: the lines ring the sun from a centre on the horizon, their lower halves sunk in
// the ground; the trails, centred higher, keep more of their heads in sight.
constexpr float kLineWidth = 1.4f;
// Emission above 1 is what the bloom picks up; white, so the level's colour filter and
// bloom tint give the colour. Fog is off: an additive glow would fade to nothing there.
constexpr float kLineGlow = 2.6f;
// Trails long and wide enough to read as sweeping arcs from that far.
constexpr float kTrailWidth = 2.6f;
// With reduce flashing the heads' glow follows the beat over about half a second.
constexpr float kTrailCalmRate = 2.0f;
constexpr float kTrailSeconds = 1.2f;
// Trail heads move this far per second at an audio strength of 1 (a beat band of 5).
constexpr float kTrailSpeed = 60.0f;

// The classic step: a triangular bump on the middle third of every edge.
const std::vector<Key> kKochCurve{
    {0.0f, 0.0f}, {1.0f / 3.0f, 0.0f}, {0.5f, 0.2887f}, {2.0f / 3.0f, 0.0f}, {1.0f, 0.0f}};
// Two peaks with a dip between them.
const std::vector<Key> kCrownCurve{
    {0.0f, 0.0f}, {0.25f, 0.22f}, {0.5f, -0.1f}, {0.75f, 0.22f}, {1.0f, 0.0f}};
// A square bump on the middle third.
const std::vector<Key> kBoxCurve{{0.0f, 0.0f},        {1.0f / 3.0f, 0.0f}, {1.0f / 3.0f, 0.3f},
                                 {2.0f / 3.0f, 0.3f}, {2.0f / 3.0f, 0.0f}, {1.0f, 0.0f}};
// A narrow spike in the middle.
const std::vector<Key> kSpikeCurve{
    {0.0f, 0.0f}, {0.42f, 0.0f}, {0.5f, 0.35f}, {0.58f, 0.0f}, {1.0f, 0.0f}};

std::shared_ptr<Material> glowMaterial(float strength) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(glm::vec3(strength), 1.0f));
    m->fog = false;
    m->doubleSided = true;
    return m;
}

struct Outline {
    const char* name;
    Initiator initiator;
    float size;
    const std::vector<Key>& curve;
    std::vector<KochGenerator::StartGen> steps;
    bool smooth = false;
    int smoothSteps = 8;
    // Turn about the road's axis, degrees.
    float roll = 0.0f;
    // Height of the centre above the road.
    float height = 0.0f;
};

// Every outline stands upright across the road, facing the camera.
void configure(KochGenerator& koch, const Outline& o) {
    koch.initiator = o.initiator;
    koch.axis = KochGenerator::Axis::XAxis;
    koch.initiatorSize = o.size;
    koch.generator = o.curve;
    koch.startGen = o.steps;
    koch.useBezierCurves = o.smooth;
    koch.bezierVertexCount = o.smoothSteps;
}

engine::Object& place(engine::Scene& scene, const Outline& o) {
    engine::Object& root = scene.createTemplate(o.name);
    root.setPosition({0.0f, o.height, KochVisuals::kDistance});
    root.setEulerAngles({0.0f, 0.0f, o.roll});
    return root;
}

engine::Object& lineTemplate(engine::Scene& scene, const Outline& o) {
    engine::Object& root = place(scene, o);
    auto& line = root.add<engine::LineRenderer>();
    line.setWidth(kLineWidth);
    line.material = glowMaterial(kLineGlow);
    configure(root.add<KochLine>(), o);
    return root;
}

engine::Object& trailHead(engine::Scene& scene) {
    engine::Object& head = scene.createTemplate("Koch Trail Head");
    auto& trail = head.add<engine::TrailRenderer>();
    trail.time = kTrailSeconds;
    trail.startWidth = kTrailWidth;
    trail.endWidth = 0.0f;
    trail.minVertexDistance = 0.5f;
    trail.startColor = glm::vec4(1.0f);
    trail.endColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    // No "_BaseColor": the trail sets "_Color" and "_EmissionColor" by the beat.
    trail.material =
        std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    trail.material->fog = false;
    trail.material->doubleSided = true;
    return head;
}

engine::Object& trailTemplate(engine::Scene& scene, const Outline& o, engine::Object& head,
                              KochTrail::Gradient colors) {
    engine::Object& root = place(scene, o);
    auto& koch = root.add<KochTrail>();
    koch.calmRate = kTrailCalmRate;
    configure(koch, o);
    koch.trailPrefab = &head;
    koch.trailColor = std::move(colors);
    koch.trailSpeed = kTrailSpeed;
    return root;
}

}  // namespace

std::vector<engine::Ref<engine::Object>> KochVisuals::build(engine::Scene& scene) {
    // 193 points: three steps of the snowflake, a vertex straight up.
    const Outline snowflake{.name = "Koch Snowflake",
                            .initiator = Initiator::Triangle,
                            .size = 36.0f,
                            .curve = kKochCurve,
                            .steps = {{true, 1.0f}, {true, 1.0f}, {true, 1.0f}},
                            .roll = 90.0f};
    // 97 points smoothed into 624: peaks on peaks, the second step bent inwards.
    const Outline crown{.name = "Koch Crown",
                        .initiator = Initiator::Hexagon,
                        .size = 34.0f,
                        .curve = kCrownCurve,
                        .steps = {{true, 1.0f}, {false, 0.6f}},
                        .smooth = true,
                        .smoothSteps = 12};
    // 101 points; the heads run the first step's battlements.
    const Outline box{.name = "Koch Battlements",
                      .initiator = Initiator::Square,
                      .size = 27.0f,
                      .curve = kBoxCurve,
                      .steps = {{true, 1.0f}, {true, 0.7f}},
                      .height = 8.0f};
    // 21 points smoothed into 100: five heads on a star of rounded spikes. A head passes at
    // most one point a frame, so a trail's outline stays coarse.
    const Outline star{.name = "Koch Star",
                       .initiator = Initiator::Pentagon,
                       .size = 26.0f,
                       .curve = kSpikeCurve,
                       .steps = {{true, 1.0f}},
                       .smooth = true,
                       .smoothSteps = 10,
                       .roll = 54.0f,
                       .height = 8.0f};

    engine::Object& head = trailHead(scene);
    // Full colours of the heads, above 1 so they bloom; pale, so the level tints them.
    const KochTrail::Gradient cool{
        {{0.0f, {1.6f, 2.4f, 2.6f, 1.0f}}, {1.0f, {2.4f, 1.6f, 2.6f, 1.0f}}}};
    const KochTrail::Gradient warm{{{0.0f, {2.6f, 2.0f, 1.4f, 1.0f}},
                                    {0.5f, {2.6f, 1.5f, 2.2f, 1.0f}},
                                    {1.0f, {1.8f, 2.2f, 2.6f, 1.0f}}}};
    return {&lineTemplate(scene, snowflake), &lineTemplate(scene, crown),
            &trailTemplate(scene, box, head, cool), &trailTemplate(scene, star, head, warm)};
}

}  // namespace game
