// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// Turns simple solids into triangles in one growing mesh. The shape methods work out corner points
// and index lists, polyhedron() finds which way each face looks, and face() fixes the winding,
// computes the flat normal and appends the vertices. Callers may list corners in either direction
// round a face, but solids must be convex, because "outside" is judged from the average of all
// points. An empty point list averages to zero instead of dividing by zero.
glm::vec3 centroid(const std::vector<glm::vec3>& points) {
    glm::vec3 c(0.0f);
    for (const auto& p : points) c += p;
    return c / static_cast<float>(points.empty() ? 1 : points.size());
}

}  // namespace

// Corners must go round the edge of the polygon, in either direction, because the triangles fan
// out from the first one.
void MeshBuilder::face(const std::vector<glm::vec3>& corners, glm::vec3 outward,
                       glm::vec4 color) {
    if (corners.size() < 3) return;
    std::vector<glm::vec3> c = corners;
    // Left-handed: the outward normal of a counter-clockwise face is (p2-p0) x (p1-p0).
    glm::vec3 n(0.0f);
    // The summed cross products of the fan have twice the face's area as their length (2 for a
    // unit square), so a few corners in line do not spoil the normal.
    for (std::size_t i = 1; i + 1 < c.size(); ++i) n += glm::cross(c[i + 1] - c[0], c[i] - c[0]);
    if (glm::dot(n, outward) < 0.0f) {
        // Corners and normal flip together, or the winding would contradict the stored normal.
        std::reverse(c.begin(), c.end());
        n = -n;
    }
    float len = glm::length(n);
    // A face without area has no direction to normalise, so it is dropped before any vertex is
    // written.
    if (len < 1e-9f) return;
    n /= len;
    auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const auto& p : c) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
        mesh_.uvs.emplace_back(0.0f);
    }
    // A quad whose first vertex is 8 writes the triangles 8, 9, 10 and 8, 10, 11.
    for (std::uint32_t i = 1; i + 1 < c.size(); ++i) {
        mesh_.indices.push_back(base);
        mesh_.indices.push_back(base + i);
        mesh_.indices.push_back(base + i + 1);
    }
}

void MeshBuilder::box(glm::vec3 center, glm::vec3 size, glm::vec4 color, unsigned faces) {
    if (faces == kAllFaces) {
        orientedBox(center, size, glm::vec3(0.0f), color);
        return;
    }
    // Each wanted side is built alone with a known outward axis, so a box of zero thickness still
    // gets a side that faces the right way. In polyhedron() the centres of that side and of the
    // box would coincide and give no direction.
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // Matches the order of BoxFace: the +y side is axis 1, side 1, so bit 3.
            if (!(faces & (1u << (axis * 2 + side)))) continue;
            glm::vec3 out(0.0f);
            out[axis] = side ? 1.0f : -1.0f;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<glm::vec3> corners;
            for (glm::vec2 c :
                 {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                glm::vec3 p = center + out * h;
                p[u] += c.x * h[u];
                p[v] += c.y * h[v];
                corners.push_back(p);
            }
            face(corners, out, color);
        }
    }
}

void MeshBuilder::bar(glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 color) {
    glm::vec3 d = b - a;
    float len = glm::length(d);
    if (len < 1e-6f) return;
    glm::vec3 z = d / len;
    // The helper must not run parallel to the bar, or the cross product would vanish; steep bars
    // therefore use the x axis.
    glm::vec3 helper = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 x = glm::normalize(glm::cross(helper, z));
    glm::vec3 y = glm::cross(z, x);
    glm::vec3 mid = (a + b) * 0.5f;
    float h = thickness * 0.5f;
    std::vector<glm::vec3> points;
    // Bits 0, 1 and 2 of i choose the side along x, y and z, and the face lists below depend on
    // that numbering. {0, 2, 6, 4} are the corners with bit 0 clear, and neighbours differ in one
    // bit, which keeps them in order round the face.
    for (int i = 0; i < 8; ++i)
        points.push_back(mid + x * ((i & 1) ? h : -h) + y * ((i & 2) ? h : -h) +
                         z * ((i & 4) ? len * 0.5f : -len * 0.5f));
    polyhedron(points, {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2},
                        {4, 5, 7, 6}},
               color);
}

void MeshBuilder::orientedBox(glm::vec3 center, glm::vec3 size, glm::vec3 euler,
                              glm::vec4 color) {
    // The rightmost factor turns a point first, so the order of the factors matters as soon as two
    // angles are set.
    glm::quat q = glm::angleAxis(glm::radians(euler.y), glm::vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(euler.x), glm::vec3(1, 0, 0)) *
                  glm::angleAxis(glm::radians(euler.z), glm::vec3(0, 0, 1));
    glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(center + q * glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                                (i & 4) ? h.z : -h.z));
    polyhedron(points, {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2},
                        {4, 5, 7, 6}},
               color);
}

void MeshBuilder::polyhedron(const std::vector<glm::vec3>& points,
                             const std::vector<std::vector<int>>& faces, glm::vec4 color) {
    // The mean of a convex solid's points lies inside it, so the direction from there to a face's
    // centre points outwards.
    glm::vec3 mid = centroid(points);
    for (const auto& f : faces) {
        std::vector<glm::vec3> corners;
        for (int i : f) corners.push_back(points[static_cast<std::size_t>(i)]);
        face(corners, centroid(corners) - mid, color);
    }
}

// Outline point i has its copy at n + i. With 4 corners, i = 3 wraps to j = 0 and gives the side
// {3, 0, 4, 7}. The shift may point either way along its axis, since polyhedron() orients the
// faces afterwards.
void MeshBuilder::prism(const std::vector<glm::vec3>& outline, glm::vec3 shift,
                        glm::vec4 color) {
    std::vector<glm::vec3> points = outline;
    for (const auto& p : outline) points.push_back(p + shift);
    int n = static_cast<int>(outline.size());
    std::vector<std::vector<int>> faces;
    std::vector<int> a, b;
    for (int i = 0; i < n; ++i) {
        a.push_back(i);
        b.push_back(n + i);
        int j = (i + 1) % n;
        faces.push_back({i, j, n + j, n + i});
    }
    faces.push_back(a);
    faces.push_back(b);
    polyhedron(points, faces, color);
}

void MeshBuilder::extrudeX(const std::vector<glm::vec2>& profile, float x0, float x1,
                           glm::vec4 color) {
    std::vector<glm::vec3> outline;
    for (const auto& p : profile) outline.emplace_back(x0, p.x, p.y);
    prism(outline, {x1 - x0, 0, 0}, color);
}

void MeshBuilder::extrudeY(const std::vector<glm::vec2>& profile, float y0, float y1,
                           glm::vec4 color) {
    std::vector<glm::vec3> outline;
    for (const auto& p : profile) outline.emplace_back(p.x, y0, p.y);
    prism(outline, {0, y1 - y0, 0}, color);
}

void MeshBuilder::extrudeZ(const std::vector<glm::vec2>& profile, float z0, float z1,
                           glm::vec4 color) {
    std::vector<glm::vec3> outline;
    for (const auto& p : profile) outline.emplace_back(p.x, p.y, z0);
    prism(outline, {0, 0, z1 - z0}, color);
}

// The radii reach to the corners, not to the flat sides. Four sides without a turn put the corners
// on the x and z axes; a turn of 45 degrees sets the sides square to those axes, about 0.71 of the
// radius from the centre.
void MeshBuilder::frustum(glm::vec3 base, float r0, float r1, float height, int sides,
                          glm::vec4 color, float turn) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < sides; ++i) {
        float a = glm::radians(turn) + 6.2831853f * static_cast<float>(i) / sides;
        points.push_back(base + glm::vec3(std::cos(a) * r0, 0.0f, std::sin(a) * r0));
    }
    // A tip this narrow becomes a single point at index `sides`, so the sides are triangles and
    // there is no top face.
    bool apex = r1 <= 1e-5f;
    if (apex) {
        points.push_back(base + glm::vec3(0, height, 0));
    } else {
        for (int i = 0; i < sides; ++i) {
            float a = glm::radians(turn) + 6.2831853f * static_cast<float>(i) / sides;
            points.push_back(base + glm::vec3(std::cos(a) * r1, height, std::sin(a) * r1));
        }
    }
    std::vector<std::vector<int>> faces;
    std::vector<int> bottom, top;
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        bottom.push_back(i);
        if (apex) {
            faces.push_back({i, j, sides});
        } else {
            top.push_back(sides + i);
            faces.push_back({i, j, sides + j, sides + i});
        }
    }
    faces.push_back(bottom);
    if (!apex) faces.push_back(top);
    polyhedron(points, faces, color);
}

void MeshBuilder::bipyramid(glm::vec3 center, float radius, float up, float down, int sides,
                            glm::vec4 color) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < sides; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / sides;
        points.push_back(center + glm::vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
    }
    // The tips follow the ring in `points`: six sides give tips 6 and 7, and 12 triangles.
    int top = sides, bottom = sides + 1;
    points.push_back(center + glm::vec3(0, up, 0));
    points.push_back(center - glm::vec3(0, down, 0));
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        faces.push_back({i, j, top});
        faces.push_back({i, j, bottom});
    }
    polyhedron(points, faces, color);
}

void MeshBuilder::append(const MeshBuilder& other, glm::vec3 offset) {
    // Read before the positions grow, because the other mesh's indices count from its own zero and
    // must move past the vertices already here.
    auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const auto& p : other.mesh_.positions) mesh_.positions.push_back(p + offset);
    mesh_.normals.insert(mesh_.normals.end(), other.mesh_.normals.begin(),
                         other.mesh_.normals.end());
    mesh_.colors.insert(mesh_.colors.end(), other.mesh_.colors.begin(), other.mesh_.colors.end());
    mesh_.uvs.insert(mesh_.uvs.end(), other.mesh_.uvs.begin(), other.mesh_.uvs.end());
    for (auto i : other.mesh_.indices) mesh_.indices.push_back(base + i);
}

// Hands out a copy, so later additions to the builder do not change a mesh already built.
std::shared_ptr<engine::Mesh> MeshBuilder::build() const {
    return std::make_shared<engine::Mesh>(mesh_);
}

}  // namespace game
