// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Connects game code to the engine: routines, delayed calls and shared state are all forwarded to
// the Engine that owns the scene, while named methods are looked up in this object's own table.
// The destructor unregisters only what was registered and still has an engine. The forwarding
// calls need an attached object, as engine() asserts one.
Behaviour::~Behaviour() {
    if (registered_ && object_ && object_->engine()) object_->engine()->unregisterBehaviour(*this);
}

RoutineId Behaviour::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }

void Behaviour::stopRoutine(RoutineId id) {
    // An empty id is ignored, so callers needn't check whether a routine was started.
    if (id) engine().stopRoutine(id.value);
}

void Behaviour::stopAllRoutines() { engine().stopRoutines(this, nullptr); }

bool Behaviour::call(std::string_view name) {
    // The first match wins if a name was registered twice.
    for (auto& [n, fn] : methods_) {
        if (n == name) {
            fn(*this);
            return true;
        }
    }
    Log::warning(typeName(), " on '", object().name(), "' has no method '", name, "'");
    return false;
}

bool Behaviour::hasMethod(std::string_view name) const {
    for (const auto& entry : methods_)
        if (entry.first == name) return true;
    return false;
}

void Behaviour::invoke(std::string name, double delay, bool realTime) {
    engine().addDelayedCall(*this, std::move(name), delay, -1.0, realTime);
}

void Behaviour::invokeRepeating(std::string name, double delay, double period, bool realTime) {
    if (period <= 0.0) {
        Log::warning("invokeRepeating('", name, "') needs a period above 0; called once instead");
        // A negative period marks a single call, the same value invoke() passes.
        period = -1.0;
    }
    engine().addDelayedCall(*this, std::move(name), delay, period, realTime);
}

void Behaviour::cancelInvoke(std::string_view name) { engine().cancelDelayedCalls(*this, name, false); }

// The flag selects every call of this behaviour, so the name is left empty.
void Behaviour::cancelInvoke() { engine().cancelDelayedCalls(*this, {}, true); }

bool Behaviour::isInvoking(std::string_view name) const { return engine().hasDelayedCall(*this, name); }

const Time& Behaviour::time() const { return engine().time(); }

const Input& Behaviour::input() const { return engine().input(); }

Random& Behaviour::random() const { return engine().random(); }

Settings& Behaviour::settings() const { return engine().settings(); }

}  // namespace engine
