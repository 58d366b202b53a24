// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualityPreset.h"

namespace engine {

// The HDR scene target, the glow and the final pass that smooths edges (when the preset
// asks), tone-maps, filters and darkens the corners into the output framebuffer.
class PostProcessor {
public:
    PostProcessor() = default;
    ~PostProcessor();
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;

    bool setup(bool gles, std::string* error);
    // Binds a scene target of `sceneSize` pixels and sets the viewport.
    void beginScene(glm::ivec2 sceneSize, const QualityPreset& preset);
    // The scene target's size in pixels.
    glm::ivec2 sceneSize() const { return sceneSize_; }
    // A rim around marked shapes, drawn over the finished image: its inner half in `color`,
    // its outer half in `edgeColor`.
    struct Outline {
        glm::vec3 color{1.0f};
        glm::vec3 edgeColor{0.0f};
        // Width as a share of the scene's height.
        float width = 0.005f;
    };
    // Binds a cleared mask of the scene's size that shares its depth: what is drawn there
    // before `finish` gets the outline, where it is not hidden.
    void beginMask();
    // Writes the finished image into `framebuffer`; returns the passes drawn. A scene smaller
    // than the output is finished at its own size and then scaled up, so the output's pixels
    // cost one copy each however large the window. `outline`, when given, rims what the
    // mask holds since `beginMask`.
    int finish(const PostProcessVolume* volume, unsigned framebuffer, glm::ivec2 outputSize,
               const Outline* outline = nullptr);

private:
    struct Level {
        unsigned texture = 0;
        unsigned fbo = 0;
        glm::ivec2 size{0};
    };
    void allocate(glm::ivec2 size);
    void allocateFinished();
    void allocateMask();
    void allocateBloom(int bloomLevels);
    void freeBloom();
    void free();
    unsigned makeColorTexture(glm::ivec2 size);
    int bloom(const PostProcessVolume::Bloom& settings);

    GlProgram prefilter_, down_, up_, composite_, compositeSmooth_;
    GlProgram compositeOutline_, compositeSmoothOutline_;
    unsigned vao_ = 0;
    unsigned colorFormat_ = 0;
    glm::ivec2 sceneSize_{0};
    int bloomLevels_ = -1;
    bool smoothEdges_ = false;
    unsigned sceneTexture_ = 0;
    unsigned sceneFbo_ = 0;
    unsigned sceneDepth_ = 0;
    std::vector<Level> levels_;
    // The first level blurred once more: stands in for the finer level the glow skips.
    Level spread_;
    // The finished image at the scene's size, made only while the output is larger.
    Level finished_;
    // The marked shapes, made the first time an outline is asked for.
    Level mask_;
    bool maskDrawn_ = false;
};

}  // namespace engine
