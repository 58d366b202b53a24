// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/render/EffectRenderer.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuCache.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/OverlayPainter.h"
#include "engine/render/PostProcessor.h"
#include "engine/render/QualityPreset.h"
#include "engine/render/RenderScaleController.h"

namespace engine {

class Camera;
class Material;

// What the last frame cost.
struct RenderStats {
    // Draw calls of the 3D scene (sky, meshes, effects).
    int drawCalls = 0;
    // Triangles of the 3D scene, every instance counted.
    std::uint64_t triangles = 0;
    // Mesh renderers drawn after culling.
    int instances = 0;
    // Full-screen passes of post-processing.
    int postPasses = 0;
    // Draw calls of the overlay.
    int overlayDrawCalls = 0;
};

// Draws the main camera's view of every active renderer, then post-processing, then
// every overlay source. It draws only while attached to a current GL context, so scenes
// with renderers run unchanged without one (headless).
class Renderer : public EngineService {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Starts drawing into `framebuffer` (0 is a window's) of `size` pixels with the GL
    // context current now; false with the reason in `error`.
    bool attach(glm::ivec2 size, unsigned framebuffer, std::string* error = nullptr);
    // The current context's GL renderer and version, as its driver names them.
    static std::string describeGl();
    // Frees every GL object; call while the context is still current.
    void detach();
    bool attached() const { return attached_; }
    // The output changed size (a window resize).
    void resize(glm::ivec2 size) { size_ = size; }
    glm::ivec2 outputSize() const { return size_; }

    void render() override;
    // Ready once every mesh, picture and drawing state of `next` has been drawn once, a
    // slice per frame into a single pixel of the frame before: a software renderer compiles
    // code the first time it draws with a state, which would stall the scene's first frames.
    bool readyToShow(Scene& next) override;
    const RenderStats& stats() const { return stats_; }
    const GpuCache& cache() const { return cache_; }

    // One of QualityPreset::all(); takes effect with the next frame.
    void setQualityLevel(int level);
    int qualityLevel() const { return quality_; }
    static int qualityLevelCount() { return static_cast<int>(QualityPreset::all().size()); }
    // The level for a quality from 0 to 1, the range split evenly among the levels.
    static int qualityLevelFor(float quality);
    // The level for `quality` (below 0 is the first, above 1 the last).
    void setQuality(float quality) { setQualityLevel(qualityLevelFor(quality)); }

    // The stored setting that fixes the scene's scale (0.5 to 1) instead of letting the frame
    // times choose it.
    static constexpr const char* kRenderScaleKey = "RenderScale";
    // A real-time loop's frame times (see RenderScaleController::addFrame) and the seconds
    // its display gives a frame; without them (offscreen, tests) the scale stays at the top.
    void addFrameTime(double seconds, double busy);
    void setFrameBudget(double seconds) { scale_.setBudget(seconds); }
    // The scene's size for an output of `output` pixels at `scale`: of the preset's pixel
    // count at most when `capped`, else of the output (a scale the player fixed).
    static glm::ivec2 sceneSizeFor(glm::ivec2 output, const QualityPreset& preset, float scale,
                                   bool capped);
    // Width of the scene drawn last against the output's: the scale the player sees.
    float renderScale() const;
    // Whether the stored setting fixes the scale.
    bool renderScaleFixed() const { return scale_.fixed(); }

    // A rim around every outlined mesh renderer, in its own colour after post-processing, so
    // neither fog, the colour filter nor the vignette dims it. Off costs nothing.
    void setOutline(bool on) { outlineOn_ = on; }
    void setOutline(bool on, const PostProcessor::Outline& style) {
        outlineOn_ = on;
        outline_ = style;
    }
    bool outline() const { return outlineOn_; }
    const PostProcessor::Outline& outlineStyle() const { return outline_; }

private:
    struct Batch {
        const GpuMesh* mesh;
        const Material* material;
        std::size_t first;
        std::size_t count;
        bool mirrored;
    };
    struct Frame;
    // One first draw of the scene to come: a picture behind the scene, a mesh in a
    // material, or an effect's material.
    struct WarmUp {
        std::shared_ptr<const Image> background;
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<const Material> material;
        bool softDot = false;
    };
    void readFixedScale();
    void planWarmUp(Scene& next);
    void warmUp();
    void warmUp(const WarmUp& item, Frame& frame);
    void drawBackground(const std::shared_ptr<const Image>& image, glm::vec2 anchor);
    void drawMeshes(Frame& frame);
    void drawBatch(const Batch& batch, Frame& frame);
    // The batch's placements from the bound instance buffer, with its mesh.
    void drawInstances(const Batch& batch);
    void drawEffects(Frame& frame);
    void drawOutlineMask(Frame& frame);
    void setMaterialUniforms(GlProgram& program, const Material& material, const Frame& frame,
                             bool softDot);
    void applyBlend(const Material& material);

    bool attached_ = false;
    bool gles_ = false;
    glm::ivec2 size_{0};
    unsigned framebuffer_ = 0;
    int quality_ = 3;
    RenderStats stats_;
    RenderScaleController scale_;
    // Frame times still to pass over: those of a scene load and of a change of scale, which
    // cost what no scale would save.
    int settling_ = 0;
    // The last out-of-range stored scale warned about, so it is told once.
    float badScale_ = 0.0f;

    GpuCache cache_;
    std::unique_ptr<PostProcessor> post_;
    std::unique_ptr<OverlayPainter> overlay_;
    std::unique_ptr<GlProgram> meshProgram_, effectProgram_, backgroundProgram_, maskProgram_;
    unsigned instanceBuffer_ = 0;
    unsigned effectVao_ = 0;
    unsigned effectVertices_ = 0;
    unsigned effectIndices_ = 0;
    unsigned emptyVao_ = 0;
    std::shared_ptr<Image> softDot_;
    std::vector<glm::mat4> instances_;
    bool outlineOn_ = false;
    PostProcessor::Outline outline_;
    // The outlined renderers drawn this frame, batched as the scene's.
    std::vector<Batch> outlinedBatches_;
    std::vector<glm::mat4> outlinedInstances_;
    EffectGeometry effectGeometry_;
    OverlayDrawList overlayList_;
    const Scene* warming_ = nullptr;
    std::vector<WarmUp> warmPlan_;
    std::size_t warmed_ = 0;
};

}  // namespace engine
