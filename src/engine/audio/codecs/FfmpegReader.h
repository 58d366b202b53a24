// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/audio/MediaCodec.h"

// Declares a reader that turns one audio file into samples step by step, keeping FFmpeg's types as
// forward declarations so that includers don't need its headers. A caller constructs it with the
// output rate and an optional cancel flag, calls open(), then repeats next() until it reports the
// end or a failure, or calls firstFrame() just to test the file.
struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;
struct AVIOContext;

namespace engine {

// Decodes any audio file FFmpeg can read (mp3, m4a/aac, ogg vorbis, opus, flac, wav, ...).
class FfmpegReader : public MediaReader {
public:
    FfmpegReader(int sampleRate, const std::atomic<bool>* cancel)
        : rate_(sampleRate), cancel_(cancel) {}
    ~FfmpegReader() override;

    std::string open(int descriptor, const std::filesystem::path& name) override;
    double duration() const override;
    Step next(std::vector<float>& out, std::string& error) override;
    std::string firstFrame(int maxPackets) override;

private:
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
    std::string openResampler();
    void receiveFrames(std::vector<float>& out);
    void convert(const std::uint8_t** input, int count, std::vector<float>& out);

    // Where the format reads: the caller's descriptor, by offset.
    struct Source {
        // Borrowed: the reader never closes it, so the caller keeps it open while reading.
        int descriptor = -1;
        std::int64_t offset = 0;
        const std::atomic<bool>* cancel = nullptr;
    };
    static int readPacket(void* opaque, std::uint8_t* into, int size);
    static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence);

    int rate_;
    // Not owned, may be null; must outlive the reader.
    const std::atomic<bool>* cancel_;
    Source source_;
    AVIOContext* io_ = nullptr;
    // Index of the chosen audio stream; packets with another index are skipped.
    int stream_ = -1;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace engine
