// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>

#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace engine {

// A mesh uploaded to the GPU, with the bounding sphere used for culling.
struct GpuMesh {
    unsigned vao = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::uint32_t indexCount = 0;
    std::uint64_t version = ~0ull;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// GPU copies of meshes and images, made on first use, uploaded again when their version
// changes and freed once the CPU data is gone.
class GpuCache {
public:
    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Instance matrices for every mesh are read from `instanceBuffer`.
    void setInstanceBuffer(unsigned buffer) { instanceBuffer_ = buffer; }
    // nullptr for a mesh without triangles.
    const GpuMesh* mesh(const std::shared_ptr<const Mesh>& mesh);
    unsigned texture(const std::shared_ptr<const Image>& image);
    // Whether the GPU holds a copy of `mesh` or `image` as it is now.
    bool holds(const Mesh& mesh) const;
    bool holds(const Image& image) const;
    // Frees what nobody holds any more.
    void collect();
    void clear();

private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const Image> source;
        unsigned id = 0;
        std::uint64_t version = ~0ull;
    };

    // Uploads only the rows changed since the entry's version; false when the whole
    // picture must go up.
    static bool updateRows(const Image& image, TextureEntry& entry);
    void upload(const Mesh& mesh, GpuMesh& gpu);
    static void release(GpuMesh& gpu);

    unsigned instanceBuffer_ = 0;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Image*, TextureEntry> textures_;
};

}  // namespace engine
