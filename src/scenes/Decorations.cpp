// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/Decorations.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Curve.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiImage.h"
#include "frontend/Loading.h"
#include "frontend/ReverseNormals.h"
#include "frontend/SimpleLoading.h"
#include "frontend/SpawnEffect.h"
#include "frontend/randomParticleRotation.h"
#include "frontend/rotatetotate.h"
#include "frontend/rotation.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;
using engine::UiImage;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
// The busy indicator's disc and arc, in canvas units.
constexpr float kSpinnerDisc = 156.0f;
constexpr float kSpinnerArc = 104.0f;
constexpr float kSpinnerRing = 132.0f;
// The outer ring's share of a turn and its speed (degrees per second).
constexpr float kRingFill = 0.7f;
constexpr float kRingSpeed = 140.0f;
// A record's turn: 33 1/3 a minute is 200 degrees a second.
constexpr float kRecordSpeed = 200.0f;
constexpr float kRecordSize = 84.0f;
constexpr float kRecordX = -158.0f;
// Degrees per step of about a sixtieth of a second: the road's own spins (150 and 120
// degrees a second).
constexpr float kGemTurn = 2.5f;
constexpr float kPickupTurn = 2.0f;
// Traffic appears far off in the fog and is whole at once: at the top speed it reaches the
// car 0.85 s after it appears, and a player needs to see it for 0.6 s of that.
constexpr float kDissolveSeconds = 0.25f;
// The tunnel: round, lined with neon hoops that fade into the distance.
constexpr int kTunnelSides = 28;
constexpr float kTunnelRadius = 15.0f;
constexpr float kTunnelStart = 4.0f;
// Measured from the start of one hoop to the start of the next: 10.3 of wall, then 0.7 of hoop.
// Eighteen of them take the tube from z 4 to z 202.
constexpr float kHoopSpacing = 11.0f;
constexpr float kHoopWidth = 0.7f;
constexpr int kHoops = 18;
// Distance over which the colour falls to 1/e: about 37% is left at z 70 and under 6% at the far
// end.
constexpr float kTunnelFade = 70.0f;
constexpr glm::vec4 kTunnelWall{0.05f, 0.015f, 0.09f, 1.0f};
constexpr glm::vec4 kHoopColors[] = {UiKit::kCyan, UiKit::kMagenta};

UiImage& radial(const UiKit& kit, Object& o, glm::vec4 color, float fill) {
    UiImage& image = kit.image(o, kit.ring, color);
    image.setType(UiImage::Type::Filled);
    image.setFill(UiImage::FillMethod::Radial360, 2, true);
    image.setFillAmount(fill);
    image.setRaycastTarget(false);
    return image;
}

// One band of the tube from z0 to z1 in one colour, facing outward like any closed mesh.
void band(engine::Mesh& mesh, float z0, float z1, glm::vec4 color) {
    // Indices count from the vertices already in the mesh, so bands can be appended one after
    // another.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // Runs to kTunnelSides inclusive: the last column repeats the first one's place to close the
    // circle, giving 29 columns and 58 vertices a band.
    for (int s = 0; s <= kTunnelSides; ++s) {
        const float a = 6.2831853f * static_cast<float>(s) / kTunnelSides;
        const glm::vec3 out(std::cos(a), std::sin(a), 0.0f);
        for (float z : {z0, z1}) {
            mesh.positions.push_back(out * kTunnelRadius + glm::vec3(0.0f, 0.0f, z));
            mesh.normals.push_back(out);
            const float fade = std::exp(-z / kTunnelFade);
            mesh.colors.push_back(glm::vec4(glm::vec3(color) * fade, 1.0f));
        }
    }
    for (std::uint32_t s = 0; s < kTunnelSides; ++s) {
        // Columns are stored as pairs, so a and b are this column at z0 and z1, and c and d the
        // next one. The two triangles share the edge b-c and wind the same way.
        const std::uint32_t a = base + s * 2, b = a + 1, c = a + 2, d = a + 3;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
    }
}

std::shared_ptr<engine::Mesh> tube() {
    auto mesh = std::make_shared<engine::Mesh>();
    float z = kTunnelStart;
    for (int h = 0; h < kHoops; ++h) {
        // Wall and hoop meet at the same z but share no vertices, so the colour changes sharply
        // there instead of blending along the wall.
        band(*mesh, z, z + kHoopSpacing - kHoopWidth, kTunnelWall);
        z += kHoopSpacing - kHoopWidth;
        band(*mesh, z, z + kHoopWidth, kHoopColors[h % 2]);
        z += kHoopWidth;
    }
    return mesh;
}

void turnAll(Object& root, const char* tag, float degrees) {
    root.forEachInTree([&](Object& o) {
        if (o.compareTag(tag)) o.add<rotation>().yRotation = degrees;
    });
}

}  // namespace

Object& Decorations::loadingSpinner(Object& parent, const UiKit& kit, glm::vec2 position) {
    Object& spinner =
        UiKit::element(parent, "Loading Spinner", kCenter, glm::vec2(kSpinnerDisc), position);
    // The parts are made from back to front: disc, ring, arc.
    kit.image(spinner, kit.circle, UiKit::kShadow).setRaycastTarget(false);
    Object& ring = UiKit::element(spinner, "Ring", kCenter, glm::vec2(kSpinnerRing));
    radial(kit, ring, glm::vec4(glm::vec3(UiKit::kMagenta), 0.8f), kRingFill);
    ring.add<SimpleLoading>().rotateSpeed = kRingSpeed;
    Object& arc = UiKit::element(spinner, "Arc", kCenter, glm::vec2(kSpinnerArc));
    // Starts as a sliver of about 7 degrees; Loading sits on the same object as the arc it moves.
    radial(kit, arc, UiKit::kWhite, 0.02f);
    arc.add<Loading>();
    return spinner;
}

Object& Decorations::turningRecord(Object& button, const UiKit& kit) {
    Object& record =
        UiKit::element(button, "Record", kCenter, glm::vec2(kRecordSize), {kRecordX, 0.0f});
    kit.image(record, kit.circle, UiKit::kInk).setRaycastTarget(false);
    // The grooves' sheen and the label's mark are what show the turn.
    Object& sheen = UiKit::element(record, "Sheen", kCenter, glm::vec2(kRecordSize * 0.86f));
    radial(kit, sheen, glm::vec4(1.0f, 1.0f, 1.0f, 0.45f), 0.14f);
    Object& label = UiKit::element(record, "Label", kCenter, glm::vec2(kRecordSize * 0.36f));
    kit.image(label, kit.circle, UiKit::kYellow).setRaycastTarget(false);
    // Set off the label's centre, at 80% of its height: a mark in the middle would turn on the
    // spot and show nothing.
    Object& mark = UiKit::element(label, "Mark", {0.5f, 0.8f}, glm::vec2(kRecordSize * 0.1f));
    kit.image(mark, kit.circle, UiKit::kInk).setRaycastTarget(false);
    // On the record itself, so the sheen, label and mark are carried round as its children.
    record.add<rotatetotate>().rotateSpeed = kRecordSpeed;
    return record;
}

void Decorations::turnShowcase(Object& showcase) {
    turnAll(showcase, "Gem", kGemTurn);
    turnAll(showcase, "BoostPowerup", kPickupTurn);
    turnAll(showcase, "ProtectionPowerup", kPickupTurn);
}

void Decorations::randomStartRotation(Object& effect) {
    auto& turn = effect.add<randomParticleRotation>();
    turn.x = turn.y = turn.z = true;
}

void Decorations::dissolveIn(Object& root) {
    root.forEachInTree([](Object& o) {
        // Objects without a renderer, such as empty parents, are passed over but their children
        // are still visited.
        if (!o.get<engine::MeshRenderer>()) return;
        auto& effect = o.add<SpawnEffect>();
        effect.spawnEffectTime = kDissolveSeconds;
        // Most of the change comes early: 85% is reached after 0.98 of the 1.4 seconds, and the
        // rest eases in.
        effect.fadeIn = engine::Curve({{0.0f, 0.0f}, {0.7f, 0.85f}, {1.0f, 1.0f}});
    });
}

Object& Decorations::tunnel(engine::Scene& scene) {
    Object& tunnel = scene.create("Tunnel");
    auto neon = std::make_shared<engine::Material>(engine::Material::Shading::Unlit);
    neon->setColor("_BaseColor", glm::vec4(1.0f));
    neon->setColor("_EmissionColor", glm::vec4(1.3f, 1.3f, 1.3f, 1.0f));
    // The fade into the distance is already in the vertex colours, so fog on top would fade the
    // hoops twice.
    neon->fog = false;
    std::shared_ptr<engine::Mesh> mesh = tube();
    tunnel.add<engine::MeshRenderer>(mesh, neon);
    tunnel.add<engine::MeshCollider>(mesh, false);
    // Added last, when the renderer and collider already have their mesh: band() makes the tube
    // face outwards, while the camera is inside it.
    tunnel.add<ReverseNormals>();
    return tunnel;
}

}  // namespace game
