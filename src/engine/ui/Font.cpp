// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/GlyphAtlas.h"

namespace engine {

namespace {

// Measures, shapes and rasterises one FreeType face at whole pixel sizes. The face holds a single
// current size, so the methods whose results depend on it call useSize first; metrics, kerning and
// glyphs are then kept in maps whose keys include the size. Glyph entries outlive an atlas reset:
// rasterise compares the generation stored in an entry with the atlas's own and draws the glyph
// again when they differ.
std::uint64_t key(std::uint32_t glyph, int pixelSize) {
    return (static_cast<std::uint64_t>(pixelSize) << 32) | glyph;
}

// The box drawn for a missing character: its size in ems, and its stroke.
constexpr float kBoxWidth = 0.5f;
constexpr float kBoxHeight = 0.7f;
constexpr float kBoxLeft = 0.05f;

}  // namespace

std::unique_ptr<Font> Font::open(FT_LibraryRec_* library, const std::string& path, int index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0 || !face) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        // No Font owns the face yet, so it has to be released here.
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(face, path, index));
}

Font::Font(FT_FaceRec_* face, std::string path, int index)
    : face_(face), path_(std::move(path)), index_(index) {
    family_ = face_->family_name ? face_->family_name : "";
}

Font::~Font() {
    // The shaper took its own reference on the face when it was created, so both releases are
    // needed to free it.
    if (shaper_) hb_font_destroy(shaper_);
    FT_Done_Face(face_);
}

std::uint32_t Font::glyphIndex(std::uint32_t codepoint) const {
    return FT_Get_Char_Index(face_, codepoint);
}

void Font::useSize(int pixelSize) {
    if (currentSize_ == pixelSize) return;
    // A width of 0 tells FreeType to use the height for both directions.
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

Font::Metrics Font::metrics(int pixelSize) {
    auto it = metrics_.find(pixelSize);
    if (it != metrics_.end()) return it->second;
    useSize(pixelSize);
    const FT_Size_Metrics& m = face_->size->metrics;
    // FreeType gives these in 64ths of a pixel: an ascender of 832 is 13 pixels.
    Metrics result{m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
    metrics_[pixelSize] = result;
    return result;
}

hb_font_t* Font::shaper(int pixelSize) {
    useSize(pixelSize);
    // One HarfBuzz font serves every size. It reads its scale from the face, so the face must have
    // its size before the font is created or told of a change. shaperSize_ is separate from
    // currentSize_ because metrics, kerning and rasterise resize the face without touching the
    // shaper.
    if (!shaper_) {
        shaper_ = hb_ft_font_create_referenced(face_);
        // Hinted advances: the whole-pixel steps the rasterised glyphs are made for.
        hb_ft_font_set_load_flags(shaper_, FT_LOAD_DEFAULT);
        shaperSize_ = pixelSize;
    }
    if (shaperSize_ != pixelSize) {
        hb_ft_font_changed(shaper_);
        shaperSize_ = pixelSize;
    }
    return shaper_;
}

float Font::kerning(std::uint32_t left, std::uint32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(face_)) return 0.0f;
    // The size sits in the low 12 bits, the right glyph from bit 12 and the left from bit 40. The
    // parts stay apart while the size is below 4096, the right glyph below 2^28 and the left below
    // 2^24.
    const std::uint64_t k = (static_cast<std::uint64_t>(left) << 40) ^
                            (static_cast<std::uint64_t>(right) << 12) ^
                            static_cast<std::uint64_t>(pixelSize);
    auto it = kerning_.find(k);
    if (it != kerning_.end()) return it->second;
    useSize(pixelSize);
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta);
    const float value = delta.x / 64.0f;
    kerning_[k] = value;
    return value;
}

bool Font::placeBox(Glyph& g, int pixelSize, GlyphAtlas& atlas, bool& atlasFull) {
    // At 16 pixels the box is 8 by 11 with a stroke of 1. The minimum of 3 leaves a hole inside
    // the thinnest stroke.
    const int w = std::max(3, static_cast<int>(std::lround(kBoxWidth * pixelSize)));
    const int h = std::max(3, static_cast<int>(std::lround(kBoxHeight * pixelSize)));
    const int stroke = std::max(1, pixelSize / 16);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < stroke || y < stroke || x >= w - stroke || y >= h - stroke)
                pixels[static_cast<std::size_t>(y) * w + x] = 255;
    glm::vec4 uv;
    const auto placed = atlas.insert(w, h, pixels.data(), w, uv);
    if (placed == GlyphAtlas::Insert::Full) {
        // The generation is left unset, so a later call tries again.
        atlasFull = true;
        return false;
    }
    g.atlasGeneration = atlas.generation();
    if (placed == GlyphAtlas::Insert::TooBig) return true;
    g.offset = glm::vec2(std::lround(kBoxLeft * pixelSize), 0.0f);
    g.size = glm::vec2(w, h);
    g.uv = uv;
    return true;
}

const Font::Glyph& Font::rasterise(std::uint32_t glyph, int pixelSize, GlyphAtlas& atlas,
                                   bool& atlasFull) {
    // A new entry has generation 0, which no atlas has after its constructor's reset, so it is
    // never taken for a finished glyph.
    Glyph& g = glyphs_[key(glyph, pixelSize)];
    if (g.atlasGeneration == atlas.generation()) return g;
    useSize(pixelSize);
    // The old size and uv belong to an earlier picture; a zero size keeps the glyph blank on each
    // path that places nothing.
    g.size = glm::vec2(0.0f);
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        if (glyph == 0)
            placeBox(g, pixelSize, atlas, atlasFull);
        else
            g.atlasGeneration = atlas.generation();
        return g;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    if (bmp.width == 0 || bmp.rows == 0 || bmp.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (glyph == 0)
            placeBox(g, pixelSize, atlas, atlasFull);
        else
            g.atlasGeneration = atlas.generation();
        return g;
    }
    glm::vec4 uv;
    const auto placed = atlas.insert(static_cast<int>(bmp.width), static_cast<int>(bmp.rows),
                                     bmp.buffer, bmp.pitch, uv);
    if (placed == GlyphAtlas::Insert::Full) {
        atlasFull = true;
        return g;
    }
    // A glyph larger than the whole atlas stays blank rather than emptying it every frame.
    if (placed == GlyphAtlas::Insert::TooBig) {
        g.atlasGeneration = atlas.generation();
        return g;
    }
    // bitmap_top counts up from the baseline to the top row, while the offset is to the bottom: a
    // top of 12 with 15 rows gives -3. The cast keeps the subtraction signed, since rows is
    // unsigned.
    g.offset = glm::vec2(slot->bitmap_left, slot->bitmap_top - static_cast<int>(bmp.rows));
    g.size = glm::vec2(bmp.width, bmp.rows);
    g.uv = uv;
    g.atlasGeneration = atlas.generation();
    return g;
}

}  // namespace engine
