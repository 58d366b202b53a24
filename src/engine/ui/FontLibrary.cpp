// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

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
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    std::string path;
    if (found) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        if (family && FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            *family = reinterpret_cast<const char*>(fam);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

}  // namespace

FontLibrary::FontLibrary() : freetype_(std::make_unique<FreeType>()) {
    if (FT_Init_FreeType(&freetype_->library) != 0) {
        freetype_->library = nullptr;
        Log::warning("UI text: FreeType did not start; labels will be blank");
        return;
    }
    // A configuration of our own, dropped once the files are open: no process-wide state.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) Log::warning("UI text: fontconfig did not start; looking for fonts anyway");
    heading_ = chainFor(config, "League Spartan", "League Spartan:bold", "DejaVu Sans:bold");
    body_ = chainFor(config, "Lato", "Lato", "DejaVu Sans");
    if (config) FcConfigDestroy(config);
    if (heading_.empty() && !body_.empty()) heading_ = body_;
    if (body_.empty() && !heading_.empty()) body_ = heading_;
    if (body_.empty()) Log::warning("UI text: no font found through fontconfig; labels are blank");
}

FontLibrary::~FontLibrary() {
    // Faces go before the library that made them.
    heading_.clear();
    body_.clear();
    fonts_.clear();
}

Font* FontLibrary::load(_FcConfig* config, const std::string& pattern,
                        const std::string& wantedFamily) {
    std::string family;
    std::string path = match(config, pattern, &family);
    if (path.empty()) return nullptr;
    // fontconfig answers every pattern with something; only the family asked for will do.
    auto wanted = [&](const Font& f) { return wantedFamily.empty() || f.family() == wantedFamily; };
    for (auto& f : fonts_)
        if (f->path() == path) return wanted(*f) ? f.get() : nullptr;
    auto font = Font::open(freetype_->library, path);
    if (!font || !wanted(*font)) return nullptr;
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

std::vector<Font*> FontLibrary::chainFor(_FcConfig* config, const std::string& family,
                                         const std::string& pattern, const std::string& fallback) {
    std::vector<Font*> chain;
    auto add = [&chain](Font* f) {
        if (f && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(load(config, pattern, family));
    const bool found = !chain.empty();
    add(load(config, fallback, ""));
    // Titles from the player's own music are often Chinese or Japanese.
    add(load(config, "Droid Sans Fallback", "Droid Sans Fallback"));
    add(load(config, "sans-serif", ""));
    if (!found && !chain.empty())
        Log::info("UI text: font '", family, "' not found; using '", chain.front()->family(), "'");
    return chain;
}

const std::vector<Font*>& FontLibrary::chain(FontRole role) const {
    return role == FontRole::Heading ? heading_ : body_;
}

Font* FontLibrary::fontFor(FontRole role, std::uint32_t codepoint) const {
    const auto& c = chain(role);
    if (c.empty()) return nullptr;
    for (Font* f : c)
        if (f->hasGlyph(codepoint)) return f;
    return c.front();
}

void FontLibrary::beginFrame() {
    if (!atlasFull_) return;
    atlasFull_ = false;
    atlas_.reset();
}

}  // namespace engine
