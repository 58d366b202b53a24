// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "Signal.h"

namespace synth {

// Writes 16-bit PCM at our rate, mono when both channels are equal, else stereo.
// Writes to a temporary name first so a broken build never leaves half a file.
bool writeWav(const std::filesystem::path& path, const Stereo& audio);

// A decoded PCM WAV (8/16/24/32-bit integer or 32-bit float), channels averaged to mono.
struct WavData {
    Mono samples;
    int rate = 0;
};
std::optional<WavData> readWav(const std::filesystem::path& path);

}  // namespace synth
