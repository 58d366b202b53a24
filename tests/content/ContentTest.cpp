// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>

#include "content/ContentLibrary.h"
#include "content/MeshBuilder.h"
#include "content/ShopIcons.h"

using namespace game;

namespace {

// Every closed part of a mesh: triangles joined through shared (welded) corners.
struct Solid {
    // Signed: the sum of tetrahedra from the origin to each triangle. For a closed part it is
    // positive when the faces wind outwards and negative when they wind inwards, wherever the part
    // lies.
    double volume = 0.0;
    int triangles = 0;
};

// Both flags start true and can only be cleared, so a mesh with no triangles passes them;
// expectSolid rejects empty meshes first.
struct Check {
    bool closed = true;
    bool normalsAgree = true;
    std::vector<Solid> solids;
};

// Two passes over the triangles: the first counts directed edges and joins corners into parts, the
// second adds up each part's volume. Normals are read with position indices, so there must be at
// least one for each position used.
Check inspect(const engine::Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    // Corners are matched by position, rounded to 1e-4, because faces with their own normals
    // repeat the same point under different indices. Unwelded, their common edges would look open.
    // For example, x = 0.50001 and x = 0.50002 both round to 5000.
    auto weld = [&](const glm::vec3& p) {
        auto key =
            std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // emplace keeps an entry that already exists, so a repeated point gets its first id back
        // and new points are numbered 0, 1, 2 without gaps. That lets the ids index parent
        // directly.
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::vector<int> id(m.positions.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i) id[i] = weld(m.positions[i]);
    std::vector<int> parent(ids.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Union-find lookup: follows parents to the part's representative and shortens the path on the
    // way back.
    std::function<int(int)> root = [&](int x) {
        return parent[x] == x ? x : parent[x] = root(parent[x]);
    };
    std::map<std::pair<int, int>, int> edges;
    Check c;
    // Adding to t rather than subtracting from the unsigned size keeps an empty index list from
    // wrapping round.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
        glm::vec3 p0 = m.positions[i0], p1 = m.positions[i1], p2 = m.positions[i2];
        // Left-handed world: the outward normal of a counter-clockwise face.
        glm::vec3 g = glm::cross(p2 - p0, p1 - p0);
        // A triangle without area has a zero g, so its dot product is 0 and it also fails here.
        for (std::uint32_t i : {i0, i1, i2})
            if (glm::dot(g, m.normals[i]) <= 0.0f) c.normalsAgree = false;
        int a = id[i0], b = id[i1], d = id[i2];
        // Edges are counted with their direction, since neighbours wound alike walk their common
        // edge in opposite ways. Triangles 0-1-2 and 0-2-3 share 2→0 and 0→2, which cancel; 0→1
        // still needs a third triangle that walks 1→0.
        ++edges[{a, b}];
        ++edges[{b, d}];
        ++edges[{d, a}];
        parent[root(a)] = root(b);
        parent[root(b)] = root(d);
    }
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        // Counts are compared, not just presence, so two solids touching along one edge still
        // pass: it is then walked twice each way.
        if (back == edges.end() || back->second != n) c.closed = false;
    }
    std::map<int, Solid> solids;
    // This needs a separate pass: a root may change until the last triangle is joined, and volumes
    // gathered earlier could be split between old roots.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        glm::dvec3 p0 = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]],
                   p2 = m.positions[m.indices[t + 2]];
        Solid& s = solids[root(id[m.indices[t]])];
        // The order p2, p1 matches the cross product used for the outward normal above. Corners
        // (1,0,0), (0,0,1), (0,1,0) face away from the origin and give +1/6.
        s.volume += glm::dot(p0, glm::cross(p2, p1)) / 6.0;
        ++s.triangles;
    }
    for (const auto& [r, s] : solids) c.solids.push_back(s);
    return c;
}

// A failed ASSERT leaves this helper but not the calling test, so the remaining meshes are still
// inspected.
void expectSolid(const std::shared_ptr<engine::Mesh>& mesh, const std::string& name) {
    ASSERT_TRUE(mesh) << name;
    ASSERT_FALSE(mesh->indices.empty()) << name;
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size()) << name;
    Check c = inspect(*mesh);
    EXPECT_TRUE(c.closed) << name << " has an open edge";
    EXPECT_TRUE(c.normalsAgree) << name << " has a normal against its winding";
    // Each part is tested alone, because a small inverted part would vanish in the total of a
    // large correct one.
    for (const Solid& s : c.solids) EXPECT_GT(s.volume, 0.0) << name << " has a part inside out";
}

const ContentLibrary& library() {
    static const ContentLibrary content;
    return content;
}

TEST(MeshBuilder, FacesGivenInEitherOrderComeOutWoundOutwards) {
    MeshBuilder b;
    b.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, -1}, glm::vec4(1));
    // The same corners in reverse order with the same normal: the first face is already wound to
    // suit it, so this one has to be flipped.
    b.face({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}, glm::vec4(1));
    auto m = b.build();
    for (std::size_t t = 0; t < 6; t += 3) {
        glm::vec3 p0 = m->positions[m->indices[t]], p1 = m->positions[m->indices[t + 1]],
                  p2 = m->positions[m->indices[t + 2]];
        EXPECT_LT(glm::cross(p2 - p0, p1 - p0).z, 0.0f);
        EXPECT_EQ(m->normals[m->indices[t]], glm::vec3(0, 0, -1));
    }
    // A box seen from outside: closed, and inside out it would fail.
    MeshBuilder box;
    box.orientedBox({1, 2, 3}, {1, 2, 3}, {10, 20, 30}, glm::vec4(1));
    Check c = inspect(*box.build());
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.solids.size(), 1u);
    // 6 = 1 * 2 * 3, so the sizes are full edge lengths; half lengths would give 48. Moving or
    // turning the box leaves its volume unchanged.
    EXPECT_NEAR(c.solids[0].volume, 6.0, 1e-3);
}

TEST(Content, EveryGeneratedMeshIsClosedWithOutwardNormals) {
    const ContentLibrary& lib = library();
    const RoadModels::Road& road = lib.road();
    for (auto [mesh, name] : {std::pair{road.surface, "road"},
                              {road.laneLines, "lane lines"},
                              {road.ground, "ground"},
                              {road.groundGrid, "grid"}})
        expectSolid(mesh, name);
    // The halos are flat decals: not closed, but they must face up to be seen.
    Check halos = inspect(*road.lineHalos);
    EXPECT_TRUE(halos.normalsAgree);
    for (const glm::vec3& n : road.lineHalos->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const CarModels::Model& car : lib.cars()) {
        expectSolid(car.body, std::string(car.name) + " body");
        expectSolid(car.lights, std::string(car.name) + " lights");
    }
    for (const SceneryModels::Piece& piece : lib.scenery()) {
        expectSolid(piece.body, std::string(piece.name) + " body");
        expectSolid(piece.glow, std::string(piece.name) + " glow");
    }
    for (auto [prop, name] : {std::pair{&lib.gem(), "gem"},
                              {&lib.booster(), "booster"},
                              {&lib.jumpPad(), "jump pad"},
                              {&lib.boostPickup(), "boost pickup"},
                              {&lib.protectionPickup(), "protection pickup"}}) {
        // A prop may consist of its glow alone, but a missing glow fails.
        if (prop->body) expectSolid(prop->body, std::string(name) + " body");
        expectSolid(prop->glow, std::string(name) + " glow");
    }
}

TEST(Content, CarsAreDistinctAndStandOnTheRoadFacingForward) {
    const auto& cars = library().cars();
    ASSERT_GE(cars.size(), 8u);
    std::set<std::pair<std::size_t, int>> shapes;
    std::set<std::string> names;
    for (const CarModels::Model& car : cars) {
        // Length counts in whole tenths: 4.57 becomes 45. Two cars with equal index counts and
        // equal tenths would collapse into one entry and fail the size comparison below.
        shapes.insert({car.body->indices.size(), static_cast<int>(car.size.z * 10)});
        names.insert(car.name);
        // The bounds start inverted so that the first point replaces both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& p : car.body->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_NEAR(lo.y, 0.0f, 0.01f) << car.name;
        EXPECT_NEAR(lo.x, -hi.x, 0.05f) << car.name;
        EXPECT_LE(hi.x - lo.x, 2.7f) << car.name;
        // Red tail lights at the back (-z), so the camera behind sees them.
        bool redAtBack = false;
        for (std::size_t i = 0; i < car.lights->positions.size(); ++i) {
            glm::vec4 c = car.lights->colors[i];
            // Measured from the rear of the body, so the bounds must be complete by now: with lo.z
            // = -2.2, a red corner must lie behind -1.9.
            if (c.r > 0.9f && c.g < 0.2f && c.b < 0.2f && car.lights->positions[i].z < lo.z + 0.3f)
                redAtBack = true;
        }
        EXPECT_TRUE(redAtBack) << car.name;
    }
    EXPECT_EQ(shapes.size(), cars.size());
    EXPECT_EQ(names.size(), cars.size());
    for (const char* needed : {"Police", "Truck", "Bus", "Van", "Sports Car"})
        EXPECT_TRUE(names.count(needed)) << needed;
    // The police car's light bar: red and blue on the roof.
    const CarModels::Model& police = library().car(CarModels::Kind::Police);
    bool blueOnRoof = false;
    for (std::size_t i = 0; i < police.lights->positions.size(); ++i)
        if (police.lights->colors[i].b > 0.9f && police.lights->positions[i].y > 1.4f)
            blueOnRoof = true;
    EXPECT_TRUE(blueOnRoof);
}

TEST(Content, SceneryHasEightKindsOrMoreAndSkiesGlowAtTheHorizon) {
    EXPECT_GE(library().scenery().size(), 8u);
    for (std::size_t mood = 0; mood < ContentLibrary::kSkyMoods; ++mood) {
        const auto sky = library().sky(mood);
        ASSERT_EQ(sky->width, ContentLibrary::kSkyWidth);
        ASSERT_EQ(sky->height, ContentLibrary::kSkyHeight);
        // Brightness of a row, taken as the colour sum of its first 40 pixels.
        auto level = [&](int y) {
            int sum = 0;
            for (int x = 0; x < 40; ++x) {
                const std::uint8_t* p = sky->pixel(x, y);
                sum += p[0] + p[1] + p[2];
            }
            return sum;
        };
        int horizon = static_cast<int>(ContentLibrary::kSkyHorizon * sky->height) - 30;
        EXPECT_GT(level(horizon), 2 * level(5));
    }
}

// A sky not yet shown costs nothing: it is painted when asked for, shared while held and
// let go with its last holder.
TEST(Content, SkiesArePaintedWhenAskedForAndSharedWhileHeld) {
    const ContentLibrary& lib = library();
    auto midnight = lib.sky(1);
    EXPECT_EQ(lib.sky(1), midnight);
    EXPECT_NE(lib.sky(2)->rgba, midnight->rgba);
    EXPECT_NE(lib.sky(0)->rgba, midnight->rgba);
    const std::weak_ptr<engine::Image> held = midnight;
    // Copied before the reset, since the image's own buffer goes away with it.
    const std::vector<std::uint8_t> pixels = midnight->rgba;
    midnight.reset();
    // Expiry shows that the library holds no owning pointer to this sky itself.
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(lib.sky(1)->rgba, pixels) << "painted again the same";
    EXPECT_EQ(lib.sky(0), lib.sky(0)) << "the dusk sky is kept";
}

}  // namespace

namespace {

TEST(ShopIcons, EightOpaqueDistinctPicturesAndNoneForAnUnknownItem) {
    const auto icons = game::ShopIcons::drawAll();
    std::set<std::vector<std::uint8_t>> distinct;
    for (const auto& icon : icons) {
        ASSERT_EQ(icon->width, game::ShopIcons::kSize);
        int covered = 0;
        // Every fourth byte from offset 3 is a pixel's alpha; the comparison adds 1 for each pixel
        // more than half opaque.
        for (std::size_t i = 3; i < icon->rgba.size(); i += 4) covered += icon->rgba[i] > 128;
        // A clear shape: between a sixth and two thirds of the square.
        const int all = icon->width * icon->height;
        EXPECT_GT(covered, all / 6);
        EXPECT_LT(covered, all * 2 / 3);
        distinct.insert(icon->rgba);
    }
    EXPECT_EQ(distinct.size(), icons.size());
    // An unknown index must still yield an image, as the result is dereferenced directly, with
    // zero alpha throughout.
    const auto none = game::ShopIcons::draw(8);
    for (std::size_t i = 3; i < none->rgba.size(); i += 4) ASSERT_EQ(none->rgba[i], 0);
}

}  // namespace
