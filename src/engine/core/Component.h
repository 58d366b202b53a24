// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace engine {

class Engine;
class Object;

// Part of a scene object. The engine calls the lifecycle hooks; subclasses override them.
class Component : public Trackable {
public:
    Component() = default;
    // A copy belongs to no object until attached; it has not woken up yet.
    Component(const Component& other) : Trackable(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object& object() const { return *object_; }
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    // Runs the enable or disable call when it changes anything.
    void setEnabled(bool enabled);
    // Enabled, on an object active in its scene.
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }

    // A copy of this component for a template copy.
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual const char* typeName() const = 0;
    // Who this component's own class is (from ENGINE_COMPONENT): exact-type lookups compare
    // these instead of asking the run-time type system.
    virtual const void* componentType() const = 0;

    // Lifecycle, called by the engine.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class Object;
    friend class Engine;
    friend class Behaviour;
    void runAwake();
    void runEnable();
    void runDisable();

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    // Enable calls are balanced with disable calls.
    bool enableCalled_ = false;
};

}  // namespace engine

// Declares the copy, type-name and type-identity hooks of a component class.
#define ENGINE_COMPONENT(Type)                                                       \
public:                                                                              \
    std::unique_ptr<::engine::Component> clone() const override {                    \
        return std::make_unique<Type>(*this);                                        \
    }                                                                                \
    const char* typeName() const override { return #Type; }                          \
    static const void* staticComponentType() {                                       \
        static constexpr char identity = 0;                                          \
        return &identity;                                                            \
    }                                                                                \
    const void* componentType() const override { return staticComponentType(); }     \
                                                                                     \
private:
