// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;
class Scene;

// A scene object: a name, a tag, a physics layer, an active flag, a transform in a
// parent-child tree and a list of components. Owned by its scene (or by its parent).
class Object : public Trackable {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer);

    // The object's own flag, whatever its parents are.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active, and part of a scene (templates never are).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs enable or disable calls on the subtree whose activity changes.
    void setActive(bool active);

    // True for the objects of an object template.
    bool isTemplate() const { return template_; }
    Scene* scene() const { return scene_; }
    Engine* engine() const;

    // Hierarchy.
    Object* parent() const { return parent_; }
    Object& root();
    // Moves this object under `parent` (nullptr: a root of its scene). keepWorld keeps
    // its world placement, otherwise its local values stay.
    void setParent(Object* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Object& child(std::size_t index) const { return *children_[index]; }
    // A child by name, or a path of names "A/B/C"; sees inactive children too.
    Object* find(std::string_view path) const;
    // A new empty child.
    Object& createChild(std::string name);
    // Index among the parent's (or the scene's) children.
    int siblingIndex() const;

    // Transform. Rotations are quaternions; Euler angles are degrees, applied z, x, y.
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    // World scale ignoring skew.
    glm::vec3 lossyScale() const;
    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    // Moves by `delta` in world space.
    void translate(const glm::vec3& delta) { setPosition(position() + delta); }
    // Rotates by Euler degrees in local space.
    void rotate(const glm::vec3& degrees);

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = as<T>(c.get())) found.push_back(t);
        return found;
    }
    // The first component of type T on this object or below it (depth first).
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (const auto& c : children_)
            if (auto* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return;
        for (const auto& c : components_)
            if (auto* t = as<T>(c.get())) out.push_back(t);
        for (const auto& c : children_) c->getAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t index) const { return *components_[index]; }
    // Removes one component at once (disable and destroy calls first).
    void removeComponent(Component& component);

    // `c` as a T, or nullptr. A final class has no subclasses, so its identity decides
    // without the run-time type system, which is slow on a miss.
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return c->componentType() == T::staticComponentType() ? static_cast<T*>(c) : nullptr;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return isA<T>(*c) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    static const T* as(const Component* c) {
        return as<T>(const_cast<Component*>(c));
    }
    // Whether `c` is a T. That is a fact about two classes, so the run-time type system is
    // asked once per class of component (and thread) and the answer kept: lookups of a base
    // class such as every control or every collider ask it for each component they pass.
    template <class T>
    static bool isA(const Component& c) {
        thread_local std::vector<std::pair<const std::type_info*, bool>> known;
        const std::type_info* type = &typeid(c);
        for (const auto& [t, is] : known)
            if (t == type) return is;
        const bool is = dynamic_cast<const T*>(&c) != nullptr;
        known.emplace_back(type, is);
        return is;
    }

    // Calls `fn` on this object and every object below it, parents first.
    template <class Fn>
    void forEachInTree(Fn&& fn) {
        fn(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInTree(fn);
    }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;

    void attach(std::unique_ptr<Component> component);
    void setSceneRecursive(Scene* scene, bool isTemplate);
    void refreshActivity(bool parentActive);
    void markWorldDirty();
    std::unique_ptr<Object> detach();
    std::unique_ptr<Object> cloneTree(CloneContext& context) const;
    void callDestroy();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable bool worldDirty_ = true;
};

// Quaternion from Euler degrees applied z, then x, then y.
glm::quat eulerToQuat(const glm::vec3& degrees);
// Euler degrees (each in [0, 360)) of a rotation, in the same convention.
glm::vec3 quatToEuler(const glm::quat& q);

}  // namespace engine
