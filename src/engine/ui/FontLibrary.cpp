// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Finds installed fonts through fontconfig and decides which face draws a character. The
// constructor builds a heading and a body chain; fontFor tries the chain's first face, then the
// remembered answers, then pick, which searches the rest of the chain and the installed faces in
// an order set by the character's script. fonts_ owns the opened faces, while the chains and
// picked_ hold plain pointers into it, so faces stay open until the library is destroyed. The
// atlas is emptied in beginFrame, once a glyph has been reported as not fitting.
struct FontLibrary::FreeType {
    FT_Library library = nullptr;
    ~FreeType() {
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// The file fontconfig picks for a pattern, or "" when it finds none.
std::string match(FcConfig* config, const std::string& pattern, std::string* family) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return "";
    // fontconfig expects both substitutions, the configured rules first and then the defaults,
    // before a match.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    std::string path;
    if (found) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        // The strings read here belong to the found pattern, so they are copied before it is
        // destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        if (family && FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            *family = reinterpret_cast<const char*>(fam);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

// The scripts the interface chain was chosen for; their characters keep its faces.
bool interfaceScript(hb_script_t script) {
    // Common and Inherited take in digits, punctuation and combining marks, which belong to no
    // single script.
    return script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC ||
           script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// The language whose fonts fontconfig should rank first for a script ("" for none).
const char* languageOf(hb_script_t script) {
    switch (script) {
        case HB_SCRIPT_ARABIC:
            return "ar";
        case HB_SCRIPT_HEBREW:
            return "he";
        case HB_SCRIPT_DEVANAGARI:
            return "hi";
        case HB_SCRIPT_THAI:
            return "th";
        // A Han character alone does not tell Chinese from Japanese, so it ranks as simplified
        // Chinese; only kana asks for Japanese.
        case HB_SCRIPT_HAN:
            return "zh-cn";
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return "ja";
        case HB_SCRIPT_HANGUL:
            return "ko";
        default:
            return "";
    }
}

bool startsWith(const FcChar8* text, const char* prefix) {
    return text && std::string_view(reinterpret_cast<const char*>(text)).starts_with(prefix);
}

}  // namespace

FontLibrary::FontLibrary() : freetype_(std::make_unique<FreeType>()) {
    if (FT_Init_FreeType(&freetype_->library) != 0) {
        // A null handle keeps the destructor from releasing a library that never started. The
        // chains stay empty, so fontFor answers nullptr.
        freetype_->library = nullptr;
        Log::warning("UI text: FreeType did not start; labels will be blank");
        return;
    }
    // A configuration of our own, kept for the fallback faces: no process-wide state.
    config_ = FcInitLoadConfigAndFonts();
    // With a null configuration the fontconfig calls fall back to the process's current one.
    if (!config_) Log::warning("UI text: fontconfig did not start; looking for fonts anyway");
    heading_ = chainFor("League Spartan", "League Spartan:bold", "DejaVu Sans:bold");
    body_ = chainFor("Lato", "Lato", "DejaVu Sans");
    // Each role borrows the other's chain when its own is empty, so either both have a face or
    // neither does.
    if (heading_.empty() && !body_.empty()) heading_ = body_;
    if (body_.empty() && !heading_.empty()) body_ = heading_;
    if (body_.empty()) Log::warning("UI text: no font found through fontconfig; labels are blank");
}

FontLibrary::~FontLibrary() {
    // Faces go before the library that made them.
    heading_.clear();
    body_.clear();
    fonts_.clear();
    // A failed sort is stored as a null set, hence the check.
    for (auto& [key, set] : ranked_)
        if (set) FcFontSetDestroy(set);
    if (config_) FcConfigDestroy(config_);
}

// Reuses a face that is already open, so characters that lead to the same file and index share one
// Font and its cached glyphs. The returned pointer survives growth of fonts_, because only the
// owning pointers move.
Font* FontLibrary::open(const std::string& path, int index) {
    for (auto& f : fonts_)
        if (f->path() == path && f->index() == index) return f.get();
    auto font = Font::open(freetype_->library, path, index);
    if (!font) return nullptr;
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

Font* FontLibrary::load(const std::string& pattern, const std::string& wantedFamily) {
    std::string family;
    std::string path = match(config_, pattern, &family);
    if (path.empty()) return nullptr;
    // A face turned down below stays in fonts_ and is reused if its file is asked for again.
    Font* font = open(path, 0);
    // fontconfig answers every pattern with something; only the family asked for will do.
    if (!font || !(wantedFamily.empty() || font->family() == wantedFamily)) return nullptr;
    return font;
}

std::vector<Font*> FontLibrary::chainFor(const std::string& family, const std::string& pattern,
                                         const std::string& fallback) {
    std::vector<Font*> chain;
    auto add = [&chain](Font* f) {
        // Different patterns can lead to the same face, which is kept only at its first place.
        if (f && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(load(pattern, family));
    // Taken before the fallbacks are added, so it tells whether the wanted family itself was
    // opened.
    const bool found = !chain.empty();
    add(load(fallback, ""));
    // Titles from the player's own music are often Chinese or Japanese.
    add(load("Droid Sans Fallback", "Droid Sans Fallback"));
    add(load("sans-serif", ""));
    if (!found && !chain.empty())
        Log::info("UI text: font '", family, "' not found; using '", chain.front()->family(), "'");
    return chain;
}

const std::vector<Font*>& FontLibrary::chain(FontRole role) const {
    return role == FontRole::Heading ? heading_ : body_;
}

Font* FontLibrary::fontFor(FontRole role, std::uint32_t codepoint) {
    const auto& c = chain(role);
    if (c.empty()) return nullptr;
    if (c.front()->hasGlyph(codepoint)) return c.front();
    // The role fills the upper 32 bits and the character the lower, so the two roles remember
    // separate answers.
    const std::uint64_t key = (static_cast<std::uint64_t>(role) << 32) | codepoint;
    auto it = picked_.find(key);
    if (it != picked_.end()) return it->second;
    Font* font = pick(role, codepoint);
    // The answer is kept even when no face has the character, so the search is not repeated.
    picked_.emplace(key, font);
    return font;
}

Font* FontLibrary::pick(FontRole role, std::uint32_t codepoint) {
    const auto& c = chain(role);
    auto fromChain = [&]() -> Font* {
        for (Font* f : c)
            if (f->hasGlyph(codepoint)) return f;
        return nullptr;
    };
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), codepoint);
    // A Cyrillic letter takes the first chain face that has it, and looks among the installed
    // faces only when none does. A Thai letter asks the installed faces first and falls back to
    // the chain.
    if (interfaceScript(script))
        if (Font* f = fromChain()) return f;
    if (Font* f = installedFace(role, codepoint)) return f;
    if (Font* f = fromChain()) return f;
    // fontFor has already returned for an empty chain, so there is a first face here.
    return c.front();
}

Font* FontLibrary::installedFace(FontRole role, std::uint32_t codepoint) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), codepoint);
    FcFontSet* set = ranked(role, static_cast<std::uint32_t>(script));
    if (!set) return nullptr;
    // fontconfig's order, with the first covering Noto face ahead of the others.
    std::vector<FcPattern*> covering;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcCharSet* chars = nullptr;
        FcBool color = FcFalse;
        // Colour faces are bitmaps this renderer does not draw; a monochrome one serves.
        if (FcPatternGetBool(p, FC_COLOR, 0, &color) == FcResultMatch && color) continue;
        // Coverage comes from fontconfig's own data, so faces without the character are passed
        // over without opening their files.
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch ||
            !FcCharSetHasChar(chars, codepoint))
            continue;
        covering.push_back(p);
    }
    // The partition is stable, so fontconfig's ranking still holds within the Noto faces and
    // within the rest.
    std::stable_partition(covering.begin(), covering.end(), [](FcPattern* p) {
        FcChar8* family = nullptr;
        FcPatternGetString(p, FC_FAMILY, 0, &family);
        return startsWith(family, "Noto");
    });
    for (FcPattern* p : covering) {
        FcChar8* file = nullptr;
        // A file may hold several faces; the first is used when the pattern gives no index.
        int index = 0;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        Font* font = open(reinterpret_cast<const char*>(file), index);
        // The opened face has the last word: if it fails to open or does not map the character,
        // the next candidate is tried.
        if (font && font->hasGlyph(codepoint)) return font;
    }
    return nullptr;
}

_FcFontSet* FontLibrary::ranked(FontRole role, std::uint32_t script) {
    const auto key = std::make_pair(static_cast<int>(role), script);
    auto it = ranked_.find(key);
    if (it != ranked_.end()) return it->second;
    FcFontSet* set = nullptr;
    // Needs a chain that is not empty, which fontFor checks before the search gets here.
    const Font* face = chain(role).front();
    FcPattern* pat = FcPatternCreate();
    if (pat) {
        FcPatternAddString(pat, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(face->family().c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT,
                            role == FontRole::Heading ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        const char* lang = languageOf(static_cast<hb_script_t>(script));
        // A script without a language is ranked by family, weight and scalability alone.
        if (*lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
        FcConfigSubstitute(config_, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off: a trimmed list would drop faces that add no new characters,
        // and with them possibly the Noto face installedFace prefers.
        set = FcFontSort(config_, pat, FcFalse, nullptr, &result);
        FcPatternDestroy(pat);
    }
    // A null result is stored too, so a failed sort is not tried again for each character.
    ranked_.emplace(key, set);
    return set;
}

void FontLibrary::beginFrame() {
    if (!atlasFull_) return;
    atlasFull_ = false;
    // Waiting until here lets uvs handed out during a frame keep matching its picture. The new
    // generation then makes Font::rasterise draw cached glyphs again.
    atlas_.reset();
}

}  // namespace engine
