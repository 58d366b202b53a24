// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Signal.h"

namespace synth {

// Comment tags of a track, e.g. {"TITLE", "Neon Skyline"}.
using OggTags = std::vector<std::pair<std::string, std::string>>;

// Encodes stereo Vorbis at our rate with the given tags; temporary name, then rename.
bool writeOgg(const std::filesystem::path& path, const Stereo& audio, const OggTags& tags,
              float quality);

// Highest absolute sample of the decoded file, or nothing if it does not decode.
std::optional<float> decodedPeak(const std::filesystem::path& path);

}  // namespace synth
