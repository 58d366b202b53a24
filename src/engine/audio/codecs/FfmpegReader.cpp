// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/codecs/FfmpegReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/audio/codecs/FfmpegCodec.h"

namespace engine {

namespace {

// Decodes the audio stream of an already open descriptor into interleaved stereo floats at the
// rate the caller chose. FFmpeg pulls bytes through readPacket() and seekTo(), which share the
// offset in source_; packets then pass through the decoder, receiveFrames() and convert() to the
// end of the caller's vector. open() must succeed before next() or firstFrame() is called. The
// cancel flag is checked both in the byte reads and in FFmpeg's interrupt callback, so a long
// operation can stop midway.
int interruptCheck(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// The custom reads' buffer; the format may grow it.
constexpr int kIoBufferBytes = 64 * 1024;

}  // namespace

// Also cleans up after an open() that stopped halfway: what wasn't made is null, which FFmpeg's
// free functions accept. The format goes before io_, which it still points to.
FfmpegReader::~FfmpegReader() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    // Custom reads stay ours to free, the buffer as the format last left it.
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
}

int FfmpegReader::readPacket(void* opaque, std::uint8_t* into, int size) {
    auto* source = static_cast<Source*>(opaque);
    if (source->cancel && source->cancel->load(std::memory_order_relaxed)) return AVERROR_EXIT;
    ssize_t n;
    do {
        // pread takes the position from source_ and leaves the descriptor's own file position
        // alone. A signal that interrupts it just causes another try.
        n = ::pread(source->descriptor, into, static_cast<std::size_t>(size), source->offset);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    // FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0.
    if (n == 0) return AVERROR_EOF;
    source->offset += n;
    return static_cast<int>(n);
}

std::int64_t FfmpegReader::seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<Source*>(opaque);
    struct stat info {};
    const auto size = [&]() -> std::int64_t {
        return ::fstat(source->descriptor, &info) == 0 ? info.st_size : AVERROR(errno);
    };
    std::int64_t to = 0;
    // AVSEEK_FORCE is only a hint added to the mode, so it is masked off before the comparison.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            // A size query answers without moving the offset.
            return size();
        case SEEK_SET:
            to = offset;
            break;
        case SEEK_CUR:
            to = source->offset + offset;
            break;
        case SEEK_END: {
            const std::int64_t end = size();
            if (end < 0) return end;
            // For a file of 1000 bytes, an offset of -128 leads to 872. A target past the end is
            // accepted, and the next read there reports the end of the file.
            to = end + offset;
            break;
        }
        default:
            return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    source->offset = to;
    return to;
}

std::string FfmpegReader::open(int descriptor, const std::filesystem::path& name) {
    // The callbacks get a pointer to source_, so it must stay at the same address while io_ is in
    // use.
    source_ = {descriptor, 0, cancel_};
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer)
        io_ =
            avio_alloc_context(buffer, kIoBufferBytes, 0, &source_, &readPacket, nullptr, &seekTo);
    if (!io_) {
        // Without a context nobody else owns the buffer; av_free accepts null if that allocation
        // was the one that failed.
        av_free(buffer);
        return "out of memory";
    }
    format_ = avformat_alloc_context();
    if (!format_) return "out of memory";
    format_->interrupt_callback = {&interruptCheck, const_cast<std::atomic<bool>*>(cancel_)};
    // Read through the caller's descriptor only: the path is never opened again, so nothing
    // put in its place since can be read. It still names the format's likely kind.
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure FFmpeg frees the format and sets format_ to null, but leaves the custom io_ to
    // the destructor.
    if (int r = avformat_open_input(&format_, name.c_str(), nullptr, nullptr); r < 0)
        return "cannot open: " + FfmpegCodec::errorText(r);
    if (int r = avformat_find_stream_info(format_, nullptr); r < 0)
        return "cannot read the stream: " + FfmpegCodec::errorText(r);
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return "no audio stream";
    codec_ = avcodec_alloc_context3(codec);
    if (!codec_) return "out of memory";
    avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar);
    if (int r = avcodec_open2(codec_, codec, nullptr); r < 0)
        return "cannot open the decoder: " + FfmpegCodec::errorText(r);
    if (std::string error = openResampler(); !error.empty()) return error;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return packet_ && frame_ ? std::string() : std::string("out of memory");
}

// The format counts in millionths of a second: 2500000 gives 2.5. An unknown duration is negative
// there and comes out as 0, as does a call with no format.
double FfmpegReader::duration() const {
    return format_ && format_->duration > 0 ? static_cast<double>(format_->duration) / AV_TIME_BASE
                                            : 0.0;
}

// At the end of the file (or a read error) the decoder and the resampler are flushed.
MediaReader::Step FfmpegReader::next(std::vector<float>& out, std::string& error) {
    // Each call handles one packet, which may belong to another stream or yield no samples yet, so
    // More can come with nothing added to `out`.
    const int r = av_read_frame(format_, packet_);
    if (r < 0) {
        // `error` has to come in empty: the return below tells End from Failed by it alone.
        if (r != AVERROR_EOF) error = cancelled() ? "cancelled" : FfmpegCodec::errorText(r);
        // The decoder is flushed before the resampler, since its last frames still have to pass
        // through it.
        avcodec_send_packet(codec_, nullptr);
        receiveFrames(out);
        convert(nullptr, 0, out);
        return error.empty() ? Step::End : Step::Failed;
    }
    if (packet_->stream_index == stream_) {
        // Corrupt packets are skipped; the rest of the file may still play.
        if (avcodec_send_packet(codec_, packet_) >= 0) receiveFrames(out);
    }
    av_packet_unref(packet_);
    return Step::More;
}

// Tests whether the file decodes, without converting anything. Packets of other streams count
// towards maxPackets too, and those read are used up: a later next() carries on behind them.
std::string FfmpegReader::firstFrame(int maxPackets) {
    for (int i = 0; i < maxPackets && !cancelled(); ++i) {
        if (av_read_frame(format_, packet_) < 0) {
            // A short file may end while the decoder still holds its first frame, so it is flushed
            // before giving up.
            avcodec_send_packet(codec_, nullptr);
            return avcodec_receive_frame(codec_, frame_) >= 0
                       ? std::string()
                       : std::string("no audio could be decoded");
        }
        const bool ours = packet_->stream_index == stream_;
        if (ours && avcodec_send_packet(codec_, packet_) >= 0 &&
            avcodec_receive_frame(codec_, frame_) >= 0) {
            return {};
        }
        av_packet_unref(packet_);
    }
    return cancelled() ? "cancelled" : "no audio in the first packets";
}

std::string FfmpegReader::openResampler() {
    AVChannelLayout in{};
    // Some files give only a channel count, or none: the usual layout for that count is assumed,
    // with mono as the minimum.
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec_->ch_layout.nb_channels <= 0) {
        av_channel_layout_default(&in, std::max(codec_->ch_layout.nb_channels, 1));
    } else {
        av_channel_layout_copy(&in, &codec_->ch_layout);
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int r = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_FLT, rate_, &in,
                                codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
    // Released before the checks so that no return skips it; the resampler has its own copy.
    av_channel_layout_uninit(&in);
    if (r < 0 || codec_->sample_rate <= 0) return "unsupported sample format";
    if ((r = swr_init(resampler_)) < 0) return "cannot resample: " + FfmpegCodec::errorText(r);
    return {};
}

void FfmpegReader::receiveFrames(std::vector<float>& out) {
    // One packet can give several frames or none; the loop ends when the decoder wants more input,
    // is drained or fails.
    while (avcodec_receive_frame(codec_, frame_) >= 0) {
        convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples, out);
        av_frame_unref(frame_);
    }
}

void FfmpegReader::convert(const std::uint8_t** input, int count, std::vector<float>& out) {
    constexpr std::size_t kChannels = AudioClip::kChannels;
    // An upper bound that includes samples the resampler still holds, so a null input with count 0
    // gets its tail out.
    const int room = swr_get_out_samples(resampler_, count);
    if (room <= 0) return;
    const std::size_t at = out.size();
    // Grown to the bound, then cut to what came: with 200 floats present, room 1100 and got 1024,
    // the size goes to 2400, then 2248. kChannels must agree with the stereo layout set in
    // openResampler().
    out.resize(at + static_cast<std::size_t>(room) * kChannels);
    // Taken after the resize, which may move the data.
    auto* to = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int got = swr_convert(resampler_, &to, room, input, count);
    out.resize(at + static_cast<std::size_t>(std::max(got, 0)) * kChannels);
}

}  // namespace engine
