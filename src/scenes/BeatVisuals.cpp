// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/BeatVisuals.h"

#include <memory>

#include "content/MeshBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "music/AudioVis.h"
#include "music/ImageBeat.h"
#include "music/ParamCube.h"

namespace game {

namespace {

using engine::Material;
using engine::Object;

// Metres from the car to its ring of bars: past the road's edges beside it, and a little
// behind the camera (12 m back), so no bar stands between the camera and the car.
constexpr float kRingRadius = 12.5f;
// A bar's size at height scale 1; ParamCube sets the scale to twice its band's buffered
// value (at most 40). The upper bands of ordinary music read up to about 13 on their beats
// (the spectrum's gain puts a typical hit of the beat band at 3), so the columns stand from
// a few centimetres to three and a half metres, and the loudest moments five and a half:
// taller ones, seen from above, cross the whole picture.
constexpr glm::vec3 kBarSize{0.6f, 0.14f, 0.6f};
// Columns of light, added to the picture rather than drawn solid, so the ones that cross
// the road read as light and never as something to dodge: the lane lines' cyan with a
// magenta tip, tinted by the level's colour filter and bloom like the rest of the night.
constexpr glm::vec4 kBarColor{0.25f, 0.85f, 1.0f, 1.0f};
constexpr glm::vec4 kTipColor{1.0f, 0.3f, 0.85f, 1.0f};
constexpr float kTipShare = 0.2f;
constexpr float kBarGlowStrength = 1.2f;
// With reduce flashing a bar takes about a third of a second to follow its band: a beat
// swells the columns, never flashes them.
constexpr float kBarCalmRate = 3.0f;
// The cover swells by at most a third on the music's accents, and settles quickly.
constexpr float kCoverMaxScale = 1.3f;
constexpr float kCoverSpeed = 0.25f;

Object* findNamed(Object& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        if (Object* found = findNamed(root.child(i), name)) return found;
    }
    return nullptr;
}

Object& barTemplate(engine::Scene& scene) {
    Object& bar = scene.createTemplate("Band Bar");
    MeshBuilder b;
    // Standing on its base, so the height scale grows it upwards from the road.
    const float body = kBarSize.y * (1.0f - kTipShare);
    b.box({0.0f, body * 0.5f, 0.0f}, {kBarSize.x, body, kBarSize.z}, kBarColor);
    b.box({0.0f, body + kBarSize.y * kTipShare * 0.5f, 0.0f},
          {kBarSize.x, kBarSize.y * kTipShare, kBarSize.z}, kTipColor);
    auto glow = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    glow->setColor("_EmissionColor", glm::vec4(glm::vec3(kBarGlowStrength), 1.0f));
    bar.add<engine::MeshRenderer>(b.build(), glow);
    bar.add<ParamCube>().calmRate = kBarCalmRate;
    return bar;
}

}  // namespace

void BeatVisuals::build(engine::Scene& scene, Object& car, Object& canvas) {
    // AudioVis sets every bar down one unit ahead of the car and turns the ring under it,
    // so the ring's distance from that point at the start is the circle's radius.
    Object& ring = scene.create("AudioVis");
    const glm::vec3 start = car.position();
    ring.setPosition({start.x, 0.0f, start.z + 1.0f - kRingRadius});
    ring.add<AudioVis>().cube = &barTemplate(scene);

    if (Object* cover = findNamed(canvas, "AudioTexture")) {
        auto& pulse = cover->add<ImageBeat>();
        pulse.MAX_SCALE = kCoverMaxScale;
        pulse.animationSpeed = kCoverSpeed;
    } else {
        engine::Log::warning("BeatVisuals: no now-playing cover; the picture does not pulse");
    }
}

}  // namespace game
