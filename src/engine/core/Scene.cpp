// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

// Owns a scene's root objects and templates and handles how they enter and leave. Live roots come
// in through adopt(), which sets their scene and takes ownership before it refreshes their
// activity. Templates skip that refresh and sit in a list of their own, which findTemplate()
// searches by name.
Scene::Scene(Engine& engine, int index, std::string name)
    : engine_(engine), index_(index), name_(std::move(name)) {}

Scene::~Scene() = default;

Object& Scene::adopt(std::unique_ptr<Object> object) {
    Object& ref = *object;
    ref.setSceneRecursive(this, false);
    ref.parent_ = nullptr;
    roots_.push_back(std::move(object));
    ref.refreshActivity(true);
    return ref;
}

Object& Scene::create(std::string name, Object* parent) {
    if (parent) return parent->createChild(std::move(name));
    return adopt(std::make_unique<Object>(std::move(name)));
}

Object& Scene::createTemplate(std::string name) {
    auto object = std::make_unique<Object>(std::move(name));
    object->scene_ = this;
    object->template_ = true;
    templates_.push_back(std::move(object));
    return *templates_.back();
}

// When several templates share a name, the one created first is returned.
Object* Scene::findTemplate(std::string_view name) const {
    for (const auto& t : templates_)
        if (t->name() == name) return t.get();
    return nullptr;
}

// Reads the last root afresh on each turn instead of iterating, since destroyNow() has to shrink
// roots_ for the loop to end.
void Scene::destroyAll() {
    while (!roots_.empty()) engine_.destroyNow(*roots_.back());
    templates_.clear();
}

}  // namespace engine
