// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/PostProcessor.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

// Draws the scene into an off-screen colour and depth target, builds a glow from it through a
// chain of shrinking textures, and composes both into the output framebuffer. A frame runs
// beginScene, the caller's drawing, optionally beginMask and the marked shapes, then finish, which
// calls bloom when the volume asks for it. setup must succeed first: it builds the programs and
// picks the colour format that makeColorTexture uses. Targets are made when first needed and
// follow sceneSize_; a new size frees them all together, because the mask borrows the scene's
// depth buffer.
bool renderable(GLenum internalFormat, GLenum type) {
    unsigned tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 4, 4, 0, GL_RGBA, type,
                 nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // Only the driver can tell whether it draws into this format, so a tiny texture is attached
    // and the framebuffer asked if it is complete.
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    return ok;
}

}  // namespace

// The GL context that made these objects must be current here.
PostProcessor::~PostProcessor() {
    free();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PostProcessor::setup(bool gles, std::string* error) {
    using namespace shaders;
    // Stops at the first program that fails. The vertex array and colour format are then still
    // unset, so nothing else may be used after a false return.
    if (!prefilter_.build(kFullscreenVertex, kBloomPrefilterFragment, gles, error) ||
        !down_.build(kFullscreenVertex, kBloomDownFragment, gles, error) ||
        !up_.build(kFullscreenVertex, kBloomUpFragment, gles, error) ||
        !composite_.build(kFullscreenVertex, kCompositeFragment, gles, error) ||
        !compositeSmooth_.build(kFullscreenVertex, kCompositeSmoothFragment, gles, error) ||
        !compositeOutline_.build(kFullscreenVertex, kCompositeOutlineFragment, gles, error) ||
        !compositeSmoothOutline_.build(kFullscreenVertex, kCompositeSmoothOutlineFragment, gles,
                                       error))
        return false;
    // Holds no attributes, but a core profile refuses to draw without a bound vertex array.
    glGenVertexArrays(1, &vao_);
    // Half floats keep scene values above 1 for the glow's threshold and the final pass; RGBA8
    // would clamp them to 1.
    colorFormat_ = renderable(GL_RGBA16F, GL_HALF_FLOAT) ? GL_RGBA16F : GL_RGBA8;
    if (colorFormat_ == GL_RGBA8)
        Log::warning("renderer: no floating-point render targets; highlights will clip");
    return true;
}

// The caller owns the returned name. The contents are undefined until something is drawn into the
// texture.
unsigned PostProcessor::makeColorTexture(glm::ivec2 size) {
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat_), size.x, size.y, 0, GL_RGBA,
                 colorFormat_ == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    // The default filter expects mipmaps, and without them the texture would count as incomplete.
    // The blur passes also rely on linear filtering to average neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Blur taps beyond the border repeat the edge instead of bringing in light from the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

void PostProcessor::allocate(glm::ivec2 size) {
    // Also sets bloomLevels_ to -1, so beginScene remakes the glow levels at the new size, and
    // drops the mask that has the old depth buffer attached.
    free();
    sceneSize_ = size;
    sceneTexture_ = makeColorTexture(size);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
}

// Needs sceneSize_ to be set already. A 540x960 scene with four levels gets 135x240, 67x120, 33x60
// and 16x30.
void PostProcessor::allocateBloom(int bloomLevels) {
    freeBloom();
    // Keeps the count asked for, not the count made: when the loop stops early, beginScene would
    // otherwise see a difference and remake the levels each frame.
    bloomLevels_ = bloomLevels;
    // A quarter-size start: the glow is blurred anyway, and its first level is most of its
    // cost.
    glm::ivec2 s = glm::max(sceneSize_ / 4, glm::ivec2(1));
    for (int i = 0; i < bloomLevels; ++i) {
        Level level;
        level.size = s;
        level.texture = makeColorTexture(s);
        glGenFramebuffers(1, &level.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, level.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, level.texture,
                               0);
        levels_.push_back(level);
        // A level with a side this short has nothing left to halve, so small scenes get fewer
        // levels than asked for.
        if (s.x <= 2 || s.y <= 2) break;
        s = glm::max(s / 2, glm::ivec2(1));
    }
    if (levels_.empty()) return;
    spread_.size = levels_[0].size;
    spread_.texture = makeColorTexture(spread_.size);
    glGenFramebuffers(1, &spread_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, spread_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, spread_.texture,
                           0);
}

// Can run repeatedly: deleting the name 0 does nothing, and the names are reset here. The -1
// matches no preset's level count, which forces a rebuild in beginScene.
void PostProcessor::freeBloom() {
    for (Level& l : levels_) {
        glDeleteFramebuffers(1, &l.fbo);
        glDeleteTextures(1, &l.texture);
    }
    levels_.clear();
    glDeleteFramebuffers(1, &spread_.fbo);
    glDeleteTextures(1, &spread_.texture);
    spread_ = Level{};
    bloomLevels_ = -1;
}

// Called only while finished_ is empty, since free resets it whenever the scene size changes.
// Eight bits a channel are enough because it receives the composed image, not the HDR scene.
void PostProcessor::allocateFinished() {
    finished_.size = sceneSize_;
    glGenTextures(1, &finished_.texture);
    glBindTexture(GL_TEXTURE_2D, finished_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneSize_.x, sceneSize_.y, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &finished_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, finished_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finished_.texture,
                           0);
}

void PostProcessor::allocateMask() {
    mask_.size = sceneSize_;
    glGenTextures(1, &mask_.texture);
    glBindTexture(GL_TEXTURE_2D, mask_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, sceneSize_.x, sceneSize_.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &mask_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mask_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mask_.texture, 0);
    // Sharing the scene's depth lets the marked shapes be tested against what is already drawn, so
    // hidden parts leave no mark. beginScene must therefore have made sceneDepth_.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
}

void PostProcessor::beginMask() {
    // True the first time and after each change of scene size, as free sets the mask's size back
    // to zero.
    if (mask_.size != sceneSize_) allocateMask();
    glBindFramebuffer(GL_FRAMEBUFFER, mask_.fbo);
    glViewport(0, 0, sceneSize_.x, sceneSize_.y);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Clears colour only; the depth belongs to the scene and is still needed for the test.
    glClear(GL_COLOR_BUFFER_BIT);
    maskDrawn_ = true;
}

// Drops the targets but keeps the programs, the vertex array and the colour format, so allocate
// can start again at once.
void PostProcessor::free() {
    freeBloom();
    glDeleteFramebuffers(1, &mask_.fbo);
    glDeleteTextures(1, &mask_.texture);
    mask_ = Level{};
    maskDrawn_ = false;
    glDeleteFramebuffers(1, &finished_.fbo);
    glDeleteTextures(1, &finished_.texture);
    finished_ = Level{};
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteTextures(1, &sceneTexture_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneTexture_ = sceneDepth_ = 0;
    // beginScene asks for at least 1x1, so a zero size can't match and the next call allocates.
    sceneSize_ = glm::ivec2(0);
}

void PostProcessor::beginScene(glm::ivec2 sceneSize, const QualityPreset& preset) {
    const glm::ivec2 size = glm::max(sceneSize, glm::ivec2(1));
    // Presets of one size share the scene target; only the glow levels are remade.
    if (size != sceneSize_) allocate(size);
    // Must follow the size check, because allocate resets bloomLevels_. Going from Ultra to High
    // at one size remakes only the glow, with 4 levels instead of 5.
    if (preset.bloomLevels != bloomLevels_) allocateBloom(preset.bloomLevels);
    smoothEdges_ = preset.smoothEdges;
    // Bound last, since the allocations above leave other framebuffers bound. Nothing is cleared
    // here; that is up to the caller.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, size.x, size.y);
}

// Leaves the glow in levels_[0] and spread_ for finish to combine. With n levels it draws 2n
// passes: one prefilter, n-1 down, n-1 up and one spread, so 8 for four levels.
int PostProcessor::bloom(const PostProcessVolume::Bloom& settings) {
    if (levels_.empty()) return 0;
    int passes = 0;
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    // Without blending each pass overwrites its whole target, so no level needs clearing first.
    glDisable(GL_BLEND);

    prefilter_.use();
    prefilter_.set("uSource", 0);
    prefilter_.set("uThreshold", std::max(settings.threshold, 0.0f));
    // Four bilinear taps a quarter of a level texel off centre average the scene pixels
    // under it, whatever the ratio of the sizes.
    prefilter_.set("uTexel", 0.5f / glm::vec2(levels_[0].size));
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    glBindFramebuffer(GL_FRAMEBUFFER, levels_[0].fbo);
    glViewport(0, 0, levels_[0].size.x, levels_[0].size.y);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++passes;

    down_.use();
    down_.set("uSource", 0);
    for (std::size_t i = 1; i < levels_.size(); ++i) {
        // The texel size is that of the level read from, not of the one drawn into.
        down_.set("uTexel", 1.0f / glm::vec2(levels_[i - 1].size));
        glBindTexture(GL_TEXTURE_2D, levels_[i - 1].texture);
        glBindFramebuffer(GL_FRAMEBUFFER, levels_[i].fbo);
        glViewport(0, 0, levels_[i].size.x, levels_[i].size.y);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++passes;
    }

    // Each smaller level is blurred up and added onto the next larger one.
    up_.use();
    up_.set("uSource", 0);
    // Maps 0 to 1 onto 0.5 to 1.5. The default 0.7 gives 1.2, and the last step up then weighs
    // 1.44 / 2.2, about 0.65.
    const float scatter = 0.5f + std::clamp(settings.scatter, 0.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Runs from the smallest level up, so each level already holds everything below it when it is
    // added to the next. A single level skips the loop.
    for (std::size_t i = levels_.size() - 1; i > 0; --i) {
        // Weighed as if there were a finer level above the first, as sharp as the first
        // and holding the rest blurred and scattered once more (the spread pass below):
        // the glow keeps the balance of near and far it would have from a finer start.
        up_.set("uScatter", i == 1 ? scatter * scatter / (1.0f + scatter) : scatter);
        up_.set("uTexel", 0.5f / glm::vec2(levels_[i].size));
        glBindTexture(GL_TEXTURE_2D, levels_[i].texture);
        glBindFramebuffer(GL_FRAMEBUFFER, levels_[i - 1].fbo);
        glViewport(0, 0, levels_[i - 1].size.x, levels_[i - 1].size.y);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++passes;
    }
    // The spread pass must replace last frame's content, not add to it. It has its own texture
    // because levels_[0] can't be read and drawn into at once.
    glDisable(GL_BLEND);
    up_.set("uScatter", scatter);
    up_.set("uTexel", 0.5f / glm::vec2(levels_[0].size));
    glBindTexture(GL_TEXTURE_2D, levels_[0].texture);
    glBindFramebuffer(GL_FRAMEBUFFER, spread_.fbo);
    glViewport(0, 0, spread_.size.x, spread_.size.y);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return passes + 1;
}

int PostProcessor::finish(const PostProcessVolume* volume, unsigned framebuffer,
                          glm::ivec2 outputSize, const Outline* outline) {
    int passes = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // Gives the uniforms below valid values when there is no volume; glow and vignette then stay
    // off.
    PostProcessVolume defaults;
    const PostProcessVolume& v = volume ? *volume : defaults;
    bool bloomOn = volume && v.bloom.active && v.bloom.intensity > 0.0f;
    if (bloomOn) passes += bloom(v.bloom);

    // Any difference in size counts, so a scene larger than the output takes the same route.
    const bool scaled = sceneSize_ != outputSize;
    if (scaled && finished_.size != sceneSize_) allocateFinished();
    const glm::ivec2 target = scaled ? sceneSize_ : outputSize;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? finished_.fbo : framebuffer);
    glViewport(0, 0, target.x, target.y);
    glBindVertexArray(vao_);
    const bool rimmed = outline && maskDrawn_;
    // A mask serves one frame; without a new beginMask the next finish draws no rim.
    maskDrawn_ = false;
    GlProgram& composite = rimmed ? (smoothEdges_ ? compositeSmoothOutline_ : compositeOutline_)
                                  : (smoothEdges_ ? compositeSmooth_ : composite_);
    composite.use();
    if (rimmed) {
        composite.set("uOutlineMask", 3);
        composite.set("uOutlineColor", outline->color);
        composite.set("uOutlineEdgeColor", outline->edgeColor);
        // At least a texel and a half, so a small scene still shows a whole line.
        const float texels = std::max(outline->width * static_cast<float>(sceneSize_.y), 1.5f);
        // A width of 0.005 is 4.8 texels on a scene 960 high; on one 200 high it would be 1 and is
        // raised to 1.5. Dividing by both sides keeps the rim equally wide across and down.
        composite.set("uOutlineReach", texels / glm::vec2(sceneSize_));
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, mask_.texture);
    }
    composite.set("uScene", 0);
    composite.set("uBloom", 1);
    composite.set("uBloomSpread", 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomOn ? levels_[0].texture : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, bloomOn ? spread_.texture : 0);
    // Unit 0 comes last so that it stays the active one for code that runs afterwards.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    composite.set("uBloomOn", bloomOn ? 1 : 0);
    composite.set("uBloomColor", glm::vec3(v.bloom.tint) * v.bloom.intensity);
    glm::vec4 filter = v.colorAdjustments.active ? v.colorAdjustments.colorFilter : glm::vec4(1);
    composite.set("uColorFilter", filter);
    bool vignetteOn = volume && v.vignette.active;
    composite.set("uVignette", vignetteOn ? std::clamp(v.vignette.intensity, 0.0f, 1.0f) : 0.0f);
    composite.set("uVignetteSmoothness", std::clamp(v.vignette.smoothness, 0.01f, 1.0f));
    composite.set("uVignetteColor", v.vignette.color);
    composite.set("uSceneTexel", 1.0f / glm::vec2(sceneSize_));
    // Taken from the output, whose shape the viewer sees; the scene's rounded size can differ
    // slightly.
    composite.set("uAspect", float(outputSize.x) / float(std::max(outputSize.y, 1)));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (!scaled) return passes + 1;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finished_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, outputSize.x, outputSize.y,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The blit split the read and draw bindings. Joining them at full size leaves the same state
    // as the unscaled path, ready for drawing on top.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, outputSize.x, outputSize.y);
    return passes + 2;
}

}  // namespace engine
