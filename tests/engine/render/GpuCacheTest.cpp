// SPDX-License-Identifier: GPL-3.0-or-later
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/render/GpuCache.h"
#include "engine/ui/GlyphAtlas.h"

using namespace rendertest;

namespace {

class GpuCacheTest : public RenderFixture {
protected:
    std::vector<std::uint8_t> readBack(unsigned texture, const Image& like) {
        std::vector<std::uint8_t> out(like.rgba.size());
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, like.format == Image::Format::Coverage ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

}  // namespace

// Glyphs added row by row reach the texture, and what was there before stays, through
// updates of the changed rows only; a whole change goes up whole.
TEST_F(GpuCacheTest, ARowUpdateKeepsTheRestOfTheTexture) {
    start([](Scene&) {});
    frame();
    GpuCache cache;
    GlyphAtlas atlas(64);
    std::shared_ptr<const Image> image = atlas.image();
    const unsigned id = cache.texture(image);
    ASSERT_NE(id, 0u);
    std::vector<std::uint8_t> glyph(10 * 12);
    for (std::size_t i = 0; i < glyph.size(); ++i) glyph[i] = static_cast<std::uint8_t>(i * 7);
    glm::vec4 uv;
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(atlas.insert(10, 12, glyph.data(), 10, uv), GlyphAtlas::Insert::Placed);
        // Every few glyphs the texture catches up, as a frame would.
        if (i % 5 == 2) {
            EXPECT_EQ(cache.texture(image), id);
        }
    }
    EXPECT_EQ(cache.texture(image), id);
    EXPECT_EQ(readBack(id, *image), image->rgba);

    auto whole = std::make_shared<Image>(*image);
    cache.texture(whole);
    whole->rgba.assign(whole->rgba.size(), 90);
    whole->mipmaps = false;
    whole->touch();
    EXPECT_EQ(readBack(cache.texture(whole), *whole), whole->rgba);
    cache.clear();
}

// The smaller levels of a picture are made on the CPU: each pixel the mean of the 2x2
// under it, down to a single pixel; the sizes round down, so an odd last column is left out.
TEST_F(GpuCacheTest, SmallerLevelsAreTheMeansOfTheLevelAbove) {
    start([](Scene&) {});
    frame();
    auto image = std::make_shared<Image>(5, 2);
    image->mipmaps = true;
    // Columns 0-1 grey 40 and 80, columns 2-3 200, column 4 (left out) 0.
    const int grey[5] = {40, 80, 200, 200, 0};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * 5 + x) * 4];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey[x]);
            p[3] = 255;
        }
    GpuCache cache;
    const unsigned id = cache.texture(image);
    ASSERT_NE(id, 0u);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &h);
    ASSERT_EQ(glm::ivec2(w, h), glm::ivec2(2, 1));
    std::vector<std::uint8_t> level1(2 * 4), level2(4);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
    EXPECT_EQ(level1, (std::vector<std::uint8_t>{60, 60, 60, 255, 200, 200, 200, 255}));
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, level2.data());
    EXPECT_EQ(level2, (std::vector<std::uint8_t>{130, 130, 130, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    cache.clear();
}
