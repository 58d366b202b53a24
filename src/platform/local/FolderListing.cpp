// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/FolderListing.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

unsigned char lower(char c) {
    // std::tolower is undefined for negative values other than EOF, and bytes outside ASCII are
    // negative where char is signed.
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The digit run starting at `at`, without its leading zeros; `at` moves past it.
std::string_view number(std::string_view s, std::size_t& at) {
    std::size_t begin = at;
    while (at < s.size() && digit(s[at])) ++at;
    std::string_view run = s.substr(begin, at - begin);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

}  // namespace

bool FolderListing::isHidden(std::string_view name) {
    return name.starts_with('.');
}

bool FolderListing::lessForPeople(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::string_view x = number(a, i), y = number(b, j);
            // With leading zeros gone the longer run is the larger number, so 2 comes before 10,
            // and no run is too long to compare.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            continue;
        }
        if (lower(a[i]) != lower(b[j])) return lower(a[i]) < lower(b[j]);
        ++i;
        ++j;
    }
    // At least one name has run out here, so "Disc" comes before "Disc 2". i and j can differ,
    // since "01" and "1" match at unequal lengths.
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Names equal but for case or zeros still need one fixed order.
    return a < b;
}

FolderListing FolderListing::read(const std::filesystem::path& folder) {
    FolderListing listing;
    listing.folder_ = folder;
    std::string error;
    auto entries = files::listDirectory(folder, &error);
    if (!entries) {
        // The panel names the folder itself; the reason alone reads better beside it.
        const std::string prefix = "cannot list " + folder.string() + ": ";
        listing.error_ = error.starts_with(prefix) ? error.substr(prefix.size()) : error;
        if (listing.error_.empty()) listing.error_ = "it cannot be listed";
        return listing;
    }
    for (auto& entry : *entries) {
        std::string name = entry.path.filename().string();
        if (entry.isDirectory && !isHidden(name)) listing.folders_.push_back(std::move(name));
    }
    std::sort(listing.folders_.begin(), listing.folders_.end(),
              [](const std::string& a, const std::string& b) { return lessForPeople(a, b); });
    return listing;
}

}  // namespace engine
