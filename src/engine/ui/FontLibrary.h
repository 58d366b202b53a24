// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

struct _FcConfig;

namespace engine {

// Which face a text label uses.
enum class FontRole {
    // Bold geometric face: titles, buttons and numbers.
    Heading,
    // Readable face for running text.
    Body,
};

// The interface fonts, found through fontconfig, with a fallback chain for characters a
// face lacks, and the glyph atlas they rasterise into.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The faces for a role, preferred first; empty only when no font could be opened.
    const std::vector<Font*>& chain(FontRole role) const;
    // The first face of the role's chain that has the character (the preferred one if none).
    Font* fontFor(FontRole role, std::uint32_t codepoint) const;

    GlyphAtlas& atlas() { return atlas_; }
    // A glyph did not fit this frame: the atlas starts over before the next one.
    void markAtlasFull() { atlasFull_ = true; }
    void beginFrame();

private:
    // The font fontconfig picks for `pattern`, or nullptr when it is not of `wantedFamily`
    // ("" takes any).
    Font* load(_FcConfig* config, const std::string& pattern, const std::string& wantedFamily);
    // `family` first, then `fallback`, then any sans-serif face.
    std::vector<Font*> chainFor(_FcConfig* config, const std::string& family,
                                const std::string& pattern, const std::string& fallback);

    struct FreeType;
    std::unique_ptr<FreeType> freetype_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<Font*> heading_;
    std::vector<Font*> body_;
    GlyphAtlas atlas_;
    bool atlasFull_ = false;
};

}  // namespace engine
