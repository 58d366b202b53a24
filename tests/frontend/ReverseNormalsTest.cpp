// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/MeshBuilder.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/ReverseNormals.h"

using namespace engine;
using game::ReverseNormals;

namespace {

// A closed 2 x 2 x 2 box round the origin, facing outward.
std::shared_ptr<const Mesh> box() {
    game::MeshBuilder b;
    b.box(glm::vec3(0.0f), glm::vec3(2.0f), glm::vec4(1.0f));
    return b.build();
}

struct Room {
    Engine engine;
    HeadlessLoop loop{engine};
    std::shared_ptr<const Mesh> original = box();
    Object* object = nullptr;

    explicit Room(bool reversed) {
        engine.registerScene(0, "Room", [this, reversed](Scene& s) {
            object = &s.create("Room");
            object->add<MeshRenderer>(original,
                                      Material::make(Material::Shading::Lit, glm::vec4(1)));
            object->add<MeshCollider>(original, false);
            if (reversed) object->add<ReverseNormals>();
        });
        engine.loadSceneNow(0);
        loop.step(1);
    }
    // Distance to the first hit, or -1 for none.
    float distance(glm::vec3 from, glm::vec3 direction) {
        auto hit = engine.service<PhysicsWorld>().raycast({from, direction}, 10.0f);
        return hit ? hit->distance : -1.0f;
    }
};

// Rays meet a mesh from the side it faces: the box from outside, the reversed box from
// inside only, so a ray from outside passes its near wall and meets the far one.
TEST(ReverseNormals, TheInsideBecomesTheSideRaysMeet) {
    const glm::vec3 centre(0.0f), outside(0.0f, 0.0f, -5.0f), ahead(0.0f, 0.0f, 1.0f);
    Room plain(false);
    EXPECT_NEAR(plain.distance(outside, ahead), 4.0f, 1e-4f);
    EXPECT_LT(plain.distance(centre, ahead), 0.0f) << "no hit from inside";
    Room turned(true);
    EXPECT_NEAR(turned.distance(outside, ahead), 6.0f, 1e-4f);
    for (glm::vec3 d :
         {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, -1)})
        EXPECT_NEAR(turned.distance(centre, d), 1.0f, 1e-4f);
}

// The drawn mesh is a turned copy: normals point in, each triangle's first two corners
// swap, and the shared original keeps its outside.
TEST(ReverseNormals, DrawsATurnedCopyAndLeavesTheSharedMeshAlone) {
    Room turned(true);
    const Mesh& mesh = *turned.object->get<MeshRenderer>()->mesh;
    ASSERT_NE(&mesh, turned.original.get());
    EXPECT_EQ(turned.object->get<MeshCollider>()->mesh().get(), &mesh);
    ASSERT_EQ(mesh.indices.size(), turned.original->indices.size());
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        EXPECT_EQ(mesh.indices[i], turned.original->indices[i + 1]);
        EXPECT_EQ(mesh.indices[i + 1], turned.original->indices[i]);
        EXPECT_EQ(mesh.indices[i + 2], turned.original->indices[i + 2]);
    }
    for (std::size_t i = 0; i < mesh.normals.size(); ++i) {
        EXPECT_EQ(mesh.normals[i], -turned.original->normals[i]);
        EXPECT_LT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.0f) << "points inward";
    }
}

TEST(ReverseNormals, WithoutAMeshItSaysSoAndChangesNothing) {
    Engine engine;
    std::vector<std::string> warnings;
    Log::setSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    engine.registerScene(0, "Empty", [](Scene& s) { s.create("Nothing").add<ReverseNormals>(); });
    engine.loadSceneNow(0);
    Log::setSink({});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no mesh"), std::string::npos);
}

}  // namespace
