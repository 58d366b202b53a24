// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

// Reads the one kind of file the game's own sound effects are, 16-bit stereo PCM WAV at
// the mixer's rate, without the codec module: a scene's sounds then decode before its
// first frame without waiting for the codecs' libraries. The samples are those the codecs
// would give (sample / 32768); anything else is left to them.
class WavReader {
public:
    // The interleaved stereo samples of `file`, at most `maxFrames` of them; nothing when
    // the file is not such a WAV, cannot be read or `cancel` turned true, for the codecs to
    // decode, refuse or cancel.
    static std::optional<std::vector<float>> read(const files::ReadOnlyFile& file, int sampleRate,
                                                  std::size_t maxFrames,
                                                  const std::atomic<bool>* cancel = nullptr);
    // The same, as the file's own 16-bit values (a sample is value / 32768).
    static std::optional<std::vector<std::int16_t>> read16(
        const files::ReadOnlyFile& file, int sampleRate, std::size_t maxFrames,
        const std::atomic<bool>* cancel = nullptr);
};

}  // namespace engine
