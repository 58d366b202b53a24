// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

class GlyphAtlas;

// One font file, measured, shaped and rasterised at whole pixel sizes. Sizes and glyphs are
// cached by glyph id, so each face keeps its own entries; rasterised glyphs live in a shared
// atlas.
class Font {
public:
    struct Metrics {
        float ascender = 0.0f;
        float descender = 0.0f;
        float lineHeight = 0.0f;
    };
    struct Glyph {
        // Bitmap placement from the pen position on the baseline, pixels, y up.
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        glm::vec4 uv{0.0f};
        std::uint64_t atlasGeneration = 0;
    };

    // Opens face `index` of the file; nullptr when FreeType cannot read it or it has no
    // outlines.
    static std::unique_ptr<Font> open(FT_LibraryRec_* library, const std::string& path,
                                      int index = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return family_; }
    const std::string& path() const { return path_; }
    int index() const { return index_; }
    bool hasGlyph(std::uint32_t codepoint) const { return glyphIndex(codepoint) != 0; }
    // The glyph the face maps a character to before shaping; 0 when it has none.
    std::uint32_t glyphIndex(std::uint32_t codepoint) const;
    Metrics metrics(int pixelSize);
    // The face for HarfBuzz at `pixelSize`, with the hinted advances the bitmaps are drawn
    // with. Valid until the next call on this font.
    hb_font_t* shaper(int pixelSize);
    // Extra space between two glyphs from the face's kerning table, whole pixels (usually
    // negative); 0 for faces that kern only through their layout tables.
    float kerning(std::uint32_t left, std::uint32_t right, int pixelSize);
    // The glyph with its bitmap in `atlas`; its size is zero for blank glyphs or when the
    // atlas is full (the caller resets the atlas before the next frame). Glyph 0, the
    // face's mark for a missing character, is drawn as a box when the face leaves it blank.
    const Glyph& rasterise(std::uint32_t glyph, int pixelSize, GlyphAtlas& atlas, bool& atlasFull);

private:
    Font(FT_FaceRec_* face, std::string path, int index);
    void useSize(int pixelSize);
    bool placeBox(Glyph& g, int pixelSize, GlyphAtlas& atlas, bool& atlasFull);

    FT_FaceRec_* face_;
    hb_font_t* shaper_ = nullptr;
    std::string path_;
    std::string family_;
    int index_ = 0;
    int currentSize_ = 0;
    int shaperSize_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    std::unordered_map<std::uint64_t, float> kerning_;
};

}  // namespace engine
