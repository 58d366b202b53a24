// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Material.h"

namespace engine {

// Keeps a material's properties in two maps, one for colours and one for floats, that are looked
// up by name. Setters overwrite an existing entry or add a new one, and getters return the
// caller's fallback for a name that was never set, so reading never adds an entry. baseColor() and
// emission() are built on the same colour map.
std::shared_ptr<Material> Material::make(Shading shading, glm::vec4 baseColor, Blend blend) {
    auto material = std::make_shared<Material>(shading, blend);
    material->setColor("_BaseColor", baseColor);
    return material;
}

void Material::setColor(std::string_view name, glm::vec4 value) {
    // The map's transparent comparison finds a string_view directly; a std::string is built only
    // when the name is new.
    auto it = colors_.find(name);
    if (it != colors_.end())
        it->second = value;
    else
        colors_.emplace(std::string(name), value);
}

glm::vec4 Material::color(std::string_view name, glm::vec4 fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

bool Material::hasColor(std::string_view name) const { return colors_.count(name) > 0; }

void Material::setFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(name), value);
}

float Material::getFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::hasFloat(std::string_view name) const { return floats_.count(name) > 0; }

// "_BaseColor" wins even when "_Color" is set later.
glm::vec4 Material::baseColor() const {
    if (auto it = colors_.find("_BaseColor"); it != colors_.end()) return it->second;
    return color("_Color", glm::vec4(1.0f));
}

glm::vec4 Material::emission() const { return color("_EmissionColor", glm::vec4(0.0f)); }

}  // namespace engine
