// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/OverlayBuilder.h"

namespace engine {

// Collects interface triangles into one draw list in the order they are added. quad stores its
// corners through vertex and joins them through triangle, which starts a new batch when the image
// or clip changes.
std::uint32_t OverlayBuilder::vertex(glm::vec2 position, glm::vec2 uv, glm::vec4 color) {
    list_.vertices.push_back({position, uv, color});
    return static_cast<std::uint32_t>(list_.vertices.size() - 1);
}

void OverlayBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& batches = list_.batches;
    const auto end = static_cast<std::uint32_t>(list_.indices.size());
    // A batch is one unbroken run of indices, so it grows only if it ends where the list does.
    bool extend = !batches.empty() && batches.back().image == image_ &&
                  batches.back().clip == clip_ &&
                  batches.back().firstIndex + batches.back().indexCount == end;
    if (!extend) batches.push_back({image_, end, 0, clip_});
    list_.indices.insert(list_.indices.end(), {a, b, c});
    batches.back().indexCount += 3;
}

void OverlayBuilder::quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                          glm::vec4 color) {
    std::uint32_t first = vertex(corners[0], uvs[0], color);
    for (int i = 1; i < 4; ++i) vertex(corners[i], uvs[i], color);
    // The corners go round the outline; both triangles share the diagonal from corner 0 to corner
    // 2.
    triangle(first, first + 1, first + 2);
    triangle(first, first + 2, first + 3);
}

}  // namespace engine
