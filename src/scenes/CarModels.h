#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

// The player's car models, low-poly and flat-shaded with emissive light strips; shared by
// the run and the garage. The first is "Default Car", the one every player owns.
class CarModels {
public:
    struct Model {
        std::string name;
        // The painted body (lit).
        std::shared_ptr<engine::Mesh> body;
        // Head lights, tail lights and the underglow (drawn emissive).
        std::shared_ptr<engine::Mesh> lights;
    };

    CarModels();
    const std::vector<Model>& models() const { return models_; }
    // One object template per model, named after the car: a body with a glowing child.
    std::vector<engine::Object*> makeTemplates(engine::Scene& scene) const;

private:
    std::vector<Model> models_;
};

}  // namespace game
