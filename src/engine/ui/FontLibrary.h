// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

struct _FcConfig;
struct _FcFontSet;

namespace engine {

// Which face a text label uses.
enum class FontRole {
    // Bold geometric face: titles, buttons and numbers.
    Heading,
    // Readable face for running text.
    Body,
};

// The interface fonts, found through fontconfig, with a fallback for characters a face
// lacks, and the glyph atlas they rasterise into.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The interface faces for a role, preferred first; empty only when no font could be
    // opened.
    const std::vector<Font*>& chain(FontRole role) const;
    // The face that draws a character: the role's interface face when it has it; for Latin,
    // Greek, Cyrillic and symbols the rest of the interface chain; otherwise the installed
    // face fontconfig ranks best for the character's script (a Noto face when one covers
    // it). The preferred face when none has it. Fontconfig ranks the faces once per script,
    // on the first character that needs it; each character's answer is kept.
    Font* fontFor(FontRole role, std::uint32_t codepoint);

    GlyphAtlas& atlas() { return atlas_; }
    // A glyph did not fit this frame: the atlas starts over before the next one.
    void markAtlasFull() { atlasFull_ = true; }
    void beginFrame();

private:
    // The font fontconfig picks for `pattern`, or nullptr when it is not of `wantedFamily`
    // ("" takes any).
    Font* load(const std::string& pattern, const std::string& wantedFamily);
    Font* open(const std::string& path, int index);
    // `family` first, then `fallback`, then any sans-serif face.
    std::vector<Font*> chainFor(const std::string& family, const std::string& pattern,
                                const std::string& fallback);
    Font* pick(FontRole role, std::uint32_t codepoint);
    Font* installedFace(FontRole role, std::uint32_t codepoint);
    // Every installed face in fontconfig's order for the role's face and a script's
    // language; made on the first character of that script that needs it.
    _FcFontSet* ranked(FontRole role, std::uint32_t script);

    struct FreeType;
    std::unique_ptr<FreeType> freetype_;
    _FcConfig* config_ = nullptr;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<Font*> heading_;
    std::vector<Font*> body_;
    std::unordered_map<std::uint64_t, Font*> picked_;
    std::map<std::pair<int, std::uint32_t>, _FcFontSet*> ranked_;
    GlyphAtlas atlas_;
    bool atlasFull_ = false;
};

}  // namespace engine
