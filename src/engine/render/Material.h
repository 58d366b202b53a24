// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace engine {

// How a surface is drawn: its shading, blending and named colour and float properties.
// The shaders read "_BaseColor" (or "_Color" when no base colour is set), "_EmissionColor"
// (added, HDR: values above 1 glow through bloom) and "_cutoff" (dissolve: 0 hides the
// whole surface, 1 shows it all). Renderers share a material through a shared_ptr.
class Material {
public:
    enum class Shading { Lit, Unlit };
    enum class Blend { Opaque, Alpha, Additive };

    Material() = default;
    Material(Shading shading, Blend blend = Blend::Opaque) : shading(shading), blend(blend) {}

    // A shared material of this kind with "_BaseColor" set.
    static std::shared_ptr<Material> make(Shading shading, glm::vec4 baseColor,
                                          Blend blend = Blend::Opaque);

    void setColor(std::string_view name, glm::vec4 value);
    // The named colour, or `fallback` when it was never set.
    glm::vec4 color(std::string_view name, glm::vec4 fallback = glm::vec4(1.0f)) const;
    bool hasColor(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    bool hasFloat(std::string_view name) const;

    // The colour the shaders multiply with: "_BaseColor", else "_Color", else white.
    glm::vec4 baseColor() const;
    // "_EmissionColor", else black.
    glm::vec4 emission() const;

    Shading shading = Shading::Lit;
    Blend blend = Blend::Opaque;
    // Multiplied with the base colour; nullptr for none. Texture coordinate (0, 0) is the
    // picture's top-left corner, as for the overlay.
    std::shared_ptr<const Image> texture;
    // Distance fog fades the surface into the camera's fog colour.
    bool fog = true;
    // Draws the back faces too (thin sheets, ribbons).
    bool doubleSided = false;
    // Later queues draw over earlier ones among transparent surfaces.
    int renderQueue = 0;

private:
    std::map<std::string, glm::vec4, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
