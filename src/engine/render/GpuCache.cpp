// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/GpuCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Keeps GPU copies of meshes and images, keyed by the address of the CPU object. A request finds
// or makes the entry, checks through its weak pointer that the address still belongs to the same
// object, and uploads when the versions differ. An image without mipmaps may be refreshed by its
// changed rows alone. collect() frees entries whose source is gone and clear() frees them all.
// Apart from holds() and setInstanceBuffer(), the public calls may reach GL and need its context
// current, the destructor included.
constexpr int kFloatsPerVertex = 12;

// The next smaller level of a picture of `n` channels: each pixel the mean of the 2x2 under
// it. Level sizes round down, so an odd side's last row or column is left out; a side of 1
// stays 1.
std::vector<std::uint8_t> halve(const std::uint8_t* from, int w, int h, std::size_t n, int& outW,
                                int& outH) {
    outW = std::max(w / 2, 1);
    outH = std::max(h / 2, 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * outH * n);
    for (int y = 0; y < outH; ++y) {
        // The clamp matters for a side of 1: both samples then fall on row 0, which counts twice
        // in the mean.
        const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
        for (int x = 0; x < outW; ++x) {
            const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
            const std::size_t a = (static_cast<std::size_t>(y0) * w + x0) * n;
            const std::size_t b = (static_cast<std::size_t>(y0) * w + x1) * n;
            const std::size_t c = (static_cast<std::size_t>(y1) * w + x0) * n;
            const std::size_t d = (static_cast<std::size_t>(y1) * w + x1) * n;
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * outW + x) * n];
            // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11, 11 sum to 43 and give
            // 11, where plain division would give 10. The sum is an int, so four bytes cannot
            // overflow it.
            for (std::size_t k = 0; k < n; ++k)
                p[k] = static_cast<std::uint8_t>(
                    (from[a + k] + from[b + k] + from[c + k] + from[d + k] + 2) / 4);
        }
    }
    return out;
}

// Has to agree with bytesPerPixel(): with another channel count GL would step through the rows
// wrongly and could read past their end.
GLenum pixelFormat(const Image& image) {
    return image.format == Image::Format::Coverage ? GL_RED : GL_RGBA;
}

GLint internalFormat(const Image& image) {
    return image.format == Image::Format::Coverage ? GL_R8 : GL_RGBA8;
}

// Every smaller level of the bound texture, made here: a software renderer builds the
// levels with a draw whose first use compiles code, a stall of up to 90 ms per picture.
void uploadMipmaps(const Image& image) {
    std::vector<std::uint8_t> level;
    const std::uint8_t* from = image.rgba.data();
    int w = image.width, h = image.height;
    // Runs down to 1x1, because GL treats a texture with missing levels as incomplete under a
    // mipmap filter. An 8x2 picture gets levels 1 to 3: 4x1, 2x1 and 1x1.
    for (int i = 1; w > 1 || h > 1; ++i) {
        int nextW = 0, nextH = 0;
        // `from` points into the old `level` from the second pass on. This works because halve()
        // finishes reading and returns a new vector before the assignment drops the old one.
        level = halve(from, w, h, image.bytesPerPixel(), nextW, nextH);
        glTexImage2D(GL_TEXTURE_2D, i, internalFormat(image), nextW, nextH, 0, pixelFormat(image),
                     GL_UNSIGNED_BYTE, level.data());
        from = level.data();
        w = nextW;
        h = nextH;
    }
}
}  // namespace

GpuCache::~GpuCache() {
    clear();
}

// The returned pointer refers into the map. Adding other meshes does not move it, but it dies when
// its entry is erased by collect(), clear() or the address check below.
const GpuMesh* GpuCache::mesh(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
    auto it = meshes_.find(mesh.get());
    // The same address may now hold a different mesh.
    if (it != meshes_.end() && it->second.source.lock() != mesh) {
        release(it->second.gpu);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) it = meshes_.emplace(mesh.get(), MeshEntry{mesh, {}}).first;
    GpuMesh& gpu = it->second.gpu;
    // A new entry starts at version ~0, which differs from the mesh's version and so forces the
    // first upload.
    if (gpu.version != mesh->version) upload(*mesh, gpu);
    // The count can be 0 even for a mesh with indices, when upload() dropped every triangle.
    return gpu.indexCount ? &gpu : nullptr;
}

void GpuCache::upload(const Mesh& mesh, GpuMesh& gpu) {
    std::size_t n = mesh.positions.size();
    std::vector<float> data(n * kFloatsPerVertex);
    // The bounds start inside out, so the first vertex sets both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &data[i * kFloatsPerVertex];
        glm::vec3 p = mesh.positions[i];
        // Attribute lists may be shorter than the positions; the remaining vertices get an upward
        // normal, white and uv (0, 0).
        glm::vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        glm::vec4 color = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f);
        glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        const float values[kFloatsPerVertex] = {p.x,      p.y,      p.z,     normal.x,
                                                normal.y, normal.z, color.r, color.g,
                                                color.b,  color.a,  uv.x,    uv.y};
        std::copy(values, values + kFloatsPerVertex, v);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Indices past the vertex list would read outside the buffer: drop those triangles.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // Writing the bound as t + 2 avoids unsigned underflow on short lists and skips an incomplete
    // last triangle: 7 indices give two triangles.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        if (mesh.indices[t] < n && mesh.indices[t + 1] < n && mesh.indices[t + 2] < n)
            indices.insert(indices.end(), &mesh.indices[t], &mesh.indices[t] + 3);

    // A later upload reuses the same GL objects and only replaces their contents.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // Bound first, because the vertex array records the attribute setup and the index buffer
    // binding that follow.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Position, normal, color and uv, in the order packed above. They start at floats 0, 3, 6 and
    // 10 and add up to kFloatsPerVertex; a change of layout must alter the packing, these sizes
    // and that constant together.
    const int sizes[] = {3, 3, 4, 2};
    std::size_t offset = 0;
    for (unsigned a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[a]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (unsigned c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        // A divisor of 1 advances attributes 4 to 7 once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + c, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding elsewhere does not replace the one recorded
    // here.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<std::uint32_t>(indices.size());
    gpu.version = mesh.version;
    // The sphere goes around the bounding box: corners (0, 0, 0) and (2, 2, 2) give center (1, 1,
    // 1) and radius about 1.73. Vertices that no kept triangle uses count too.
    gpu.center = (lo + hi) * 0.5f;
    gpu.radius = glm::length(hi - lo) * 0.5f;
}

unsigned GpuCache::texture(const std::shared_ptr<const Image>& image) {
    if (!image || image->width <= 0 || image->height <= 0 || image->rgba.size() < image->byteSize())
        return 0;
    auto it = textures_.find(image.get());
    if (it != textures_.end() && it->second.source.lock() != image) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) it = textures_.emplace(image.get(), TextureEntry{image, 0}).first;
    TextureEntry& entry = it->second;
    if (entry.version == image->version) return entry.id;
    // The row update needs an existing texture of the same size, so a new entry goes straight to
    // the full upload.
    if (entry.id && updateRows(*image, entry)) return entry.id;
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    // Rows are stored without padding. With GL's default alignment of 4, a coverage row of 3
    // pixels would be read as 4 bytes; uploadMipmaps() relies on this setting as well.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat(*image), image->width, image->height, 0,
                 pixelFormat(*image), GL_UNSIGNED_BYTE, image->rgba.data());
    if (image->format == Image::Format::Coverage) {
        // A quarter of the memory of white RGBA, sampled the same.
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int c = 0; c < 4; ++c)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + c, swizzle[c]);
    }
    if (image->mipmaps) uploadMipmaps(*image);
    // Without smaller levels the filter must not ask for them: GL's default does, and the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    image->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.version = image->version;
    return entry.id;
}

// Compares row versions with the entry's version and sends one block of rows. It does not compare
// sizes with the GL texture, so a resized image has to be marked with touch(), not touchRows().
bool GpuCache::updateRows(const Image& image, TextureEntry& entry) {
    // A whole change, or mipmaps that would all need making again, take a full upload.
    if (image.mipmaps || image.wholeVersion > entry.version ||
        image.rowVersion.size() != static_cast<std::size_t>(image.height))
        return false;
    // One span covers all changed rows, including unchanged ones between them: changes in rows 3
    // and 9 send rows 3 to 9. These starting values stand for no change, in which case just the
    // version moves on.
    int first = image.height, last = -1;
    for (int r = 0; r < image.height; ++r) {
        if (image.rowVersion[static_cast<std::size_t>(r)] > entry.version) {
            first = std::min(first, r);
            last = r;
        }
    }
    if (last >= first) {
        glBindTexture(GL_TEXTURE_2D, entry.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, image.width, last - first + 1,
                        pixelFormat(image), GL_UNSIGNED_BYTE, image.pixel(0, first));
    }
    entry.version = image.version;
    return true;
}

bool GpuCache::holds(const Mesh& mesh) const {
    auto it = meshes_.find(&mesh);
    return it != meshes_.end() && it->second.gpu.version == mesh.version;
}

bool GpuCache::holds(const Image& image) const {
    auto it = textures_.find(&image);
    return it != textures_.end() && it->second.version == image.version;
}

void GpuCache::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            // The entry holds the only copy of the GL names, so they must be deleted before it is
            // erased.
            release(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// The cache stays usable afterwards, since the next request uploads again, but pointers and
// texture names handed out earlier are no longer valid.
void GpuCache::clear() {
    for (auto& [key, entry] : meshes_) release(entry.gpu);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
    meshes_.clear();
    textures_.clear();
}

void GpuCache::release(GpuMesh& gpu) {
    // GL ignores the name 0, so an entry that was never uploaded can pass through here.
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = {};
}

}  // namespace engine
