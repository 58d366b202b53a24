// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Writes a clip as an audio file with the media module's encoders, the format chosen by the
// file's extension: .wav, .flac, .ogg (vorbis), .opus, .mp3, .m4a (aac). Test fixtures and
// tools use it to make real files of every kind the decoder reads.
class AudioEncoder {
public:
    // Empty on success, otherwise why the file could not be written. A given `title`, even
    // an empty one, goes into the file's tags as the container writes them.
    static std::string encodeFile(const AudioClip& clip, const std::filesystem::path& path,
                                  const std::optional<std::string>& title = std::nullopt);
};

}  // namespace engine
