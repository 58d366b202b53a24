// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/OverlayPainter.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/GpuCache.h"
#include "engine/render/Shaders.h"

namespace engine {

// Uploads an overlay's triangles and draws them batch by batch over the current framebuffer.
// setup() must succeed once before draw(): it builds the program and records the vertex layout in
// a vertex array that draw() binds again. Each draw() replaces the contents of both buffers, then
// walks the batches in list order, so later ones cover earlier ones. Setup, drawing and
// destruction all need the same GL context current.
OverlayPainter::~OverlayPainter() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

bool OverlayPainter::setup(bool gles, std::string* error) {
    if (!program_.build(shaders::kOverlayVertex, shaders::kOverlayFragment, gles, error))
        return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array records the attribute layout, the buffer each attribute reads and the index
    // buffer, so it has to be bound before all of them and unbound last.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
    return true;
}

int OverlayPainter::draw(const OverlayDrawList& list, glm::ivec2 screenSize, GpuCache& cache) {
    if (list.batches.empty() || list.indices.empty() || list.vertices.empty()) return 0;
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so it is bound again for the
    // upload; the index buffer comes back with the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(OverlayVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    // Indices past the vertex list would read outside the buffer: clamp them to vertex 0.
    std::vector<std::uint32_t> indices = list.indices;
    auto vertexCount = static_cast<std::uint32_t>(list.vertices.size());
    for (auto& i : indices)
        if (i >= vertexCount) i = 0;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STREAM_DRAW);

    // Depth testing and culling stay off after this returns; scissor and blending are switched off
    // at the end.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.25 = 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uScreen", glm::vec2(screenSize));
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    auto total = static_cast<std::uint32_t>(indices.size());
    for (const OverlayBatch& batch : list.batches) {
        if (batch.firstIndex >= total || batch.indexCount == 0) continue;
        // Cuts a batch off at the end of the index list: with 12 indices, a batch of 6 starting at
        // 9 draws 3. The check above keeps the subtraction from wrapping.
        std::uint32_t count = std::min(batch.indexCount, total - batch.firstIndex);
        if (batch.clip.z > 0.0f) {
            // A clip with width but no height hides the whole batch, unlike a zero width, which
            // means no clip.
            if (batch.clip.w <= 0.0f) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(batch.clip.x), static_cast<GLint>(batch.clip.y),
                      static_cast<GLsizei>(batch.clip.z), static_cast<GLsizei>(batch.clip.w));
        } else {
            // Clears the scissor a previous batch may have left on.
            glDisable(GL_SCISSOR_TEST);
        }
        unsigned tex = cache.texture(batch.image);
        // Texture name 0 means no image, so the shader is told to use the vertex colour alone.
        program_.set("uUseTexture", tex ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The last argument is a byte offset into the index buffer, 4 bytes per index.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(batch.firstIndex) * 4));
        ++calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine
