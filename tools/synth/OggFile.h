#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Signal.h"

namespace synth {

// Encodes stereo Vorbis at our rate with a title comment; temporary name, then rename.
bool writeOgg(const std::filesystem::path& path, const Stereo& audio, const std::string& title,
              float quality);

// Highest absolute sample of the decoded file, or nothing if it does not decode.
std::optional<float> decodedPeak(const std::filesystem::path& path);

}  // namespace synth
