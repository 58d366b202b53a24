// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// One audio file decoded a packet at a time into interleaved stereo float at a chosen rate.
class MediaReader {
public:
    enum class Step { More, End, Failed };

    virtual ~MediaReader() = default;
    // Readies the decoder of the file open at `descriptor`, a regular file the caller opened
    // (ReadOnlyFile) and keeps open while the reader lives; it is read by offset, never by
    // path, and never closed here. `name` is the file's path: a hint at its format. Empty
    // when it can be decoded, else why not.
    virtual std::string open(int descriptor, const std::filesystem::path& name) = 0;
    // The container's idea of the length in seconds; 0 when it does not say.
    virtual double duration() const = 0;
    // Appends the frames of the next packet to `out`. End once the file is over; Failed,
    // with the reason in `error`, when reading broke off early.
    virtual Step next(std::vector<float>& out, std::string& error) = 0;
    // Reads at most `maxPackets` packets until one audio frame decodes, keeping nothing:
    // whether the file gives any audio. Empty when it does.
    virtual std::string firstFrame(int maxPackets) = 0;
};

// The audio codecs, which live in a module of their own (MediaModule) so that the game
// starts without loading them and their many libraries.
class MediaCodec {
public:
    virtual ~MediaCodec() = default;
    // A reader at `sampleRate`; `cancel`, when given, breaks off its reads once it is true.
    virtual std::unique_ptr<MediaReader> reader(int sampleRate,
                                                const std::atomic<bool>* cancel) = 0;
    // Writes `clip` as the format the extension of `path` names; empty on success.
    virtual std::string encode(const AudioClip& clip, const std::filesystem::path& path,
                               const std::optional<std::string>& title) = 0;
};

}  // namespace engine

// The module's one entry point, looked up by name once it is loaded.
extern "C" engine::MediaCodec* ruvelta_media_codec();
