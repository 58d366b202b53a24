// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Image.h"

namespace engine {

// One coverage picture holding rasterised glyphs (drawn white, the coverage as alpha), packed
// in shelves. When it is full it starts over with a new picture (batches already made keep
// the old one) and a new generation, so cached glyphs know to rasterise again.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);

    const std::shared_ptr<Image>& image() const { return image_; }
    // A uv inside a block of opaque white pixels: plain colour drawn from this picture
    // joins the text's batches.
    glm::vec2 whiteUv() const { return whiteUv_; }
    std::uint64_t generation() const { return generation_; }

    enum class Insert { Placed, Full, TooBig };
    // Copies a coverage bitmap in. Full: no room left until a reset. TooBig: it never fits.
    Insert insert(int width, int height, const std::uint8_t* rows, int pitch, glm::vec4& uv);
    // Empties the atlas into a fresh picture.
    void reset();

private:
    int size_;
    std::shared_ptr<Image> image_;
    std::uint64_t generation_ = 0;
    glm::vec2 whiteUv_{0.0f};
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace engine
