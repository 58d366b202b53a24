#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Settings::load() {
    if (file_.empty() || !files::exists(file_)) return;
    auto text = files::readText(file_);
    if (!text) {
        Log::warning("settings: cannot read ", file_.string(), "; using defaults");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::warning("settings: ", file_.string(),
                     " is not valid settings JSON; using defaults until the next save");
        return;
    }
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    if (auto* s = section("floats"))
        for (auto& [k, v] : s->items())
            if (v.is_number()) floats_[k] = v.get<float>();
    if (auto* s = section("ints"))
        for (auto& [k, v] : s->items())
            if (v.is_number_integer()) ints_[k] = v.get<int>();
    if (auto* s = section("strings"))
        for (auto& [k, v] : s->items())
            if (v.is_string()) strings_[k] = v.get<std::string>();
}

float Settings::getFloat(std::string_view key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? std::string(fallback) : it->second;
}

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

void Settings::deleteKey(std::string_view key) {
    if (auto it = floats_.find(key); it != floats_.end()) floats_.erase(it);
    if (auto it = ints_.find(key); it != ints_.end()) ints_.erase(it);
    if (auto it = strings_.find(key); it != strings_.end()) strings_.erase(it);
    dirty_ = true;
}

bool Settings::save() {
    if (file_.empty()) return false;
    nlohmann::json doc = {{"floats", floats_}, {"ints", ints_}, {"strings", strings_}};
    std::string error;
    if (!files::createDirectories(file_.parent_path(), &error) ||
        !files::writeFileAtomic(file_, doc.dump(2) + "\n", &error)) {
        if (!failureLogged_) Log::warning("settings: not saved: ", error);
        failureLogged_ = true;
        return false;
    }
    failureLogged_ = false;
    dirty_ = false;
    return true;
}

bool Settings::saveIfChanged() { return dirty_ ? save() : true; }

}  // namespace engine
