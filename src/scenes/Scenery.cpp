// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/Scenery.h"

#include <string>
#include <vector>

#include "content/ContentLibrary.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "run/Enemy.h"
#include "run/EnvironmentGenerator.h"
#include "scenes/CityBlocks.h"

namespace game {

namespace {

using engine::Material;
using engine::Object;

constexpr float kGroundLevel = -0.35f;
constexpr float kNeonGlow = 2.2f;
// Where a piece's lamps stand along the road from it, on its own kerb and across the road:
// near enough to leave the frame with the piece as it passes the car, facing either way.
constexpr float kLampsAlong[] = {8.0f, -8.0f};
constexpr float kLampsAcross[] = {0.0f};
constexpr int kBlockVariants = 4;
// How far apart along the road two pieces showing their city blocks stand at least. Under
// half a block's length, so that the next piece to show them (less than two spacings on)
// still meets the last one's blocks.
constexpr float kBlockSpacing = 28.0f;

// A road object that only moves: no collider, so it meets nothing.
void makeMoving(Object& o) {
    o.setTag("EnvironmentObject");
    auto& body = o.add<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setFreezeRotation(true);
    o.add<Enemy>();
}

}  // namespace

void Scenery::build(engine::Scene& scene, const ContentLibrary& content,
                    const std::shared_ptr<Material>& bodyMaterial) {
    auto neon = std::make_shared<Material>(Material::Shading::Unlit);
    neon->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    neon->setColor("_EmissionColor", glm::vec4(glm::vec3(kNeonGlow), 1.0f));

    // The kerbs' barriers keep the road's edge whole between the pieces, at any density.
    const SceneryModels::Rail rail =
        SceneryModels::rail(ContentLibrary::kRoadStart, ContentLibrary::kRoadEnd);
    for (float side : {1.0f, -1.0f}) {
        Object& o = scene.create(side > 0.0f ? "Right Rail" : "Left Rail");
        o.add<engine::MeshRenderer>(rail.body, bodyMaterial);
        o.createChild("Glow").add<engine::MeshRenderer>(rail.glow, neon);
        o.setPosition({side * rail.offset, kGroundLevel, 0.0f});
        if (side < 0.0f) o.setEulerAngles({0.0f, 180.0f, 0.0f});
    }

    Object& environment = scene.create("Environment");
    const auto& pieces = content.scenery();
    const SceneryModels::Piece& light =
        pieces[static_cast<std::size_t>(SceneryModels::Kind::StreetLight)];
    std::vector<SceneryModels::Piece> blocks;
    for (int v = 0; v < kBlockVariants; ++v) blocks.push_back(SceneryModels::block(v));
    auto lamp = [&](Object& piece, float x, float z, bool across) {
        Object& o = piece.createChild(across ? "Lamp Across" : "Lamp");
        o.setLocalPosition({x, 0.0f, z});
        if (across) o.setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        o.add<engine::MeshRenderer>(light.body, bodyMaterial);
        o.createChild("Glow").add<engine::MeshRenderer>(light.glow, neon);
    };
    const CityBlocks::Record lastShown = std::make_shared<engine::Ref<Object>>();
    for (int i = 0; i < kPoolSize; ++i) {
        const SceneryModels::Piece& piece = pieces[static_cast<std::size_t>(i) % pieces.size()];
        Object& o = scene.create(piece.name + std::string(" ") + std::to_string(i), &environment);
        if (piece.body) o.add<engine::MeshRenderer>(piece.body, bodyMaterial);
        if (piece.glow) o.createChild("Glow").add<engine::MeshRenderer>(piece.glow, neon);
        // Alternate sides and a little stagger, so mirrored or not the rows never line up.
        const float stagger = static_cast<float>(i % 3) * 1.5f;
        const float x = piece.offset > 0.0f ? piece.offset + stagger : 0.0f;
        // Every piece brings lamps to both kerbs: the road's edges stream past at every
        // spawn, whichever side the piece stands on.
        if (x > 0.0f) {
            for (float z : kLampsAlong)
                if (x > light.offset + 1.0f || z != kLampsAlong[0])
                    lamp(o, light.offset - x, z, false);
            for (float z : kLampsAcross) lamp(o, -light.offset - x, z, true);
            // City blocks behind the piece and across the road: every piece lines both
            // sides, which keeps the roadside full at the lowest quality's long intervals;
            // at shorter ones only some pieces show them.
            auto& city = o.add<CityBlocks>();
            city.lastShown = lastShown;
            city.spacing = kBlockSpacing;
            for (bool across : {false, true}) {
                const auto& block =
                    blocks[static_cast<std::size_t>(i + (across ? 2 : 0)) % blocks.size()];
                Object& b = o.createChild(across ? "City Block Across" : "City Block");
                b.setLocalPosition({-x, 0.0f, 0.0f});
                if (across) b.setLocalEulerAngles({0.0f, 180.0f, 0.0f});
                b.add<engine::MeshRenderer>(block.body, bodyMaterial);
                b.createChild("Glow").add<engine::MeshRenderer>(block.glow, neon);
                city.blocks.emplace_back(&b);
            }
        }
        o.setPosition({x, kGroundLevel, EnvironmentGenerator::kSpawnZ});
        // Pieces are modelled for the right side; the left ones are turned to face the road.
        if (i % 2 == 1 && x > 0.0f) {
            o.setPosition({-x, kGroundLevel, EnvironmentGenerator::kSpawnZ});
            o.setEulerAngles({0.0f, 180.0f, 0.0f});
        }
        makeMoving(o);
        o.setActive(false);
    }
    // The run opens with the road ahead already laid out as the generator keeps it up.
    environment.add<EnvironmentGenerator>().prewarm = true;
}

}  // namespace game
