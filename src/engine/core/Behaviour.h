// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Contact.h"
#include "engine/core/Routine.h"

namespace engine {

struct Time;
class Input;
class Random;
class Settings;

// A component with game code: frame and physics steps, timed sequences, delayed calls
// and methods callable by name (from delayed calls and animation events).
class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy keeps the method table but none of the running sequences or calls.
    Behaviour(const Behaviour& other) : Component(other), methods_(other.methods_) {}
    ~Behaviour() override;

    // Calls from the engine, in the order of the frame.
    virtual void start() {}
    virtual void physicsStep() {}
    virtual void frameStep() {}
    virtual void lateFrameStep() {}
    virtual void onFocusChanged(bool /*focused*/) {}
    // The player's controller went away (a gamepad was unplugged).
    virtual void onControlsLost() {}
    // The app is about to end: its window was closed, a quit was asked or the process was
    // told to stop. The last chance to keep what must not be lost.
    virtual void onQuit() {}
    virtual void onContactBegin(const Contact& /*contact*/) {}
    virtual void onTriggerEnter(const Contact& /*contact*/) {}

    // Timed sequences. Starting runs the routine at once up to its first wait; it ends
    // when it returns, when stopped, or when this object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Methods by name.
    using Method = std::function<void(Behaviour&)>;
    template <class T>
    void method(std::string name, void (T::*fn)()) {
        methods_.emplace_back(std::move(name), [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); });
    }
    // Calls the named method; false (and a warning) when there is none.
    bool call(std::string_view name);
    bool hasMethod(std::string_view name) const;

    // Delayed calls of named methods, in game time unless `realTime`.
    void invoke(std::string name, double delay, bool realTime = false);
    void invokeRepeating(std::string name, double delay, double period, bool realTime = false);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    bool started() const { return started_; }

    // Shortcuts to the engine's state.
    const Time& time() const;
    const Input& input() const;
    Random& random() const;
    Settings& settings() const;

    void awake() override {}

private:
    friend class Engine;
    std::vector<std::pair<std::string, Method>> methods_;
    bool started_ = false;
    bool registered_ = false;
    std::size_t slot_ = 0;
};

}  // namespace engine
