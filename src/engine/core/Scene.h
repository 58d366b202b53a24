// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Engine;

// The objects of one loaded scene, plus its object templates (kept out of lookups).
class Scene {
public:
    Scene(Engine& engine, int index, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int index() const { return index_; }
    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }

    // A new empty object at the root of the scene, or under `parent`.
    Object& create(std::string name, Object* parent = nullptr);
    // A new template root: an inactive tree that only copies bring into the scene.
    Object& createTemplate(std::string name);
    Object* findTemplate(std::string_view name) const;

    // Every component of type T, on inactive objects and templates too.
    template <class T>
    std::vector<T*> allComponents() const {
        std::vector<T*> found;
        for (const auto& r : roots_) r->getAllInChildren<T>(found, true);
        for (const auto& t : templates_) t->getAllInChildren<T>(found, true);
        return found;
    }

    std::size_t rootCount() const { return roots_.size(); }
    Object& root(std::size_t index) const { return *roots_[index]; }

private:
    friend class Engine;
    friend class Object;
    Object& adopt(std::unique_ptr<Object> object);
    void destroyAll();

    Engine& engine_;
    int index_;
    std::string name_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::unique_ptr<Object>> templates_;
};

}  // namespace engine
