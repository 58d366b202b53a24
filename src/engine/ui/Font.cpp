// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/ui/GlyphAtlas.h"

namespace engine {

namespace {

std::uint64_t key(std::uint32_t codepoint, int pixelSize) {
    return (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
}

// Glyph rasterised but not yet placed (blank or atlas full).
constexpr std::uint64_t kMeasuredOnly = 0;

}  // namespace

std::unique_ptr<Font> Font::open(FT_LibraryRec_* library, const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || !face) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(face, path));
}

Font::Font(FT_FaceRec_* face, std::string path) : face_(face), path_(std::move(path)) {
    family_ = face_->family_name ? face_->family_name : "";
}

Font::~Font() {
    FT_Done_Face(face_);
}

bool Font::hasGlyph(std::uint32_t codepoint) const {
    return FT_Get_Char_Index(face_, codepoint) != 0;
}

void Font::useSize(int pixelSize) {
    if (currentSize_ == pixelSize) return;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

Font::Metrics Font::metrics(int pixelSize) {
    auto it = metrics_.find(pixelSize);
    if (it != metrics_.end()) return it->second;
    useSize(pixelSize);
    const FT_Size_Metrics& m = face_->size->metrics;
    Metrics result{m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
    metrics_[pixelSize] = result;
    return result;
}

Font::Glyph& Font::entry(std::uint32_t codepoint, int pixelSize) {
    auto [it, added] = glyphs_.try_emplace(key(codepoint, pixelSize));
    if (added) {
        useSize(pixelSize);
        if (FT_Load_Char(face_, codepoint, FT_LOAD_DEFAULT) == 0)
            it->second.advance = face_->glyph->advance.x / 64.0f;
        it->second.atlasGeneration = kMeasuredOnly;
    }
    return it->second;
}

float Font::advance(std::uint32_t codepoint, int pixelSize) {
    return entry(codepoint, pixelSize).advance;
}

float Font::kerning(std::uint32_t left, std::uint32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(face_)) return 0.0f;
    std::uint64_t k = (static_cast<std::uint64_t>(left) << 40) ^
                      (static_cast<std::uint64_t>(right) << 12) ^
                      static_cast<std::uint64_t>(pixelSize);
    auto it = kerning_.find(k);
    if (it != kerning_.end()) return it->second;
    useSize(pixelSize);
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right),
                   FT_KERNING_DEFAULT, &delta);
    float value = delta.x / 64.0f;
    kerning_[k] = value;
    return value;
}

const Font::Glyph& Font::rasterise(std::uint32_t codepoint, int pixelSize, GlyphAtlas& atlas,
                                   bool& atlasFull) {
    Glyph& g = entry(codepoint, pixelSize);
    if (g.atlasGeneration == atlas.generation()) return g;
    useSize(pixelSize);
    g.size = glm::vec2(0.0f);
    if (FT_Load_Char(face_, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        g.atlasGeneration = atlas.generation();
        return g;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    if (bmp.width == 0 || bmp.rows == 0 || bmp.pixel_mode != FT_PIXEL_MODE_GRAY) {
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
    g.offset = glm::vec2(slot->bitmap_left, slot->bitmap_top - static_cast<int>(bmp.rows));
    g.size = glm::vec2(bmp.width, bmp.rows);
    g.uv = uv;
    g.atlasGeneration = atlas.generation();
    return g;
}

}  // namespace engine
