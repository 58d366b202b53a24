// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace game {

// Builds flat-shaded low-poly meshes from closed solids: every face gets its own
// vertices and its own normal, and faces are wound counter-clockwise seen from outside
// in the engine's left-handed world, whatever order the caller lists the corners in.
class MeshBuilder {
public:
    // A flat convex face; `outward` says which side is outside.
    void face(const std::vector<glm::vec3>& corners, glm::vec3 outward, glm::vec4 color);
    // Faces of an axis-aligned box, by the axis and side they face.
    enum BoxFace : unsigned {
        kMinusX = 1u << 0,
        kPlusX = 1u << 1,
        kMinusY = 1u << 2,
        kPlusY = 1u << 3,
        kMinusZ = 1u << 4,
        kPlusZ = 1u << 5,
        kAllFaces = (1u << 6) - 1,
    };
    // An axis-aligned box; `faces` leaves out the sides that can never be seen.
    void box(glm::vec3 center, glm::vec3 size, glm::vec4 color, unsigned faces = kAllFaces);
    // A box turned by Euler degrees (pitch about x, yaw about y, roll about z; applied
    // roll, pitch, then yaw).
    void orientedBox(glm::vec3 center, glm::vec3 size, glm::vec3 eulerDegrees, glm::vec4 color);
    // A bar of square cross-section `thickness` from `a` to `b`.
    void bar(glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 color);
    // A convex side profile (y, z pairs) extruded across x from x0 to x1.
    void extrudeX(const std::vector<glm::vec2>& profileYZ, float x0, float x1, glm::vec4 color);
    // A convex outline (x, z pairs) extruded up from y0 to y1.
    void extrudeY(const std::vector<glm::vec2>& outlineXZ, float y0, float y1, glm::vec4 color);
    // A convex outline (x, y pairs) extruded along z from z0 to z1.
    void extrudeZ(const std::vector<glm::vec2>& outlineXY, float z0, float z1, glm::vec4 color);
    // A frustum of a regular prism around a vertical axis (radius r0 at the bottom, r1 at
    // the top; r1 = 0 makes a cone or pyramid).
    void frustum(glm::vec3 base, float r0, float r1, float height, int sides, glm::vec4 color,
                 float turnDegrees = 0.0f);
    // Two pyramids base to base: a crystal.
    void bipyramid(glm::vec3 center, float radius, float up, float down, int sides,
                   glm::vec4 color);
    // A closed solid given by its convex hull points: faces of `faces`, each a list of
    // indices into `points`.
    void polyhedron(const std::vector<glm::vec3>& points,
                    const std::vector<std::vector<int>>& faces, glm::vec4 color);

    // Adds every face of `other`, moved by `offset`.
    void append(const MeshBuilder& other, glm::vec3 offset = glm::vec3(0.0f));
    bool empty() const { return mesh_.indices.empty(); }
    std::shared_ptr<engine::Mesh> build() const;

private:
    // A convex outline and its copy moved by `shift`, joined by side faces.
    void prism(const std::vector<glm::vec3>& outline, glm::vec3 shift, glm::vec4 color);

    engine::Mesh mesh_;
};

}  // namespace game
