// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Object;
class Component;

// How a value moves from one key to the next.
enum class Ease {
    Linear,
    // Slow start and end.
    InOut,
    // Fast start, gentle landing.
    Out,
    // Overshoots a little and settles: pop-ups.
    OutBack,
    // Holds the value until the next key.
    Step,
};

// Keyed values over time for an object and its children, and events that call a
// behaviour's method by name at a moment of the clip.
class AnimationClip {
public:
    enum class Property {
        // Local position (an interface element's anchored position), x y z.
        Position,
        // Local Euler angles in degrees, x y z (interpolated as angles, so 0 to 720 spins
        // twice).
        Rotation,
        // Local scale, x y z.
        Scale,
        // The first graphic's colour, r g b a.
        Color,
        // A canvas group's alpha if the object has one, else the graphic's alpha.
        Alpha,
        // The object's active flag: on when the value is 0.5 or more; untouched before the
        // track's first key.
        Active,
        // A named number of a component that accepts animated values.
        Number,
    };
    struct Key {
        float time = 0.0f;
        glm::vec4 value{0.0f};
        // The motion from this key to the next.
        Ease ease = Ease::Linear;
    };
    struct Track {
        // Child path from the animated object ("" for the object itself, "A/B" below it).
        std::string path;
        Property property = Property::Position;
        // The property's name for Number tracks.
        std::string name;
        std::vector<Key> keys;
    };
    struct Event {
        float time = 0.0f;
        std::string method;
    };

    explicit AnimationClip(std::string name = "Clip") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Seconds; the last key or event unless set longer.
    float length() const { return length_; }
    void setLength(float seconds) { length_ = seconds; }
    bool loops() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // Adds a key (keys of one track are kept in time order).
    AnimationClip& key(const std::string& path, Property property, float time, glm::vec4 value,
                       Ease ease = Ease::Linear, const std::string& name = "");
    // Shorthands for the object's own position, rotation, scale and alpha.
    AnimationClip& position(float time, glm::vec3 p, Ease ease = Ease::Linear,
                            const std::string& path = "");
    AnimationClip& rotation(float time, glm::vec3 degrees, Ease ease = Ease::Linear,
                            const std::string& path = "");
    AnimationClip& scale(float time, glm::vec3 s, Ease ease = Ease::Linear,
                         const std::string& path = "");
    AnimationClip& alpha(float time, float a, Ease ease = Ease::Linear,
                         const std::string& path = "");
    AnimationClip& active(float time, bool on, const std::string& path = "");
    // Calls `method` on the behaviours of the animated object when the clip passes `time`.
    AnimationClip& event(float time, std::string method);

    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<Event>& events() const { return events_; }

    // Sets every keyed value of `root`'s tree to its value at `time`.
    void apply(Object& root, float time) const;
    // Calls the events in (from, to]; an event at 0 fires when `from` is below 0. Stops
    // early when `alive` reads empty (an event removed the animated component).
    void fireEvents(Object& root, float from, float to, const RefBase& alive) const;

private:
    Track& track(const std::string& path, Property property, const std::string& name);

    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

// Eased fraction for `t` in 0..1.
float applyEase(Ease ease, float t);

}  // namespace engine
