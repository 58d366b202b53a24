// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MusicCommands.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTags.h"
#include "engine/audio/TrackFolder.h"
#include "engine/core/Files.h"
#include "engine/core/Settings.h"
#include "music/AudioManager.h"

namespace game {

namespace {

nlohmann::ordered_json describe(const std::string& path, bool listed) {
    // The same decode the game's media request runs on its worker thread.
    const engine::DecodeResult decoded =
        engine::AudioDecoder::decodeFile(path, engine::AudioSystem::kSampleRate);
    nlohmann::ordered_json line;
    line["name"] = std::filesystem::path(path).filename().string();
    line["listed"] = listed;
    line["decodes"] = decoded.clip != nullptr;
    line["seconds"] = decoded.clip ? std::round(decoded.clip->length() * 1000.0) / 1000.0 : 0.0;
    // A file that does not decode never gets as far as showing a title or a cover.
    line["title"] = nullptr;
    line["cover"] = nullptr;
    if (decoded.clip) {
        const engine::AudioTags::Info tags = engine::AudioTags::read(path);
        if (auto title = AudioManager::TrackTitle(tags, path)) line["title"] = *title;
        if (tags.readable && tags.cover) {
            line["cover"] = {tags.coverSize.x, tags.coverSize.y};
        }
    }
    return line;
}

}  // namespace

int runMusicScan(const std::string& dir, std::ostream& out, std::ostream& err) {
    std::string error;
    auto entries = engine::files::listDirectory(dir, &error);
    if (!entries) {
        err << "ruvelta music scan: " << error << "\n";
        return 1;
    }
    // The game's own rule, sub-folders and all, so the two lists cannot disagree.
    const std::vector<std::string> listed = engine::TrackFolder::candidates(dir);
    std::vector<std::string> skipped;
    for (const auto& entry : *entries) {
        const std::string path = entry.path.string();
        if (!entry.isDirectory && std::find(listed.begin(), listed.end(), path) == listed.end()) {
            skipped.push_back(path);
        }
    }
    // Names are bytes on disk; one that is not UTF-8 still prints, with replacement marks.
    const auto print = [&](const std::string& path, bool isListed) {
        out << describe(path, isListed)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    };
    for (const auto& path : listed) print(path, true);
    for (const auto& path : skipped) print(path, false);
    return 0;
}

int storeMusicFolder(const std::filesystem::path& settingsFile, const std::string& dir,
                     std::ostream& err) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(dir, ec);
    if (ec || !engine::files::isDirectory(folder)) {
        err << "ruvelta: --music-dir wants a folder; " << dir << " is not one\n";
        return 2;
    }
    engine::Settings settings(settingsFile);
    settings.setString("ExternalMusicPath", folder.lexically_normal().string());
    if (!settings.save()) {
        err << "ruvelta: cannot store the music folder in " << settingsFile.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace game
