// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RawImage.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/OverlayBuilder.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Adds one quad over the node's rectangle, showing either the chosen part of the texture or, with
// none set, plain colour taken from the glyph atlas. The image is set on the builder before the
// quad, which uses whatever image is current. A transparent colour or an empty rectangle adds
// nothing.
void RawImage::draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const {
    glm::vec4 color = drawColor(node);
    if (color.a <= 0.0f || node.max.x <= node.min.x || node.max.y <= node.min.y) return;
    const glm::vec2 lo = node.min, hi = node.max;
    const glm::vec2 corners[4] = {node.screenPoint(lo), node.screenPoint({hi.x, lo.y}),
                                  node.screenPoint(hi), node.screenPoint({lo.x, hi.y})};
    if (!texture_) {
        // No texture yet (a cover still loading): plain colour, batched with the text.
        const GlyphAtlas& atlas = ui.fonts().atlas();
        out.setImage(atlas.image());
        const glm::vec2 w = atlas.whiteUv();
        // One uv for all four corners makes the whole quad sample a single point of the atlas.
        const glm::vec2 uvs[4] = {w, w, w, w};
        out.quad(corners, uvs, color);
        return;
    }
    out.setImage(texture_);
    const float u0 = uvRect_.x, u1 = uvRect_.x + uvRect_.z;
    // v runs down from the top while the corners start at the lower left, so y 0.25 with height
    // 0.5 gives the lower corners 0.75.
    const float vTop = uvRect_.y, vBottom = uvRect_.y + uvRect_.w;
    const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    out.quad(corners, uvs, color);
}

}  // namespace engine
