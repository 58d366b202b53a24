// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

// Draws each frame in a fixed order: background picture, meshes, effects, outline mask,
// post-processing, then the overlay at output size. attach must succeed before render does
// anything, and its GL context must be current for the GL work. render gathers camera and lights
// into a Frame and passes it to the draw methods, which sort their items and set state through
// applyBlend and setMaterialUniforms. The scene's size follows the quality preset and a scale
// steered by addFrameTime. Before a scene switch, readyToShow plans first draws that later render
// calls work through in short slices.
constexpr int kMaxLights = 8;
// Time a frame may spend on first draws of the scene to come, besides its own drawing; a
// single first draw may take longer.
constexpr std::chrono::milliseconds kWarmUpSlice{12};

// A white dot whose alpha fades from the centre to nothing at the rim, used for effects whose
// material has no texture.
std::shared_ptr<Image> makeSoftDot() {
    constexpr int n = 64;
    auto image = std::make_shared<Image>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to the range -1 to 1: column 0 lands at about -0.984 and column
            // 63 at 0.984, so the dot is symmetric.
            float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Squaring softens the rim: halfway out a is 0.5, which stores 63 rather than 127.
            // Corners lie further than 1 from the centre and were clamped to 0.
            p[3] = static_cast<std::uint8_t>(a * a * 255.0f);
        }
    return image;
}

// Takes the six clip planes out of a view-projection matrix. A point is inside when -w <= x <= w,
// and likewise for y and z, so each plane is the last row plus or minus another; the transpose
// makes rows reachable as columns. The normals point inwards.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                    t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With unit normals, dot(normal, point) + w is a distance in world units, which drawMeshes
    // compares with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

}  // namespace

// What the draws of one frame share. The defaults form a usable frame without camera, lights or
// fog, and warmUp draws with exactly that.
struct Renderer::Frame {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 fogColor{0.0f};
    // Start and end distance; an end not beyond the start means no fog.
    glm::vec2 fogRange{0.0f};
    glm::vec3 ambient{0.0f};
    int lightCount = 0;
    // For a directional light xyz points towards the light and w is 0; otherwise xyz is its
    // position and w is 1. The matching lightColor carries the range in w.
    std::array<glm::vec4, kMaxLights> lightVector{};
    std::array<glm::vec4, kMaxLights> lightColor{};
    EffectView view;
};

Renderer::Renderer(Engine& engine) : EngineService(engine) {
    // Goes through the setter so that the scale's floor fits the level from the start.
    setQualityLevel(quality_);
}

// Its GL context must still be current if it was never detached.
Renderer::~Renderer() {
    detach();
}

std::string Renderer::describeGl() {
    const auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        // glGetString returns null on failure, from which a string must not be built.
        return std::string(s ? s : "unnamed");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

bool Renderer::attach(glm::ivec2 size, unsigned framebuffer, std::string* error) {
    // Attaching again releases the old objects first. If a later step fails, the renderer stays
    // detached.
    if (attached_) detach();
    gles_ = !epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
    Log::runFact(Log::Fact::Gl, describeGl());
    // epoxy reports major * 10 + minor, so 33 is 3.3. Checked before anything is made, so this
    // return has nothing to undo.
    if (version < (gles_ ? 30 : 33)) {
        if (error) *error = "needs OpenGL 3.3 or OpenGL ES 3.0";
        return false;
    }
    meshProgram_ = std::make_unique<GlProgram>();
    effectProgram_ = std::make_unique<GlProgram>();
    backgroundProgram_ = std::make_unique<GlProgram>();
    maskProgram_ = std::make_unique<GlProgram>();
    post_ = std::make_unique<PostProcessor>();
    overlay_ = std::make_unique<OverlayPainter>();
    std::string why;
    using namespace shaders;
    if (!meshProgram_->build(kMeshVertex, kMeshFragment, gles_, &why) ||
        !effectProgram_->build(kEffectVertex, kEffectFragment, gles_, &why) ||
        !backgroundProgram_->build(kFullscreenVertex, kBackgroundFragment, gles_, &why) ||
        !maskProgram_->build(kMeshVertex, kMaskFragment, gles_, &why) ||
        !post_->setup(gles_, &why) || !overlay_->setup(gles_, &why)) {
        Log::warning("renderer: shader build failed: ", why);
        if (error) *error = "shader build failed: " + why;
        // Drops whatever was built before the failure. renderScale tests post_ for null, and
        // attached_ is still false, so render returns at once.
        meshProgram_.reset();
        effectProgram_.reset();
        backgroundProgram_.reset();
        maskProgram_.reset();
        post_.reset();
        overlay_.reset();
        return false;
    }
    // Carries the model matrices of instanced draws. drawMeshes, drawOutlineMask and warmUp each
    // refill it, so its content counts only until the next of them.
    glGenBuffers(1, &instanceBuffer_);
    cache_.setInstanceBuffer(instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVertices_);
    glGenBuffers(1, &effectIndices_);
    // The vertex array records the attribute layout set below, so drawing effects later needs only
    // this one bind. The locations 0, 1 and 2 are position, colour and texture coordinates.
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVertices_);
    GLsizei stride = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
    // Bound while effectVao_ is bound, which stores it there. That is why drawEffects and warmUp
    // upload indices without binding this buffer themselves.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, effectIndices_);
    glBindVertexArray(0);
    softDot_ = makeSoftDot();
    size_ = size;
    framebuffer_ = framebuffer;
    // Set last, once everything render relies on exists.
    attached_ = true;
    return true;
}

// Does nothing when already detached, so the destructor can call it after an explicit detach.
void Renderer::detach() {
    if (!attached_) return;
    cache_.clear();
    meshProgram_.reset();
    effectProgram_.reset();
    backgroundProgram_.reset();
    maskProgram_.reset();
    post_.reset();
    overlay_.reset();
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &effectVao_);
    glDeleteBuffers(1, &effectVertices_);
    glDeleteBuffers(1, &effectIndices_);
    instanceBuffer_ = emptyVao_ = effectVao_ = effectVertices_ = effectIndices_ = 0;
    // The first draws made so far belong to the lost context, so readyToShow has to plan them
    // again.
    warming_ = nullptr;
    warmPlan_.clear();
    attached_ = false;
}

void Renderer::setQualityLevel(int level) {
    quality_ = std::clamp(level, 0, qualityLevelCount() - 1);
    // A higher floor lifts a lower chosen scale at once. The preset's other values are read in
    // each render.
    scale_.setFloor(QualityPreset::all()[static_cast<std::size_t>(quality_)].scaleFloor);
}

// `capped` applies the preset's pixel limit; render turns it off for a fixed scale, which is then
// a share of the full output.
glm::ivec2 Renderer::sceneSizeFor(glm::ivec2 output, const QualityPreset& preset, float scale,
                                  bool capped) {
    const double pixels = static_cast<double>(output.x) * output.y;
    // The limit is on area, so each side shrinks by the square root. An output of 1080x1920 has
    // 2073600 pixels against High's 518400: a quarter, so half of each side, 540x960. A scale of
    // 0.8 then gives 432x768.
    const double cap =
        capped && pixels > preset.maxScenePixels ? std::sqrt(preset.maxScenePixels / pixels) : 1.0;
    const glm::dvec2 size = glm::dvec2(output) * (cap * std::clamp(scale, 0.0f, 1.0f));
    return glm::max(glm::ivec2(glm::round(size)), glm::ivec2(1));
}

// Runs in each render, so a changed setting takes effect in the next frame. A stored -1 means no
// fixed scale.
void Renderer::readFixedScale() {
    const float stored = engine().settings().getFloat(kRenderScaleKey, -1.0f);
    if (stored == -1.0f || !std::isfinite(stored)) {
        scale_.setFixed(std::nullopt);
        return;
    }
    const float lowest = RenderScaleController::kLowestFixed;
    // Remembering the last bad value limits the warning to once per value instead of once per
    // frame.
    if (!(stored >= lowest && stored <= 1.0f) && stored != badScale_) {
        Log::warning("renderer: stored ", kRenderScaleKey, " ", stored, " is outside ", lowest,
                     "-1; drawing at ", std::clamp(stored, lowest, 1.0f));
        badScale_ = stored;
    }
    // setFixed clamps by itself: a stored 0.3 draws at 0.5.
    scale_.setFixed(stored);
}

void Renderer::addFrameTime(double seconds, double busy) {
    // A time arrives after the next frame is drawn: the frame it measures is the one before.
    constexpr int kFramesToSettle = 2;
    // Frames during a load are slow for reasons a smaller scene can't cure, so they are not
    // counted, nor are the first two times after it.
    if (engine().isLoading()) {
        settling_ = kFramesToSettle;
        return;
    }
    if (settling_ > 0) {
        --settling_;
        return;
    }
    // After a change the next two times are skipped, as they may still measure a frame drawn at
    // the old size or the remaking of the targets.
    if (scale_.addFrame(seconds, busy)) settling_ = kFramesToSettle;
}

// Measured from the real widths, so it includes the preset's pixel limit: a scene 540 wide in a
// window 1080 wide gives 0.5. Before the first scene target exists it answers 1.
float Renderer::renderScale() const {
    const glm::ivec2 scene = post_ ? post_->sceneSize() : glm::ivec2(0);
    if (scene.x <= 0 || size_.x <= 0) return 1.0f;
    return static_cast<float>(scene.x) / static_cast<float>(size_.x);
}

// Splits 0 to 1 into equal steps. With six levels, 0.7 passes 4/6 but not 5/6 and gives level 4; 1
// gives 5, and anything below 1/6, negative values included, gives 0.
int Renderer::qualityLevelFor(float quality) {
    const int levels = qualityLevelCount();
    int level = 0;
    // In double precision, so a stored 0.4f (slightly above 0.4) counts as reaching 0.4.
    for (int i = 0; i < levels; ++i)
        if (static_cast<double>(quality) >= i * (1.0 / levels)) level = i;
    return level;
}

void Renderer::render() {
    if (!attached_ || size_.x <= 0 || size_.y <= 0) return;
    stats_ = {};
    cache_.collect();
    float dt = engine().time().deltaTime;
    // Effects move on even when no camera draws them, and before drawing, so that their geometry
    // shows this frame's state.
    std::vector<EffectRenderer*> effects = engine().findAll<EffectRenderer>();
    for (EffectRenderer* e : effects)
        if (e->enabled()) e->advance(dt);

    const QualityPreset& preset = QualityPreset::all()[static_cast<std::size_t>(quality_)];
    // Must come before the size is computed, which asks whether the scale is fixed.
    readFixedScale();
    post_->beginScene(sceneSizeFor(size_, preset, scale_.scale(), !scale_.fixed()), preset);
    // Into the scene target, which the clear below wipes: the same target, so the same states.
    if (warming_ != engine().nextScene()) {
        // The planned scene is no longer the next one, so the rest of its first draws would be
        // wasted.
        warming_ = nullptr;
        warmPlan_.clear();
    }
    if (warmed_ < warmPlan_.size()) warmUp();
    // Clearing depth obeys the depth mask, so writes have to be on or the old depth would stay.
    glDepthMask(GL_TRUE);
    Camera* camera = Camera::main(engine());
    // Without a camera the frame is plain black, yet post-processing and the overlay still run.
    glm::vec4 clear = camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        Frame frame;
        // The target's own size gives the aspect, since rounding can make it differ a little from
        // the window's.
        glm::vec2 scene(post_->sceneSize());
        frame.viewProjection = camera->projectionMatrix(scene.x / scene.y) * camera->viewMatrix();
        const Object& eye = camera->object();
        frame.cameraPosition = eye.position();
        frame.view = {frame.cameraPosition, eye.right(), eye.up()};
        frame.fogColor = camera->fogColor;
        frame.fogRange = camera->fogEnd > camera->fogStart
                             ? glm::vec2(camera->fogStart, camera->fogEnd)
                             : glm::vec2(0.0f);
        frame.ambient = camera->ambientColor;
        for (Light* light : engine().findAll<Light>()) {
            // Enabled lights are taken in the order findAll returns them; those after the eighth
            // are ignored.
            if (!light->enabled() || frame.lightCount == kMaxLights) continue;
            auto i = static_cast<std::size_t>(frame.lightCount++);
            const Object& o = light->object();
            frame.lightVector[i] = light->type == Light::Type::Directional
                                       ? glm::vec4(-o.forward(), 0.0f)
                                       : glm::vec4(o.position(), 1.0f);
            // The lower bound keeps a zero or negative range from reaching the shader.
            frame.lightColor[i] =
                glm::vec4(light->color * light->intensity, std::max(light->range, 1e-3f));
        }
        if (camera->backgroundImage)
            drawBackground(camera->backgroundImage, camera->backgroundAnchor);
        // Meshes write the depth that effects are tested against. The mask comes last, as it needs
        // that depth and the outlined batches collected by drawMeshes.
        drawMeshes(frame);
        drawEffects(frame);
        if (outlineOn_ && !outlinedBatches_.empty()) drawOutlineMask(frame);
    }

    PostProcessVolume* volume = nullptr;
    // The comparison is strict, so of two volumes with equal priority the first one found stays.
    for (PostProcessVolume* v : engine().findAll<PostProcessVolume>())
        if (v->enabled() && (!volume || v->priority > volume->priority)) volume = v;
    // finish leaves framebuffer_ bound with a viewport of the full output, and the overlay is
    // drawn after it so that colour filter, glow and scene scale don't touch it.
    stats_.postPasses =
        post_->finish(volume, framebuffer_, size_, outlineOn_ ? &outline_ : nullptr);

    overlayList_.clear();
    for (OverlaySource* source : engine().servicesOf<OverlaySource>())
        source->appendOverlay(overlayList_, glm::vec2(size_));
    stats_.overlayDrawCalls = overlay_->draw(overlayList_, size_, cache_);
}

void Renderer::drawBackground(const std::shared_ptr<const Image>& image, glm::vec2 anchor) {
    unsigned tex = cache_.texture(image);
    // Without a texture the clear colour simply stays visible.
    if (!tex) return;
    // Neither tests nor writes depth, so the picture ends up behind everything drawn after it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    backgroundProgram_->use();
    backgroundProgram_->set("uTexture", 0);
    backgroundProgram_->set("uTint", glm::vec4(1.0f));
    // Cover the frame: the picture's shorter side fits, the longer one is cropped.
    const Image& img = *image;
    glm::vec2 scene(post_->sceneSize());
    // Compares the shapes of scene and picture. A 540x960 scene with a square picture gives
    // 0.5625, so the full height and about 56% of the width are used.
    float ratio = (scene.x / scene.y) / (static_cast<float>(img.width) / img.height);
    backgroundProgram_->set("uScale",
                            ratio < 1.0f ? glm::vec2(ratio, 1.0f) : glm::vec2(1.0f, 1.0f / ratio));
    backgroundProgram_->set("uAnchor", glm::clamp(anchor, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The three corners come from the vertex shader, so no vertex data is bound.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

// Meant to be asked repeatedly until it returns true: the first call plans, and render does the
// drawing between calls. An empty plan is ready at once.
bool Renderer::readyToShow(Scene& next) {
    // Nothing is drawn while there is no output (a minimised window): a load must not wait.
    if (!attached_ || size_.x <= 0 || size_.y <= 0) return true;
    if (warming_ != &next) planWarmUp(next);
    if (warmed_ < warmPlan_.size()) return false;
    // Forgetting the scene makes a later question about the same one plan afresh.
    warming_ = nullptr;
    warmPlan_.clear();
    return true;
}

// Lists each distinct draw the scene will need, so that uploads and the driver's first-use work
// happen before the scene is shown.
void Renderer::planWarmUp(Scene& next) {
    warming_ = &next;
    warmPlan_.clear();
    warmed_ = 0;
    // Keyed by background or mesh together with material: a hundred renderers sharing both need
    // one entry. Effects have neither, so their material alone tells them apart. The plan's shared
    // pointers keep the listed addresses from being reused.
    std::set<std::pair<const void*, const void*>> seen;
    const auto add = [&](WarmUp item) {
        const void* first = item.background ? static_cast<const void*>(item.background.get())
                                            : static_cast<const void*>(item.mesh.get());
        if (seen.insert({first, item.material.get()}).second) warmPlan_.push_back(std::move(item));
    };
    for (Camera* camera : next.allComponents<Camera>())
        if (camera->backgroundImage) add({camera->backgroundImage, nullptr, nullptr, false});
    for (MeshRenderer* r : next.allComponents<MeshRenderer>())
        if (r->mesh && r->sharedMaterial()) add({nullptr, r->mesh, r->sharedMaterial(), false});
    for (EffectRenderer* e : next.allComponents<EffectRenderer>())
        if (e->material) add({nullptr, nullptr, e->material, e->wantsSoftDot()});
}

void Renderer::warmUp() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + kWarmUpSlice;
    // Restored at the end, so the first draws don't show in the frame's statistics.
    const RenderStats counted = stats_;
    Frame frame;
    // The cost that matters is the first use, not the pixels, so drawing is confined to a single
    // one.
    glViewport(0, 0, 1, 1);
    // Tests the clock after drawing, so at least one item is done each frame and the plan always
    // ends, even when single items exceed the slice.
    do {
        warmUp(warmPlan_[warmed_++], frame);
    } while (warmed_ < warmPlan_.size() && Clock::now() < until);
    const glm::ivec2 scene = post_->sceneSize();
    // Puts back the viewport that beginScene set and the states the drawing below starts from.
    glViewport(0, 0, scene.x, scene.y);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats_ = counted;
}

void Renderer::warmUp(const WarmUp& item, Frame& frame) {
    if (item.background) {
        drawBackground(item.background, glm::vec2(0.5f));
        return;
    }
    if (item.mesh) {
        const GpuMesh* mesh = cache_.mesh(item.mesh);
        if (!mesh) return;
        const glm::mat4 identity(1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // A single identity matrix serves as the only instance; drawMeshes refills the buffer
        // afterwards.
        glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STREAM_DRAW);
        meshProgram_->use();
        meshProgram_->set("uViewProjection", frame.viewProjection);
        meshProgram_->set("uTexture", 0);
        meshProgram_->set("uLightCount", 0);
        // Uses the ordinary batch path, so the driver meets the same states as in the real draw.
        drawBatch({mesh, item.material.get(), 0, 1, false}, frame);
        return;
    }
    const Material& m = *item.material;
    // One triangle stands in for the effect's own geometry, in the same vertex layout.
    const EffectVertex corners[3] = {{{-1, -1, 0}, glm::vec4(1), {0, 0}},
                                     {{1, -1, 0}, glm::vec4(1), {1, 0}},
                                     {{0, 1, 0}, glm::vec4(1), {0.5f, 1}}};
    const std::uint32_t indices[3] = {0, 1, 2};
    effectProgram_->use();
    effectProgram_->set("uViewProjection", frame.viewProjection);
    effectProgram_->set("uTexture", 0);
    glBindVertexArray(effectVao_);
    applyBlend(m);
    glDisable(GL_CULL_FACE);
    setMaterialUniforms(*effectProgram_, m, frame, item.softDot);
    glBindBuffer(GL_ARRAY_BUFFER, effectVertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
}

void Renderer::drawMeshes(Frame& frame) {
    struct Item {
        const GpuMesh* mesh;
        const Material* material;
        glm::mat4 model;
        float distance;
        bool mirrored;
        bool outlined;
    };
    std::vector<Item> items;
    // Emptied before anything can return, or render would draw the mask from last frame's shapes.
    outlinedBatches_.clear();
    outlinedInstances_.clear();
    auto planes = frustumPlanes(frame.viewProjection);
    for (MeshRenderer* r : engine().findAll<MeshRenderer>()) {
        const Material* material = r->sharedMaterial().get();
        if (!r->enabled() || !material || !r->mesh) continue;
        const GpuMesh* mesh = cache_.mesh(r->mesh);
        if (!mesh) continue;
        const glm::mat4& model = r->object().localToWorld();
        glm::vec3 c = glm::vec3(model * glm::vec4(mesh->center, 1.0f));
        // The columns' lengths are the scales along each axis. The largest keeps the bounding
        // sphere big enough under uneven scaling: radius 2 with scales 1, 3, 1 becomes 6.
        float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
        float radius = mesh->radius * scale;
        bool visible = true;
        // Culled only when the sphere lies wholly behind one plane. Some spheres near a corner of
        // the view pass although they are outside, which costs time but loses nothing.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -radius) visible = false;
        if (!visible) continue;
        // An odd number of negative scales turns triangles inside out; a scale of -1, 1, 1 has
        // determinant -1.
        bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        items.push_back({mesh, material, model, glm::distance(c, frame.cameraPosition), mirrored,
                         outlineOn_ && r->outlined});
    }
    // Opaque first, grouped by material and mesh; then see-through ones, far to near.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        bool ta = a.material->blend != Material::Blend::Opaque;
        bool tb = b.material->blend != Material::Blend::Opaque;
        // Exactly one of the two is see-through here; a goes first if it is b.
        if (ta != tb) return tb;
        if (ta) {
            if (a.material->renderQueue != b.material->renderQueue)
                return a.material->renderQueue < b.material->renderQueue;
            return a.distance > b.distance;
        }
        // std::less orders unrelated pointers consistently, which a plain < does not promise and
        // the sort needs.
        if (a.material != b.material) return std::less<>{}(a.material, b.material);
        if (a.mesh != b.mesh) return std::less<>{}(a.mesh, b.mesh);
        return a.mirrored < b.mirrored;
    });
    instances_.clear();
    std::vector<Batch> batches;
    for (const Item& item : items) {
        // Only neighbours merge, so see-through items keep their far-to-near order even when that
        // splits them into more batches. `first` is the batch's offset into instances_.
        if (batches.empty() || batches.back().mesh != item.mesh ||
            batches.back().material != item.material || batches.back().mirrored != item.mirrored)
            batches.push_back({item.mesh, item.material, instances_.size(), 0, item.mirrored});
        instances_.push_back(item.model);
        ++batches.back().count;
        if (!item.outlined) continue;
        // Opaque ones come grouped by material and mesh, so these batch as well.
        if (outlinedBatches_.empty() || outlinedBatches_.back().mesh != item.mesh ||
            outlinedBatches_.back().material != item.material)
            outlinedBatches_.push_back(
                {item.mesh, item.material, outlinedInstances_.size(), 0, false});
        // The mirrored flag is left out of these batches because the mask pass draws both faces.
        outlinedInstances_.push_back(item.model);
        ++outlinedBatches_.back().count;
    }
    stats_.instances = static_cast<int>(items.size());
    if (batches.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // One upload holds the matrices of all batches; each batch then reads its own part.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(glm::mat4)),
                 instances_.data(), GL_STREAM_DRAW);
    meshProgram_->use();
    meshProgram_->set("uViewProjection", frame.viewProjection);
    meshProgram_->set("uTexture", 0);
    meshProgram_->set("uAmbient", frame.ambient);
    meshProgram_->set("uLightCount", frame.lightCount);
    meshProgram_->set("uLightVector", frame.lightVector.data(), kMaxLights);
    meshProgram_->set("uLightColor", frame.lightColor.data(), kMaxLights);
    for (const Batch& batch : batches) drawBatch(batch, frame);
    // Undoes what the last batch may have left: reversed winding, no depth writes, or blending.
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::setMaterialUniforms(GlProgram& program, const Material& m, const Frame& frame,
                                   bool softDot) {
    program.set("uBaseColor", m.baseColor());
    program.set("uEmission", m.emission());
    program.set("uCameraPosition", frame.cameraPosition);
    // Fog needs both the material's consent and a valid range; otherwise (0, 0) is sent, which
    // stands for none.
    bool fog = m.fog && frame.fogRange.y > frame.fogRange.x;
    // Glowing blends fade to nothing in the distance rather than to the fog colour.
    glm::vec4 fogColor =
        m.blend == Material::Blend::Additive ? glm::vec4(0, 0, 0, 1) : frame.fogColor;
    program.set("uFogColor", fogColor);
    program.set("uFogRange", fog ? frame.fogRange : glm::vec2(0.0f));
    unsigned tex = cache_.texture(m.texture);
    // The soft dot steps in only when the material has no usable texture of its own.
    if (!tex && softDot) tex = cache_.texture(softDot_);
    program.set("uUseTexture", tex ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
}

// Sets depth, culling and blending in full for each mode, so a draw does not depend on the one
// before it.
void Renderer::applyBlend(const Material& m) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    switch (m.blend) {
        case Material::Blend::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case Material::Blend::Alpha:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through surfaces are still tested against depth but don't write it, so they
            // can't hide others drawn later.
            glDepthMask(GL_FALSE);
            break;
        case Material::Blend::Additive:
            glEnable(GL_BLEND);
            // Adds light weighted by alpha and never darkens what is behind.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

void Renderer::drawBatch(const Batch& batch, Frame& frame) {
    const Material& m = *batch.material;
    applyBlend(m);
    // A mirroring placement turns the winding over.
    glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
    setMaterialUniforms(*meshProgram_, m, frame, false);
    meshProgram_->set("uLit", m.shading == Material::Shading::Lit ? 1 : 0);
    // drawOutlineMask sends the same clamped value, so that the marked shape matches the visible
    // one.
    meshProgram_->set("uCutoff", std::clamp(m.getFloat("_cutoff", 1.0f), 0.0f, 1.0f));
    // The attribute pointers set in drawInstances refer to whichever array buffer is bound at that
    // moment, so this one has to be.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    drawInstances(batch);
    stats_.triangles += std::uint64_t(batch.mesh->indexCount / 3) * batch.count;
}

// The caller must have bound the instance buffer and put its program in use.
void Renderer::drawInstances(const Batch& batch) {
    glBindVertexArray(batch.mesh->vao);
    // The attributes are pointed at the batch's first matrix, as a plain instanced draw starts at
    // instance 0. With 64 bytes a matrix, a batch starting at 10 begins at byte 640, and its third
    // column at 672.
    const std::size_t base = batch.first * sizeof(glm::mat4);
    // A matrix attribute takes four locations, one per column, here 4 to 7.
    for (unsigned c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.mesh->indexCount),
                            GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
    ++stats_.drawCalls;
}

void Renderer::drawOutlineMask(Frame& frame) {
    post_->beginMask();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The depth buffer is shared with the scene and must stay as it is while the shapes are tested
    // against it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The same surfaces again: nudged forwards so that they pass the depth they wrote.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Replaces the matrices uploaded by drawMeshes, so this pass has to come after those draws.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(outlinedInstances_.size() * sizeof(glm::mat4)),
                 outlinedInstances_.data(), GL_STREAM_DRAW);
    maskProgram_->use();
    maskProgram_->set("uViewProjection", frame.viewProjection);
    for (const Batch& batch : outlinedBatches_) {
        maskProgram_->set("uCutoff",
                          std::clamp(batch.material->getFloat("_cutoff", 1.0f), 0.0f, 1.0f));
        drawInstances(batch);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::drawEffects(Frame& frame) {
    struct Item {
        const EffectRenderer* effect;
        float distance;
    };
    std::vector<Item> items;
    for (EffectRenderer* e : engine().findAll<EffectRenderer>())
        if (e->enabled() && e->material)
            items.push_back({e, glm::distance(e->center(), frame.cameraPosition)});
    if (items.empty()) return;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        int qa = a.effect->material->renderQueue, qb = b.effect->material->renderQueue;
        // The render queue decides first; within one queue the farther effect is drawn first so
        // that nearer ones blend over it.
        return qa != qb ? qa < qb : a.distance > b.distance;
    });
    effectProgram_->use();
    effectProgram_->set("uViewProjection", frame.viewProjection);
    effectProgram_->set("uTexture", 0);
    glBindVertexArray(effectVao_);
    for (const Item& item : items) {
        // One geometry buffer is reused for all effects, so each must start from an empty one.
        effectGeometry_.clear();
        item.effect->build(effectGeometry_, frame.view);
        if (effectGeometry_.indices.empty()) continue;
        const Material& m = *item.effect->material;
        applyBlend(m);
        // Has to follow applyBlend, which may have turned culling on; effects show both sides.
        glDisable(GL_CULL_FACE);
        setMaterialUniforms(*effectProgram_, m, frame, item.effect->wantsSoftDot());
        glBindBuffer(GL_ARRAY_BUFFER, effectVertices_);
        glBufferData(
            GL_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(effectGeometry_.vertices.size() * sizeof(EffectVertex)),
            effectGeometry_.vertices.data(), GL_STREAM_DRAW);
        // Goes into effectIndices_, which effectVao_ holds as its element buffer. Each index takes
        // 4 bytes, matching GL_UNSIGNED_INT.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(effectGeometry_.indices.size() * 4),
                     effectGeometry_.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(effectGeometry_.indices.size()),
                       GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += effectGeometry_.indices.size() / 3;
    }
    glBindVertexArray(0);
    // The last effect may have left depth writes off and blending on, which later passes don't
    // expect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
