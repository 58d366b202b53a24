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
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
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
