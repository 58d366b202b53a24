// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Shows a whole texture (a cover picture, a background) stretched over the rectangle.
class RawImage final : public Graphic {
    ENGINE_COMPONENT(RawImage)
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    const std::shared_ptr<const Image>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<const Image> texture) { texture_ = std::move(texture); }
    // The part of the texture shown, as fractions: x, y (from the top), width, height.
    glm::vec4 uvRect() const { return uvRect_; }
    void setUvRect(glm::vec4 r) { uvRect_ = r; }

    void draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const override;

private:
    std::shared_ptr<const Image> texture_;
    glm::vec4 uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
