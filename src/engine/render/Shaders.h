// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// GLSL sources of the renderer, without the version line (GlProgram adds it).
namespace engine::shaders {

// Instanced meshes: lit or unlit, emission, distance fog, dissolve.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The marked meshes' shapes, for the outline drawn around them.
extern const char* const kMaskFragment;
// World-space triangles built on the CPU each frame: particles, lines, trails.
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
// A triangle that covers the screen; the post passes and the sky share it.
extern const char* const kFullscreenVertex;
extern const char* const kBackgroundFragment;
extern const char* const kBloomPrefilterFragment;
extern const char* const kBloomDownFragment;
extern const char* const kBloomUpFragment;
extern const char* const kCompositeFragment;
// The same with edge smoothing.
extern const char* const kCompositeSmoothFragment;
// Both, with a rim drawn around the marked shapes after the grade.
extern const char* const kCompositeOutlineFragment;
extern const char* const kCompositeSmoothOutlineFragment;
// Screen-space user interface triangles.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::shaders
