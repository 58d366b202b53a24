// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Shaders.h"

#include <string>

namespace engine::shaders {

namespace {

// The dissolve's noise, shared by the surface and the outline's mask so they fade in alike.
const std::string kDissolveHash = R"(
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
)";
// Dissolve works on cells a twelfth of a unit wide in the mesh's own space: a cell stays while its
// hash is below uCutoff, so 0.25 keeps roughly a quarter of them, and 1 skips the test.
// uLightCount may not exceed the arrays' 8. A directional light's vector has to arrive normalised,
// as only the point light branch divides by length. Point lights fall off squared: at 5 units of a
// range of 10, fade is 0.5 * 0.5 = 0.25. Emission is added after lighting, so it shows in the
// dark, and takes the vertex colour but not the texture.
const std::string kMeshFragmentSource = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uBaseColor;
uniform vec4 uEmission;
uniform int uLit;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform float uCutoff;
uniform vec3 uAmbient;
uniform int uLightCount;
// xyz: direction towards the light (w = 0) or its position (w = 1).
uniform vec4 uLightVector[8];
// rgb: colour times intensity; a: range of a point light.
uniform vec4 uLightColor[8];
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
)" + kDissolveHash + R"(void main() {
    vec4 base = uBaseColor * vColor;
    if (uUseTexture == 1) base *= texture(uTexture, vUv);
    if (uCutoff < 1.0 && hash(floor(vLocal * 12.0)) >= uCutoff) discard;
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l = uLightVector[i].xyz;
            float fade = 1.0;
            if (uLightVector[i].w > 0.5) {
                vec3 d = l - vWorld;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                fade = clamp(1.0 - dist / uLightColor[i].a, 0.0, 1.0);
                fade *= fade;
            }
            light += uLightColor[i].rgb * max(dot(n, l), 0.0) * fade;
        }
        color *= light;
    }
    color += uEmission.rgb * vColor.rgb;
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) /
                        (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor.rgb, f);
    }
    fragColor = vec4(color, base.a);
}
)";
// Writes 1 wherever the mesh surface would survive the dissolve; the composite pass reads only the
// red channel. The cell size of 12.0 and the cutoff test must stay equal to those of the mesh
// fragment shader, or the rim would follow holes the surface does not have. It needs vLocal, so it
// pairs with the mesh vertex shader, whose other outputs it simply leaves unread.
const std::string kMaskFragmentSource = R"(
in vec3 vLocal;
uniform float uCutoff;
out vec4 fragColor;
)" + kDissolveHash + R"(void main() {
    // The same dissolve as the surface, so a car still fading in is outlined as it shows.
    if (uCutoff < 1.0 && hash(floor(vLocal * 12.0)) >= uCutoff) discard;
    fragColor = vec4(1.0);
}
)";

}  // namespace

// The model matrix comes in as four vec4 columns at locations 4 to 7, since one attribute slot
// holds at most a vec4. Normals use the inverse transpose so that they stay perpendicular under
// uneven scale: a scale of (2, 1, 1) halves a normal's x instead of doubling it. A model matrix
// with a zero scale has no inverse, so its normals are undefined. Lengths are not restored here;
// the fragment shader normalises after interpolation. vLocal stays untransformed, which pins the
// dissolve pattern to the mesh as it moves.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Points into the string above, which must therefore be defined first and never change. The
// pointer is filled in during static initialisation, so a static initialiser in another source
// file may run earlier and still read null.
const char* const kMeshFragment = kMeshFragmentSource.c_str();

const char* const kMaskFragment = kMaskFragmentSource.c_str();

// Effect vertices are already in world space, so there is no model matrix and the position doubles
// as the point fog is measured from.
const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Unlit, and unlike the mesh shader it multiplies emission by the texture too, so a picture's
// black parts do not glow. Fog also thins the alpha by uFogColor.a: halfway into the fog (f =
// 0.5), an alpha of 1 drops to 0.5 when that value is 1 and stays 1 when it is 0. Fog is off
// unless its end lies beyond its start, which also keeps the division from hitting zero.
const char* const kEffectFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uBaseColor;
uniform vec4 uEmission;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 base = uBaseColor * vColor;
    vec4 tex = uUseTexture == 1 ? texture(uTexture, vUv) : vec4(1.0);
    base *= tex;
    vec3 color = base.rgb + uEmission.rgb * vColor.rgb * tex.rgb;
    float alpha = base.a;
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) /
                        (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor.rgb, f);
        alpha *= 1.0 - f * uFogColor.a;
    }
    fragColor = vec4(color, alpha);
}
)";

// Builds one oversized triangle from the vertex index alone, so it needs a draw of three vertices
// and no vertex buffer. Indices 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), which land at (-1,
// -1), (3, -1) and (-1, 3). The part inside the screen gets vUv from 0 to 1, and a single triangle
// leaves no diagonal seam.
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The anchor is the point that stays put while the picture is scaled around it. With an anchor of
// 0.5 and a scale of 0.5, the screen's 0 to 1 reads 0.25 to 0.75, so the middle half fills the
// screen. A scale above 1 reads past the picture's edge, where the texture's wrap mode decides
// what shows.
const char* const kBackgroundFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
// Picture coordinates = anchor + (screen coordinates - anchor) * scale.
uniform vec2 uAnchor;
uniform vec2 uScale;
out vec4 fragColor;
void main() {
    // Pictures are stored from the top row down.
    vec2 screen = vec2(vUv.x, 1.0 - vUv.y);
    fragColor = texture(uTexture, uAnchor + (screen - uAnchor) * uScale) * uTint;
}
)";

// Brightness is the largest channel, so a pure saturated colour passes as easily as white, and
// scaling by one weight keeps its hue. With a threshold of 1 the knee is 0.5: brightness 0.5 gives
// nothing, 1 gives a weight of about 0.125, and 2 gives 0.5. The cap of 64 keeps one extremely
// bright pixel from flooding the blur, and the 1e-4 terms guard against dividing by zero at a zero
// threshold or on black.
const char* const kBloomPrefilterFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
vec3 bright(vec2 uv) {
    vec3 c = texture(uSource, uv).rgb;
    float brightness = max(c.r, max(c.g, c.b));
    // A soft knee keeps the glow from popping on at the threshold.
    float knee = uThreshold * 0.5;
    float soft = clamp(brightness - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float weight = max(soft, brightness - uThreshold) / max(brightness, 1e-4);
    return min(c * weight, vec3(64.0));
}
void main() {
    // Each tap is weighed before they are averaged, so a thin bright line still glows
    // though it covers a fraction of the pixels under this one.
    vec3 c = bright(vUv + uTexel * vec2(-0.5, -0.5));
    c += bright(vUv + uTexel * vec2(0.5, -0.5));
    c += bright(vUv + uTexel * vec2(-0.5, 0.5));
    c += bright(vUv + uTexel * vec2(0.5, 0.5));
    fragColor = vec4(c * 0.25, 1.0);
}
)";

// The centre counts 4 and each corner 1, so dividing by their sum of 8 leaves a flat area's
// brightness unchanged. Change a weight and the divisor must follow, or each further pass would
// brighten or darken the glow.
const char* const kBloomDownFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 4.0;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    fragColor = vec4(c / 8.0, 1.0);
}
)";

// Four far taps count 1 and four diagonal ones 2, 12 in all, so uScatter alone sets the gain: a
// flat 0.6 with a scatter of 0.5 comes out as 0.3.
const char* const kBloomUpFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uScatter;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-2.0, 0.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(2.0, 0.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(0.0, -2.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(0.0, 2.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb * 2.0;
    fragColor = vec4(c / 12.0 * uScatter, 1.0);
}
)";

namespace {

// The final pass, built with and without edge smoothing so that presets without it pay
// nothing for it (a software rasteriser may run both sides of a branch).
const std::string kCompositeSource = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uBloomSpread;
uniform int uBloomOn;
uniform vec3 uBloomColor;
uniform vec4 uColorFilter;
uniform float uVignette;
uniform float uVignetteSmoothness;
uniform vec3 uVignetteColor;
uniform float uAspect;
uniform vec2 uSceneTexel;
#ifdef OUTLINE
uniform sampler2D uOutlineMask;
uniform vec3 uOutlineColor;
uniform vec3 uOutlineEdgeColor;
// The outline's width in texture coordinates.
uniform vec2 uOutlineReach;
// How much of the rim around the marked shapes covers this pixel: x the inner half (the
// mask's widest value at half reach, less its own), y the outer half.
vec2 outlineCover(vec2 uv) {
    const vec2 dirs[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0),
                                 vec2(-0.7071, 0.7071), vec2(-1.0, 0.0), vec2(-0.7071, -0.7071),
                                 vec2(0.0, -1.0), vec2(0.7071, -0.7071));
    float inner = 0.0, outer = 0.0;
    for (int i = 0; i < 8; ++i) {
        inner = max(inner, texture(uOutlineMask, uv + dirs[i] * uOutlineReach * 0.5).r);
        outer = max(outer, texture(uOutlineMask, uv + dirs[i] * uOutlineReach).r);
    }
    float own = texture(uOutlineMask, uv).r;
    inner = clamp(inner - own, 0.0, 1.0);
    return vec2(inner, clamp(outer - own - inner, 0.0, 1.0));
}
#endif
out vec4 fragColor;
vec3 tonemap(vec3 c) {
    // Identity below the knee so plain colours stay exact; highlights roll off to 1.
    const float knee = 0.8;
    vec3 over = max(c - knee, 0.0);
    vec3 rolled = knee + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
    return mix(c, rolled, step(knee, c));
}
#ifdef SMOOTH_EDGES
float luma(vec3 c) {
    return dot(min(c, vec3(1.0)), vec3(0.299, 0.587, 0.114));
}
// Blends across an edge along its direction, found from the brightness of the four
// diagonal neighbours; flat areas keep their own colour.
vec3 sceneColor(vec2 uv) {
    vec3 m = texture(uScene, uv).rgb;
    float lm = luma(m);
    float nw = luma(texture(uScene, uv + uSceneTexel * vec2(-1.0, 1.0)).rgb);
    float ne = luma(texture(uScene, uv + uSceneTexel * vec2(1.0, 1.0)).rgb);
    float sw = luma(texture(uScene, uv + uSceneTexel * vec2(-1.0, -1.0)).rgb);
    float se = luma(texture(uScene, uv + uSceneTexel * vec2(1.0, -1.0)).rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) return m;
    vec2 dir = vec2(sw + se - nw - ne, nw + sw - ne - se);
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -4.0, 4.0) * uSceneTexel;
    vec3 inner = 0.5 * (texture(uScene, uv - dir * 0.1667).rgb +
                        texture(uScene, uv + dir * 0.1667).rgb);
    vec3 outer = 0.5 * inner + 0.25 * (texture(uScene, uv - dir * 0.5).rgb +
                                       texture(uScene, uv + dir * 0.5).rgb);
    float lOuter = luma(outer);
    return lOuter < lo || lOuter > hi ? inner : outer;
}
#else
vec3 sceneColor(vec2 uv) {
    return texture(uScene, uv).rgb;
}
#endif
void main() {
    vec3 c = sceneColor(vUv);
    if (uBloomOn == 1)
        c += (texture(uBloom, vUv).rgb + texture(uBloomSpread, vUv).rgb) * uBloomColor;
    // Filtered in HDR, so a tinted level keeps its neon bright.
    c = tonemap(max(c * uColorFilter.rgb, 0.0));
    if (uVignette > 0.0) {
        vec2 d = (vUv - 0.5) * 2.0;
        d.x *= min(uAspect, 1.0) * 0.5 + 0.5;
        float r = length(d) / 1.41421356;
        float inner = mix(0.75, 0.0, uVignetteSmoothness);
        float v = smoothstep(inner, 1.0, r) * uVignette * 1.6;
        c = mix(c, uVignetteColor, clamp(v, 0.0, 1.0));
    }
#ifdef OUTLINE
    // After the grade and the corners: neither the level's filter nor the vignette dims it.
    // Two tones, so it stands out from a dark road and a glowing one alike.
    vec2 rim = outlineCover(vUv);
    c = mix(mix(c, uOutlineEdgeColor, rim.y), uOutlineColor, rim.x);
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";
// The define has to precede the source, because the #ifdef lines choose sceneColor as they are
// read. Smoothing starts only where contrast reaches the larger of 0.04 and an eighth of the
// brightest sample: 0.05 around a brightness of 0.4. The wide blend is dropped for the narrow one
// when its brightness leaves the range of the neighbourhood, a sign that it reached across another
// edge.
const std::string kCompositeSmoothSource = "#define SMOOTH_EDGES\n" + kCompositeSource;
// Adds the rim and its uniforms. Next to a broad shape, a pixel a quarter of the reach outside
// gets cover (1, 0) and the main colour; at three quarters it gets (0, 1) and the edge colour.
// Inside the shape its own mask value of 1 cancels both, so the surface stays uncovered.
const std::string kCompositeOutlineSource = "#define OUTLINE\n" + kCompositeSource;
// Stacked on the smooth source, so both defines come before the code. The rim is mixed in after
// sceneColor has run, so edge smoothing does not touch it.
const std::string kCompositeSmoothOutlineSource = "#define OUTLINE\n" + kCompositeSmoothSource;

}  // namespace

// The vignette measures distance so that a corner is 1 on a screen at least as wide as tall; on a
// narrower one x counts less. A smoothness of 0.4 starts the darkening at 0.45, and a strength of
// 0.5 reaches 0.8 in the corner.
const char* const kCompositeFragment = kCompositeSource.c_str();
const char* const kCompositeSmoothFragment = kCompositeSmoothSource.c_str();
const char* const kCompositeOutlineFragment = kCompositeOutlineSource.c_str();
const char* const kCompositeSmoothOutlineFragment = kCompositeSmoothOutlineSource.c_str();

// Takes pixels with the origin at the bottom left and y upwards: on an 800 by 600 uScreen, (0, 0)
// maps to (-1, -1) and (400, 300) to the centre. uScreen must not be zero in either direction.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, alpha included, so white shows a picture unchanged. Colour
// is not multiplied by alpha here, which leaves translucency to the blend function.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uUseTexture;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture == 1) c *= texture(uTexture, vUv);
    fragColor = c;
}
)";

}  // namespace engine::shaders
