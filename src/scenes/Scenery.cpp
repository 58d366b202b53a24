#include "scenes/Scenery.h"

#include <string>

#include "content/ContentLibrary.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "run/EnvironmentGenerator.h"
#include "run/Enemy.h"

namespace game {

namespace {

using engine::Material;
using engine::Object;

constexpr float kGroundLevel = -0.35f;
constexpr float kNeonGlow = 2.2f;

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

    Object& environment = scene.create("Environment");
    const auto& pieces = content.scenery();
    const SceneryModels::Piece& light =
        pieces[static_cast<std::size_t>(SceneryModels::Kind::StreetLight)];
    for (int i = 0; i < kPoolSize; ++i) {
        const SceneryModels::Piece& piece = pieces[static_cast<std::size_t>(i) % pieces.size()];
        Object& o = scene.create(piece.name + std::string(" ") + std::to_string(i), &environment);
        if (piece.body) o.add<engine::MeshRenderer>(piece.body, bodyMaterial);
        if (piece.glow) o.createChild("Glow").add<engine::MeshRenderer>(piece.glow, neon);
        // Most pieces bring a lamp at the kerb: the road's edge streams past at every spawn.
        if (piece.offset > light.offset + 1.0f) {
            Object& lamp = o.createChild("Lamp");
            lamp.setLocalPosition({light.offset - piece.offset, 0.0f, 8.0f});
            lamp.add<engine::MeshRenderer>(light.body, bodyMaterial);
            lamp.createChild("Glow").add<engine::MeshRenderer>(light.glow, neon);
        }
        // Alternate sides and a little stagger, so mirrored or not the rows never line up.
        const float stagger = static_cast<float>(i % 3) * 1.5f;
        const float x = piece.offset > 0.0f ? piece.offset + stagger : 0.0f;
        o.setPosition({x, kGroundLevel, EnvironmentGenerator::kSpawnZ});
        // Pieces are modelled for the right side; the left ones are turned to face the road.
        if (i % 2 == 1 && x > 0.0f) {
            o.setPosition({-x, kGroundLevel, EnvironmentGenerator::kSpawnZ});
            o.setEulerAngles({0.0f, 180.0f, 0.0f});
        }
        makeMoving(o);
        o.setActive(false);
    }
    environment.add<EnvironmentGenerator>();

    // The rows the road look lays out join the road's motion and, once passed, the pool.
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
        Object& root = scene.root(i);
        if (root.name() != "Scenery") continue;
        for (std::size_t c = 0; c < root.childCount(); ++c) makeMoving(root.child(c));
    }
}

}  // namespace game
