// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MediaCodec.h"
#include "engine/core/Files.h"

namespace engine {

// Decodes one file a packet at a time into stereo float at a given rate: the source of a
// streamed track.
class AudioFileReader {
public:
    using Step = MediaReader::Step;

    AudioFileReader(int sampleRate, const std::atomic<bool>* cancel);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Readies the decode of `file`, whose path is `path`; empty when it can be decoded, else
    // why not. `file` must stay open while this reader lives.
    std::string open(const files::ReadOnlyFile& file, const std::filesystem::path& path);
    // The container's idea of the length in seconds; 0 when it does not say.
    double duration() const;
    // Appends the frames of the next packet to `out` (interleaved stereo). End once the file
    // is over; Failed, with the reason in `error`, when reading broke off early.
    Step next(std::vector<float>& out, std::string& error);

private:
    int sampleRate_;
    const std::atomic<bool>* cancel_;
    std::unique_ptr<MediaReader> reader_;
};

// What a decode gave: a clip, or an error text saying why there is none.
struct DecodeResult {
    std::shared_ptr<AudioClip> clip;
    std::string error;
};

// Decodes any audio file the media module reads (mp3, m4a/aac, ogg vorbis, opus, flac,
// wav, ...) into a stereo float clip at the mixer's rate.
class AudioDecoder {
public:
    // Longest audio kept from one file; a longer file is cut here (with a log line) so that
    // an hour-long mix in a music folder cannot exhaust memory.
    static constexpr double kMaxSeconds = 15.0 * 60.0;

    // Decodes `path` at `sampleRate`; the clip is named after the file without its
    // extension. `cancel`, when given, aborts a running decode as soon as it reads true.
    static DecodeResult decodeFile(const std::filesystem::path& path, int sampleRate,
                                   const std::atomic<bool>* cancel = nullptr);
    // Opens `path` for streaming: the clip holds no samples, only a stream that decodes
    // it while it plays. Fails as decodeFile would when the file does not start decoding.
    // When the stream's worker cannot be started, the clip is decoded whole instead.
    static DecodeResult openStream(const std::filesystem::path& path, int sampleRate,
                                   const std::atomic<bool>* cancel = nullptr);
    // Whether `path` would decode, judged by opening it as decodeFile does (container,
    // stream info, an audio stream and its decoder) and decoding only its first audio frame:
    // a few reads at the start of the file. Empty when it would, else why not.
    static std::string probeFile(const std::filesystem::path& path,
                                 const std::atomic<bool>* cancel = nullptr);

private:
    // decodeFile of `file`, already open, whose path is `path`.
    static DecodeResult decodeWhole(const files::ReadOnlyFile& file,
                                    const std::filesystem::path& path, int sampleRate,
                                    const std::atomic<bool>* cancel);
};

}  // namespace engine
