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
    auto add = [](std::vector<Font*>& chain, Font* f) {
        if (f && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(heading_, load(config, "League Spartan:bold", "League Spartan"));
    add(heading_, load(config, "DejaVu Sans:bold", ""));
    add(heading_, load(config, "sans-serif:bold", ""));
    add(body_, load(config, "Lato", "Lato"));
    add(body_, load(config, "DejaVu Sans", ""));
    add(body_, load(config, "sans-serif", ""));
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

Font* FontLibrary::load(FcConfig* config, const std::string& pattern,
                        const std::string& wantedFamily) {
    std::string family;
    std::string path = match(config, pattern, &family);
    if (path.empty()) return nullptr;
    for (auto& f : fonts_)
        if (f->path() == path) return f.get();
    auto font = Font::open(freetype_->library, path);
    if (!font) return nullptr;
    if (!wantedFamily.empty() && font->family() != wantedFamily) {
        Log::info("UI text: font '", wantedFamily, "' not found; using '", font->family(), "'");
    }
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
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
