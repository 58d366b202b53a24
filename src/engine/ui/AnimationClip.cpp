// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/AnimationClip.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Animatable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Builds clips from keyed tracks and timed events, and plays them back on an object tree. The
// building calls end in key or event, which keep their lists in time order and stretch the clip's
// length to fit. apply finds each track's target, samples the keys around the given time, eases
// between them and writes the result to the object. fireEvents is separate and works on a span of
// time, so a caller poses the tree at one moment and names the span it has just passed.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOut:
            return t * t * (3.0f - 2.0f * t);
        case Ease::Out:
            return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            constexpr float c = 1.70158f;
            float u = t - 1.0f;
            // Starts at 0 and ends at 1 but passes 1 on the way: at t = 0.5, u is -0.5 and the
            // result is about 1.088.
            return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
        }
        case Ease::Step:
            return t < 1.0f ? 0.0f : 1.0f;
    }
    return t;
}

AnimationClip::Track& AnimationClip::track(const std::string& path, Property property,
                                           const std::string& name) {
    // Path, property and name together identify a track, so repeated calls add to the same one.
    // The returned reference holds only until another track is added.
    for (auto& t : tracks_)
        if (t.path == path && t.property == property && t.name == name) return t;
    tracks_.push_back({path, property, name, {}});
    return tracks_.back();
}

AnimationClip& AnimationClip::key(const std::string& path, Property property, float time,
                                  glm::vec4 value, Ease ease, const std::string& name) {
    Track& t = track(path, property, name);
    // An active flag has no values in between, so its keys hold whatever ease was asked for.
    Key k{time, value, property == Property::Active ? Ease::Step : ease};
    // Keys may be added in any order. One with the time of an existing key goes after it, which
    // makes the value jump at that moment.
    auto at = std::upper_bound(t.keys.begin(), t.keys.end(), time,
                               [](float v, const Key& e) { return v < e.time; });
    t.keys.insert(at, k);
    length_ = std::max(length_, time);
    return *this;
}

AnimationClip& AnimationClip::position(float time, glm::vec3 p, Ease ease,
                                       const std::string& path) {
    return key(path, Property::Position, time, glm::vec4(p, 0.0f), ease);
}

AnimationClip& AnimationClip::rotation(float time, glm::vec3 degrees, Ease ease,
                                       const std::string& path) {
    return key(path, Property::Rotation, time, glm::vec4(degrees, 0.0f), ease);
}

AnimationClip& AnimationClip::scale(float time, glm::vec3 s, Ease ease, const std::string& path) {
    return key(path, Property::Scale, time, glm::vec4(s, 0.0f), ease);
}

AnimationClip& AnimationClip::alpha(float time, float a, Ease ease, const std::string& path) {
    return key(path, Property::Alpha, time, glm::vec4(a), ease);
}

AnimationClip& AnimationClip::active(float time, bool on, const std::string& path) {
    return key(path, Property::Active, time, glm::vec4(on ? 1.0f : 0.0f), Ease::Step);
}

AnimationClip& AnimationClip::event(float time, std::string method) {
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float v, const Event& e) { return v < e.time; });
    events_.insert(at, {time, std::move(method)});
    length_ = std::max(length_, time);
    return *this;
}

namespace {

// Needs at least one key; apply skips empty tracks for this reason. Outside the keyed range the
// nearest end value holds, and these two early returns also ensure that a key exists on both sides
// of the search result below.
glm::vec4 sample(const std::vector<AnimationClip::Key>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float v, const AnimationClip::Key& k) { return v < k.time; });
    const auto& b = *next;
    const auto& a = *(next - 1);
    float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    // The earlier key's ease shapes the segment. With keys of 0 at 1 s and 10 at 3 s, time 2 gives
    // t = 0.5, so Linear yields 5 and Out yields 8.75.
    return a.value + (b.value - a.value) * applyEase(a.ease, t);
}

void applyValue(Object& target, const AnimationClip::Track& track, glm::vec4 v) {
    using P = AnimationClip::Property;
    switch (track.property) {
        case P::Position:
            target.setLocalPosition(glm::vec3(v));
            break;
        case P::Rotation:
            target.setLocalEulerAngles(glm::vec3(v));
            break;
        case P::Scale:
            target.setLocalScale(glm::vec3(v));
            break;
        case P::Color:
            if (auto* g = target.get<Graphic>()) g->setColor(v);
            break;
        case P::Alpha:
            if (auto* group = target.get<CanvasGroup>())
                group->setAlpha(v.x);
            else if (auto* g = target.get<Graphic>())
                g->setAlpha(v.x);
            break;
        case P::Active:
            target.setActive(v.x >= 0.5f);
            break;
        case P::Number:
            // Offers the value to the components in order and stops at the first that accepts it,
            // so a later one with the same property name is not set.
            for (std::size_t i = 0; i < target.componentCount(); ++i)
                if (auto* a = dynamic_cast<Animatable*>(&target.component(i)))
                    if (a->setAnimatedValue(track.name, v.x)) break;
            break;
    }
}

}  // namespace

void AnimationClip::apply(Object& root, float time) const {
    for (const auto& track : tracks_) {
        if (track.keys.empty()) continue;
        // The active flag switches at its keys: before the first one the object keeps its
        // own state, so a clip that only hides its object at the end shows it until then.
        if (track.property == Property::Active && time < track.keys.front().time) continue;
        Object* target = track.path.empty() ? &root : root.find(track.path);
        // A path that finds no object is skipped silently, and the clip's other tracks still
        // apply.
        if (!target) continue;
        applyValue(*target, track, sample(track.keys, time));
    }
}

// Takes the events in time order, and those with equal times in the order they were added. The
// guard watches the object while alive watches the component that plays the clip, since a called
// method can end either one.
void AnimationClip::fireEvents(Object& root, float from, float to, const RefBase& alive) const {
    Ref<Object> guard(root);
    for (const auto& e : events_) {
        // Open at the start and closed at the end, so back-to-back spans fire an event once: one
        // at 0.5 belongs to (0.4, 0.5] and not to (0.5, 0.6].
        if (!(e.time > from && e.time <= to)) continue;
        // A method may remove the animated component or its whole object.
        if (!alive || !guard) return;
        bool received = false;
        // Index loop over a fresh count: a method may add or remove components.
        for (std::size_t i = 0; i < root.componentCount(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(&root.component(i));
            if (!b || !b->hasMethod(e.method)) continue;
            b->call(e.method);
            received = true;
            // The loop condition and the warning below both use root, so leave at once when the
            // object is gone.
            if (!guard) return;
        }
        if (!received)
            Log::warning("Animation event '", e.method, "' of clip '", name_, "' on '", root.name(),
                         "' has no receiver");
    }
}

}  // namespace engine
