// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

class GlyphAtlas;

// One font file, measured and rasterised at whole pixel sizes. Sizes and glyphs are cached;
// rasterised glyphs live in a shared atlas.
class Font {
public:
    struct Metrics {
        float ascender = 0.0f;
        float descender = 0.0f;
        float lineHeight = 0.0f;
    };
    struct Glyph {
        float advance = 0.0f;
        // Bitmap placement from the pen position on the baseline, pixels, y up.
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        glm::vec4 uv{0.0f};
        std::uint64_t atlasGeneration = 0;
    };

    // Opens the file; nullptr when FreeType cannot read it.
    static std::unique_ptr<Font> open(FT_LibraryRec_* library, const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return family_; }
    const std::string& path() const { return path_; }
    bool hasGlyph(std::uint32_t codepoint) const;
    Metrics metrics(int pixelSize);
    float advance(std::uint32_t codepoint, int pixelSize);
    // Extra horizontal space between two characters (usually negative), pixels.
    float kerning(std::uint32_t left, std::uint32_t right, int pixelSize);
    // The glyph with its bitmap in `atlas`; its size is zero for blank glyphs or when the
    // atlas is full (the caller resets the atlas before the next frame).
    const Glyph& rasterise(std::uint32_t codepoint, int pixelSize, GlyphAtlas& atlas,
                           bool& atlasFull);

private:
    Font(FT_FaceRec_* face, std::string path);
    void useSize(int pixelSize);
    Glyph& entry(std::uint32_t codepoint, int pixelSize);

    FT_FaceRec_* face_;
    std::string path_;
    std::string family_;
    int currentSize_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    std::unordered_map<std::uint64_t, float> kerning_;
};

}  // namespace engine
