// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Triangle mesh data on the CPU. Physics builds colliders from it; the renderer uploads
// it and uploads again whenever `version` changes.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    // Per-vertex colour, multiplied with the material colour (empty: white).
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uvs;
    // Three per triangle, counter-clockwise seen from outside.
    std::vector<std::uint32_t> indices;
    std::uint64_t version = 0;

    void touch() { ++version; }
};

}  // namespace engine
