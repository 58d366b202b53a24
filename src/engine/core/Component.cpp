// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

// Keeps a component's enable and disable hooks in balance with its state. runAwake() comes first
// and works once; until then setEnabled() only records the flag.
Component::~Component() = default;

Engine& Component::engine() const {
    Engine* e = object_ ? object_->engine() : nullptr;
    ENGINE_ASSERT(e, "component is not part of a scene");
    return *e;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive or unawoken component no hook runs now.
    if (!object_ || !object_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        runEnable();
    else
        runDisable();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::runAwake() {
    if (awoken_) return;
    // Set before awake(), so a nested call returns at once.
    awoken_ = true;
    // Registered first, so awake() already runs as a behaviour the engine knows.
    if (auto* b = dynamic_cast<Behaviour*>(this)) engine().registerBehaviour(*b);
    awake();
}

void Component::runEnable() {
    if (enableCalled_ || !awoken_) return;
    enableCalled_ = true;
    onEnable();
}

void Component::runDisable() {
    if (!enableCalled_) return;
    enableCalled_ = false;
    onDisable();
}

}  // namespace engine
