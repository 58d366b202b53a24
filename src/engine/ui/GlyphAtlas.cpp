// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

namespace engine {

namespace {
// Transparent gap around each glyph so that filtering never bleeds a neighbour in.
constexpr int kPadding = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
    reset();
}

void GlyphAtlas::reset() {
    image_ = std::make_shared<Image>(size_, size_, Image::Format::Coverage);
    image_->mipmaps = false;
    image_->touch();
    // The first reset makes this 1, leaving 0 to mean a glyph that was never placed.
    ++generation_;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    const std::uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                       255, 255, 255, 255, 255, 255, 255, 255};
    glm::vec4 uv;
    insert(4, 4, white, 4, uv);
    // The block covers pixels 1 to 5, so the middle is at 3, two pixels from each edge, where
    // filtering reads only white.
    whiteUv_ = (glm::vec2(uv) + glm::vec2(uv.z, uv.w)) * 0.5f;
}

GlyphAtlas::Insert GlyphAtlas::insert(int width, int height, const std::uint8_t* rows, int pitch,
                                      glm::vec4& uv) {
    // A 10 by 12 glyph takes up 12 by 14 with its gaps.
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    if (w > size_ || h > size_) return Insert::TooBig;
    // The next shelf starts below the tallest glyph of this one.
    if (shelfX_ + w > size_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > size_) return Insert::Full;
    const int x0 = shelfX_ + kPadding, y0 = shelfY_ + kPadding;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows + static_cast<std::ptrdiff_t>(y) * pitch, width,
                    image_->rgba.begin() + static_cast<std::ptrdiff_t>(y0 + y) * size_ + x0);
    image_->touchRows(y0, y0 + height);
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    const float s = static_cast<float>(size_);
    uv = glm::vec4(x0 / s, y0 / s, (x0 + width) / s, (y0 + height) / s);
    return Insert::Placed;
}

}  // namespace engine
