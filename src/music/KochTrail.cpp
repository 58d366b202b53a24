// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/KochTrail.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/TrailRenderer.h"
#include "frontend/SettingsMenu.h"

namespace game {

namespace {

// Heads closer than this to their target have reached it.
constexpr float kArrival = 0.05f;

// Moves by at most `maxDelta` towards `target`; a negative one moves away.
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 diff = target - current;
    const float distance = glm::length(diff);
    // Landing exactly on the target avoids overshooting, and the zero check avoids dividing by
    // zero when a negative step starts on the target.
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + diff / distance * maxDelta;
}

}  // namespace

glm::vec4 KochTrail::Gradient::evaluate(float time) const {
    if (keys.empty()) return glm::vec4(1.0f);
    // Needs the keys in ascending time order, as does the search below, which stops at the first
    // key not before `time`.
    if (time <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (time <= b.time) {
            const float span = b.time - a.time;
            // Keys at 0 and 0.5 give an even mix of their colours at time 0.25.
            return span > 0.0f ? glm::mix(a.color, b.color, (time - a.time) / span) : b.color;
        }
    }
    return keys.back().color;
}

void KochTrail::start() {
    startColor = glm::vec4(0.0f);
    trail.clear();
    if (!trailPrefab) {
        engine::Log::warning("KochTrail: \"", object().name(), "\" has no trail head to send");
        return;
    }
    const int n = vertexCount();
    for (int i = 0; i < n; ++i) addHead(i, n);
}

void KochTrail::addHead(int index, int heads) {
    TrailObject head;
    engine::Object& go = engine().instantiate(*trailPrefab, object().position(),
                                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &object());
    head.GO = go;
    head.Trail = go.get<engine::TrailRenderer>();
    // Each head is coloured on its own, so it needs a material of its own.
    if (head.Trail && head.Trail->material)
        head.Trail->material = std::make_shared<engine::Material>(*head.Trail->material);
    // Spreads the heads over the gradient without reaching its end: four heads sample 0, 0.25, 0.5
    // and 0.75.
    head.EmissionColor =
        trailColor.evaluate(static_cast<float>(index) * (1.0f / static_cast<float>(heads)));

    const auto i = static_cast<std::size_t>(index);
    glm::vec3 from = position[i];
    std::size_t next = i + 1;
    if (generationCount > 0) {
        const std::vector<glm::vec3>& outline = useBezierCurves ? bezierPosition : position;
        // Integer division cuts the outline into equal slices, one per head. Three heads on 13
        // points get slices of 4, so they first aim at points 1, 5 and 9.
        const std::size_t k = outline.size() / static_cast<std::size_t>(heads) * i;
        from = outline[k];
        next = std::min(k + 1, outline.size() - 1);
        head.TargetPosition = outline[next];
    } else {
        // Valid for the last head too, because the polygon's closing point sits at index n.
        head.TargetPosition = position[next];
    }
    head.CurrentTargetNum = static_cast<int>(next);
    go.setLocalEulerAngles(from);
    trail.push_back(head);
}

void KochTrail::frameStep() {
    Movement();
    AudioBehaviour();
}

void KochTrail::Movement() {
    const std::vector<glm::vec3>& outline = path();
    // The wrap below jumps to index 1, which needs at least two points.
    if (outline.size() < 2) return;
    // Strength is not capped here, so louder bands keep speeding the heads up. At band 5 and
    // trailSpeed 50 a head covers 50 units per second.
    const float distance = time().deltaTime * getAudioStrength() * trailSpeed;
    for (TrailObject& head : trail) {
        engine::Object* go = head.GO.get();
        if (!go) continue;
        if (glm::distance(go->localPosition(), head.TargetPosition) < kArrival) {
            go->setLocalPosition(head.TargetPosition);
            // Index 0 is skipped on the wrap: a closed outline ends where it starts.
            if (head.CurrentTargetNum < static_cast<int>(outline.size()) - 1)
                ++head.CurrentTargetNum;
            else
                head.CurrentTargetNum = 1;
            head.TargetPosition = outline[static_cast<std::size_t>(head.CurrentTargetNum)];
        }
        // A head stops at its target even if the step was longer, and the rest is not carried
        // over. It therefore passes at most one outline point per frame, however loud the beat.
        go->setLocalPosition(moveTowards(go->localPosition(), head.TargetPosition, distance));
    }
}

void KochTrail::AudioBehaviour() {
    // The glow is full from band 2 upwards, well before the heads reach strength 1 in their speed.
    float strength = std::clamp(beatBand() * 0.5f, 0.0f, 1.0f);
    if (SettingsMenu::reduceFlashing(settings())) {
        // Real time: a boost's quick clock must not quicken the glow.
        calmStrength_ +=
            (strength - calmStrength_) * std::min(time().unscaledDeltaTime * calmRate, 1.0f);
        strength = calmStrength_;
    } else {
        // Kept in step while unused, so switching reduce flashing on continues from the current
        // glow instead of jumping.
        calmStrength_ = strength;
    }
    for (TrailObject& head : trail) {
        engine::TrailRenderer* drawer = head.Trail.get();
        if (!drawer || !drawer->material) continue;
        const glm::vec4 color = glm::mix(startColor, head.EmissionColor, strength);
        drawer->material->setColor("_EmissionColor", color);
        drawer->material->setColor("_Color", color);
    }
}

float KochTrail::getAudioStrength() const {
    return beatBand() / 5.0f;
}

const std::vector<glm::vec3>& KochTrail::path() const {
    // Has to make the same choice as addHead(), since the heads' target indices count points of
    // that outline. Without smoothing the heads follow the flat outline, not the bent one.
    return useBezierCurves && generationCount >= 1 ? bezierPosition : position;
}

}  // namespace game
