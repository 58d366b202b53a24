// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/audio/MediaCodec.h"

namespace engine {

// The codecs of the media module: FFmpeg's decoders, resampler and encoders.
class FfmpegCodec : public MediaCodec {
public:
    FfmpegCodec();

    std::unique_ptr<MediaReader> reader(int sampleRate, const std::atomic<bool>* cancel) override;
    // .wav, .flac, .ogg (vorbis), .opus, .mp3 or .m4a (aac); a given `title`, even an
    // empty one, goes into the file's tags as the container writes them.
    std::string encode(const AudioClip& clip, const std::filesystem::path& path,
                       const std::optional<std::string>& title) override;

    // FFmpeg's text for an error code.
    static std::string errorText(int code);
};

}  // namespace engine
