// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Keeps a tree of objects whose activity and world placement both depend on their parents.
// Activity is pushed down: refreshActivity() recomputes the flag after a change of parent, scene
// or own switch, and runs the components' wake, enable and disable calls where it flips. World
// placement is pulled up: setters only mark the subtree dirty, and localToWorld() rebuilds a
// matrix when it is next asked for. Parents own their children and the scene owns its roots and
// templates, so moving an object means detach() first, then handing the pointer to its new owner.
Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    // Components go first, while the children and the other members still exist for their
    // destructors.
    components_.clear();
    children_.clear();
}

Engine* Object::engine() const { return scene_ ? &scene_->engine() : nullptr; }

void Object::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("object '", name_, "': layer ", layer, " is outside 0..31; kept ", layer_);
        return;
    }
    layer_ = layer;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to hold it back, so it counts as being under an active one.
    refreshActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

// Brings the stored flag in line with the parent's state and the object's own. Children depend on
// this object only through that flag, so when it does not change the whole subtree is left alone:
// activating the parent of a switched-off object stops here.
void Object::refreshActivity(bool parentActive) {
    bool now = parentActive && activeSelf_ && scene_ && !template_ && !destroying_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = scene_->engine();
    if (now) {
        // Index loops: wake-up and enable calls may add components or children.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.awoken_) {
                if (e.batchDepth_ > 0) {
                    // During a batch the component is only queued, and its enable call is left out
                    // here as well.
                    e.queueAwake(c);
                    continue;
                }
                c.runAwake();
            }
            // Both flags are read again because waking up may have disabled the component or
            // deactivated the object.
            if (c.enabled_ && activeInHierarchy_) c.runEnable();
        }
        // Passes the current flag rather than true: a component's call above may have switched
        // this object off meanwhile.
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivity(activeInHierarchy_);
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->runDisable();
        e.stopRoutines(nullptr, this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivity(false);
    }
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Takes the object out of its owner's list and returns the only owning pointer; dropping the
// result would destroy the object. scene_ is left as it was, so the caller must set it if the new
// place differs.
std::unique_ptr<Object> Object::detach() {
    auto take = [this](std::vector<std::unique_ptr<Object>>& list) -> std::unique_ptr<Object> {
        auto it = std::find_if(list.begin(), list.end(), [this](auto& o) { return o.get() == this; });
        if (it == list.end()) return nullptr;
        std::unique_ptr<Object> self = std::move(*it);
        list.erase(it);
        return self;
    };
    std::unique_ptr<Object> self;
    if (parent_) {
        self = take(parent_->children_);
    } else if (scene_) {
        self = take(scene_->roots_);
        if (!self) self = take(scene_->templates_);
    }
    ENGINE_ASSERT(self, "object '" + name_ + "' is owned by nobody");
    parent_ = nullptr;
    return self;
}

void Object::setSceneRecursive(Scene* scene, bool isTemplate) {
    forEachInTree([&](Object& o) {
        o.scene_ = scene;
        o.template_ = isTemplate;
    });
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Walks up from the new parent. Meeting this object on the way, or at the first step, would
    // close a loop that no root owns.
    for (Object* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::warning("object '", name_, "' cannot become a child of its own descendant '",
                         parent->name_, "'");
            return;
        }
    }
    // Becoming a root needs a scene whose root list can take the object.
    if (!parent && !scene_) return;
    // Read before detach(), which clears parent_ and with it the old world placement.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    std::unique_ptr<Object> self = detach();
    if (parent) {
        if (parent->scene_ != scene_ || parent->template_ != template_)
            setSceneRecursive(parent->scene_, parent->template_);
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        auto safe = [](float v) { return std::abs(v) < 1e-12f ? 1.0f : v; };
        // World scale 6 under a parent of scale 2 gives local scale 3. A parent axis of nearly
        // zero is divided by as 1, which avoids infinite values.
        setLocalScale(worldScale / glm::vec3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z)));
    }
    // Needed when the local values stay: the new parent alone changes the world matrix, and
    // position() above left the cache clean.
    markWorldDirty();
    // Comes last, since the result depends on the new parent, scene and template flag, and the
    // calls it runs should see the finished move.
    refreshActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

// Follows one name per step: "A/B" looks for A here, then B below it. Among children of the same
// name the first is taken, without going back to try the others. An empty path returns this
// object, and a missing name nullptr.
Object* Object::find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& c : current->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(current);
}

Object& Object::createChild(std::string name) {
    auto child = std::make_unique<Object>(std::move(name));
    Object& ref = *child;
    ref.parent_ = this;
    ref.scene_ = scene_;
    ref.template_ = template_;
    children_.push_back(std::move(child));
    // The child is linked and owned by now, so it is part of the tree when its activity is worked
    // out.
    ref.refreshActivity(activeInHierarchy_);
    return ref;
}

// A parentless object must have a scene. The root of a template is not among the scene's roots, so
// it gets -1.
int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::markWorldDirty() {
    // A clean object always has clean parents, so a dirty one has dirty children.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& c : children_) c->markWorldDirty();
}

void Object::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markWorldDirty();
}

void Object::setLocalRotation(const glm::quat& q) {
    // The matrix conversion expects a unit quaternion, and normalising stops repeated rotate()
    // calls from drifting away from one.
    localRotation_ = glm::normalize(q);
    markWorldDirty();
}

void Object::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markWorldDirty();
}

glm::vec3 Object::localEulerAngles() const { return quatToEuler(localRotation_); }

void Object::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

const glm::mat4& Object::localToWorld() const {
    if (worldDirty_) {
        // Read right to left: a point is scaled, then rotated, then moved.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        // Asking the parent cleans it first, which upholds the rule markWorldDirty() relies on to
        // stop early.
        localToWorld_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

glm::vec3 Object::position() const { return glm::vec3(localToWorld()[3]); }

void Object::setPosition(const glm::vec3& p) {
    if (parent_) {
        // Under an unrotated, unscaled parent at x = 10, world x = 12 becomes local x = 2.
        setLocalPosition(glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)));
    } else {
        setLocalPosition(p);
    }
}

glm::quat Object::rotation() const {
    // Multiplied up the chain instead of taken from the matrix, where scale would be mixed in.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Object::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Object::eulerAngles() const { return quatToEuler(rotation()); }

void Object::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }

glm::vec3 Object::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Object::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Object::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Object::rotate(const glm::vec3& degrees) { setLocalRotation(localRotation_ * eulerToQuat(degrees)); }

void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    // On an inactive object the component stays asleep until refreshActivity() wakes it.
    if (!activeInHierarchy_) return;
    Engine& e = scene_->engine();
    if (e.batchDepth_ > 0) {
        e.queueAwake(c);
        return;
    }
    c.runAwake();
    if (c.enabled_ && activeInHierarchy_) c.runEnable();
}

void Object::removeComponent(Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& c) { return c.get() == &component; });
    if (it == components_.end()) return;
    component.runDisable();
    // A component that never woke up gets no destroy call.
    if (component.awoken_) component.onDestroy();
    // Find again: the calls above may have changed the list.
    it = std::find_if(components_.begin(), components_.end(), [&](auto& c) { return c.get() == &component; });
    if (it != components_.end()) components_.erase(it);
}

// Copies the subtree without placing it: the copy has no scene, parent or activity, so the caller
// must set these. Every object and component is given to the context paired with its copy.
std::unique_ptr<Object> Object::cloneTree(CloneContext& context) const {
    auto copy = std::make_unique<Object>(name_);
    copy->tag_ = tag_;
    copy->layer_ = layer_;
    copy->activeSelf_ = activeSelf_;
    copy->localPosition_ = localPosition_;
    copy->localRotation_ = localRotation_;
    copy->localScale_ = localScale_;
    context.map(this, copy.get());
    copy->components_.reserve(components_.size());
    for (const auto& c : components_) {
        std::unique_ptr<Component> cc = c->clone();
        context.map(c.get(), cc.get());
        cc->object_ = copy.get();
        copy->components_.push_back(std::move(cc));
    }
    copy->children_.reserve(children_.size());
    for (const auto& child : children_) {
        std::unique_ptr<Object> cc = child->cloneTree(context);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

// Runs the destroy calls of woken components, parents before children, and frees nothing itself.
// Index loops keep working if a call adds to the lists.
void Object::callDestroy() {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->awoken_) components_[i]->onDestroy();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->callDestroy();
}

glm::quat eulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, giving the order z, x, y.
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; the rotation is Ry * Rx * Rz.
    auto at = [&](int row, int col) { return m[col][row]; };
    // Row 1, column 2 of Ry * Rx * Rz is -sin(x). Rounding can push it just past 1, where asin
    // would return NaN.
    float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    // asin yields only -90 to 90 degrees, so other angles may come back for the same rotation:
    // (100, 0, 0) returns as (80, 180, 180).
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart. z is set to 0 and y takes the whole turn: (90, 30, 10) returns as (90, 20, 0).
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = glm::degrees(rad);
        d = std::fmod(d, 360.0f);
        // fmod keeps the sign, so -30 becomes 330. A tiny negative angle would land just under
        // 360, and the next line turns that into 0.
        if (d < 0.0f) d += 360.0f;
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

}  // namespace engine
