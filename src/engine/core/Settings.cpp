// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Settings.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// An integer that fits in an int; nothing for any other value.
std::optional<int> toInt(const nlohmann::json& v) {
    // Unsigned values are tested first because is_number_integer() holds for them too, and reading
    // a huge one as signed would wrap: 2^64 - 1 would come out as -1 and pass the range test.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
    } else if (!v.is_number_integer() || v.get<std::int64_t>() < INT_MIN ||
               v.get<std::int64_t>() > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(v.get<std::int64_t>());
}
}  // namespace

// file_ is declared before store_, so it already holds the path when store_ is built from it; the
// parameter itself has been moved from by then.
Settings::Settings(std::filesystem::path file)
    : file_(std::move(file)), store_(file_, "settings", kMaxFileBytes) {
    load();
}

void Settings::load() {
    store_.load([this](const nlohmann::json& doc) { return read(doc); });
}

std::optional<std::size_t> Settings::read(const nlohmann::json& doc) {
    std::size_t skipped = 0;
    // A missing section is normal and costs nothing. One that is present but not an object counts
    // as a single skipped value, however much it holds.
    const auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        if (it == doc.end()) return nullptr;
        if (it->is_object()) return &*it;
        ++skipped;
        return nullptr;
    };
    if (auto* s = section("floats")) {
        for (auto& [k, v] : s->items()) {
            // A number beyond float's range would not convert; it is refused, not bent.
            const double d = v.is_number() ? v.get<double>() : 0.0;
            // The type is tested again because a non-number was read as 0.0 above and would
            // otherwise be stored as 0. A value such as 1e39 is finite as a double but beyond
            // FLT_MAX (about 3.4e38), so it is skipped.
            if (v.is_number() && std::isfinite(d) && std::fabs(d) <= FLT_MAX)
                floats_[k] = static_cast<float>(d);
            else
                ++skipped;
        }
    }
    if (auto* s = section("ints")) {
        for (auto& [k, v] : s->items()) {
            // The JSON type counts, not just the value: 2.0 is skipped as a float, and 3000000000
            // because it does not fit in an int.
            if (auto i = toInt(v))
                ints_[k] = *i;
            else
                ++skipped;
        }
    }
    if (auto* s = section("strings")) {
        for (auto& [k, v] : s->items()) {
            if (auto text = JsonStore::text(v))
                strings_[k] = std::move(*text);
            else
                ++skipped;
        }
    }
    // Sections of a later version or another tool go back out as they came in.
    for (const auto& [name, value] : doc.items())
        if (name != "floats" && name != "ints" && name != "strings") others_[name] = value;
    // Written back soon without what was skipped, so the copy is kept once, not at every start.
    if (skipped > 0) dirty_ = true;
    return skipped;
}

float Settings::getFloat(std::string_view key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

// The caller must pass min no greater than max, since std::clamp is undefined otherwise. The
// stored value itself stays unclamped.
float Settings::getFloat(std::string_view key, float fallback, float min, float max) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : std::clamp(it->second, min, max);
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? std::string(fallback) : it->second;
}

// The three maps are independent: setting a float leaves an int or a string under the same key in
// place, so one key can hold a value of each type.
void Settings::setFloat(std::string_view key, float value) {
    floats_[std::string(key)] = value;
    dirty_ = true;
}

void Settings::setInt(std::string_view key, int value) {
    ints_[std::string(key)] = value;
    dirty_ = true;
}

void Settings::setString(std::string_view key, std::string_view value) {
    strings_[std::string(key)] = std::string(value);
    dirty_ = true;
}

bool Settings::hasKey(std::string_view key) const {
    return floats_.count(key) || ints_.count(key) || strings_.count(key);
}

// Removes the key under every type. dirty_ is set even when the key was in none of the maps, so
// the next saveIfChanged() writes the file anyway.
void Settings::deleteKey(std::string_view key) {
    if (auto it = floats_.find(key); it != floats_.end()) floats_.erase(it);
    if (auto it = ints_.find(key); it != ints_.end()) ints_.erase(it);
    if (auto it = strings_.find(key); it != strings_.end()) strings_.erase(it);
    dirty_ = true;
}

bool Settings::save() {
    if (file_.empty()) return false;
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [k, v] : strings_) strings[k] = JsonStore::bytes(v);
    // Starting from the unknown sections keeps them in the file; the three known ones are then set
    // on top.
    nlohmann::json doc = others_;
    doc["floats"] = floats_;
    doc["ints"] = ints_;
    doc["strings"] = std::move(strings);
    // dirty_ stays as it was after a failed write, so unsaved changes are tried again at the next
    // saveIfChanged().
    if (!store_.save(doc)) return false;
    dirty_ = false;
    return true;
}

bool Settings::saveIfChanged() {
    // Having nothing to write counts as success.
    return dirty_ ? save() : true;
}

}  // namespace engine
