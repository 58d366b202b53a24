// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/UserMusicFolder.h"

#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kKey = "XDG_MUSIC_DIR=";
// The real file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::nullopt_t fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

// Expands the variable at `at` (a '$'), which must be $HOME or ${HOME}; false otherwise.
bool expandHome(std::string_view v, std::size_t& at, const std::string& home, std::string& out) {
    const auto identifier = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    std::string_view rest = v.substr(at);
    if (rest.starts_with("${HOME}")) {
        at += 7;
    } else if (rest.starts_with("$HOME") && (rest.size() == 5 || !identifier(rest[5]))) {
        at += 5;
    } else {
        return false;
    }
    out += home;
    return true;
}

// One shell word as the desktop's own lookup reads it: quotes, backslashes and $HOME;
// anything that would need a shell to run leaves the value unknown.
std::optional<std::string> shellWord(std::string_view v, const std::string& home,
                                     std::string* error) {
    std::string out;
    std::size_t i = 0;
    while (i < v.size() && v[i] != ' ' && v[i] != '\t') {
        const char c = v[i];
        if (c == '\'') {
            const std::size_t end = v.find('\'', i + 1);
            if (end == std::string_view::npos) return fail(error, "an unclosed quote");
            out.append(v.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '"') {
            ++i;
            while (i < v.size() && v[i] != '"') {
                const char d = v[i];
                const bool escape =
                    d == '\\' && i + 1 < v.size() &&
                    std::string_view("\"\\$`").find(v[i + 1]) != std::string_view::npos;
                if (escape) {
                    out += v[i + 1];
                    i += 2;
                } else if (d == '$') {
                    if (!expandHome(v, i, home, out))
                        return fail(error, "a variable other than $HOME");
                } else if (d == '`') {
                    return fail(error, "a command");
                } else {
                    out += d;
                    ++i;
                }
            }
            if (i >= v.size()) return fail(error, "an unclosed quote");
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= v.size()) return fail(error, "a trailing backslash");
            out += v[i + 1];
            i += 2;
        } else if (c == '$') {
            if (!expandHome(v, i, home, out)) return fail(error, "a variable other than $HOME");
        } else if (std::string_view("`;|&<>()").find(c) != std::string_view::npos) {
            return fail(error, "shell syntax");
        } else {
            out += c;
            ++i;
        }
    }
    const std::size_t next = v.find_first_not_of(" \t", i);
    if (next != std::string_view::npos && v[next] != '#') return fail(error, "more than one word");
    return out;
}

// Normal form without a trailing separator, so that the folder's parent is one level up.
std::filesystem::path tidy(const std::filesystem::path& path) {
    std::filesystem::path p = path.lexically_normal();
    if (!p.has_filename() && p != p.root_path()) p = p.parent_path();
    return p;
}

}  // namespace

UserMusicFolder::Environment UserMusicFolder::current() {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return {home ? home : "", config ? config : ""};
}

std::optional<std::filesystem::path> UserMusicFolder::parse(std::string_view text,
                                                            const std::string& home,
                                                            std::string* error) {
    // As when the file is sourced, the last assignment is the one that counts.
    std::optional<std::string_view> value;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        line.remove_prefix(first);
        if (line.starts_with(kKey)) value = line.substr(kKey.size());
    }
    if (!value) return std::nullopt;
    if (value->ends_with('\r')) value->remove_suffix(1);
    auto word = shellWord(*value, home, error);
    if (!word) return std::nullopt;
    if (word->find('\0') != std::string::npos) return fail(error, "a NUL byte");
    // An empty value means "not set", and the desktop answers home for it.
    if (word->empty()) word = home;
    std::filesystem::path folder(*word);
    if (!folder.is_absolute()) return fail(error, "a relative path");
    return tidy(folder);
}

std::optional<std::filesystem::path> UserMusicFolder::fromUserDirs(const Environment& env) {
    std::filesystem::path config = env.configHome;
    if (!config.is_absolute()) {
        if (env.home.empty()) return std::nullopt;
        config = std::filesystem::path(env.home) / ".config";
    }
    const std::filesystem::path file = config / "user-dirs.dirs";
    const files::StoredFile stored = files::readStoredFile(file, kMaxFileBytes);
    if (stored.status == files::StoredFile::Status::Missing) return std::nullopt;
    if (stored.status == files::StoredFile::Status::Unusable) {
        Log::warning("folder browser: cannot read ", file.string(), "; starting elsewhere");
        return std::nullopt;
    }
    std::string error;
    auto folder = parse(
        std::string_view(reinterpret_cast<const char*>(stored.bytes.data()), stored.bytes.size()),
        env.home, &error);
    // A file without the line is normal; a line we cannot read is worth a word.
    if (!folder && !error.empty()) {
        Log::warning("folder browser: the music folder in ", file.string(), " holds ", error,
                     "; starting elsewhere");
    }
    return folder;
}

std::filesystem::path UserMusicFolder::find(const Environment& env) {
    if (auto folder = fromUserDirs(env); folder && files::isDirectory(*folder)) return *folder;
    // A relative home would make every path handed on relative too.
    if (std::filesystem::path(env.home).is_absolute()) {
        const std::filesystem::path home = tidy(env.home);
        if (files::isDirectory(home / "Music")) return home / "Music";
        if (files::isDirectory(home)) return home;
    }
    return "/";
}

}  // namespace engine
