/*
 * Decodes one audio file into interleaved stereo floats at the sample rate the caller chose.
 * open() builds the chain of container, decoder and resampler and has to succeed before next() or
 * firstFrame() is called, since both use the handles it sets. next() reads one packet per call and
 * passes it through receiveFrames() and convert(), which append to the caller's vector;
 * firstFrame() probes whether anything decodes and delivers no samples. One packet and one frame
 * are reused throughout.
 */
#include "engine/audio/codecs/FfmpegReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <system_error>

#include "engine/audio/codecs/FfmpegCodec.h"

namespace engine {

namespace {

// FFmpeg polls this during blocking input; 1 makes the pending call give up with an error. Relaxed
// order is enough because the flag guards no other data.
int interruptCheck(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

// Also runs after an open() that stopped halfway: these calls accept handles that are still null.
FfmpegReader::~FfmpegReader() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

std::string FfmpegReader::open(const std::filesystem::path& path) {
    // A pipe or device would block the reader forever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "not a readable file";
    format_ = avformat_alloc_context();
    if (!format_) return "out of memory";
    // Set before the file is opened, so that opening and probing can be cancelled too.
    format_->interrupt_callback = {&interruptCheck, const_cast<std::atomic<bool>*>(cancel_)};
    // On failure FFmpeg frees the context and nulls format_, so the destructor does not free it
    // twice.
    if (int r = avformat_open_input(&format_, path.c_str(), nullptr, nullptr); r < 0)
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

double FfmpegReader::duration() const {
    // The container counts in units of AV_TIME_BASE, a millionth of a second: 2500000 gives 2.5.
    // An unknown duration is negative and comes out as 0.
    return format_ && format_->duration > 0 ? static_cast<double>(format_->duration) / AV_TIME_BASE
                                            : 0.0;
}

// At the end of the file (or a read error) the decoder and the resampler are flushed.
MediaReader::Step FfmpegReader::next(std::vector<float>& out, std::string& error) {
    // `error` has to come in empty, because the last step tells End from Failed by it.
    const int r = av_read_frame(format_, packet_);
    if (r < 0) {
        if (r != AVERROR_EOF) error = cancelled() ? "cancelled" : FfmpegCodec::errorText(r);
        // A null packet puts the decoder into draining mode, so it gives up the frames it held
        // back; converting no input then empties the resampler's own delay.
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

std::string FfmpegReader::firstFrame(int maxPackets) {
    for (int i = 0; i < maxPackets && !cancelled(); ++i) {
        if (av_read_frame(format_, packet_) < 0) {
            // A short file can end before the decoder has put out anything, so it is drained once
            // before giving up.
            avcodec_send_packet(codec_, nullptr);
            return avcodec_receive_frame(codec_, frame_) >= 0
                       ? std::string()
                       : std::string("no audio could be decoded");
        }
        const bool ours = packet_->stream_index == stream_;
        // A decoder may need several packets before its first frame; a receive that fails just
        // moves on to the next packet.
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
    // Some files give a channel count without saying which speakers they are. The usual layout for
    // that count is taken, and a count of 0 is treated as mono.
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec_->ch_layout.nb_channels <= 0) {
        av_channel_layout_default(&in, std::max(codec_->ch_layout.nb_channels, 1));
    } else {
        av_channel_layout_copy(&in, &codec_->ch_layout);
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int r = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_FLT, rate_, &in,
                                codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
    // The resampler keeps its own copy of the layout, so this one is released on success and
    // failure alike.
    av_channel_layout_uninit(&in);
    if (r < 0 || codec_->sample_rate <= 0) return "unsupported sample format";
    if ((r = swr_init(resampler_)) < 0) return "cannot resample: " + FfmpegCodec::errorText(r);
    return {};
}

void FfmpegReader::receiveFrames(std::vector<float>& out) {
    // Takes frames until the decoder wants more input, which leaves it ready to accept the next
    // packet.
    while (avcodec_receive_frame(codec_, frame_) >= 0) {
        convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples, out);
        av_frame_unref(frame_);
    }
}

void FfmpegReader::convert(const std::uint8_t** input, int count, std::vector<float>& out) {
    constexpr std::size_t kChannels = AudioClip::kChannels;
    // An upper bound that includes samples still buffered in the resampler. With 100 floats in
    // `out`, room for 50 and 48 delivered, the vector grows to 200 and is cut back to 196.
    const int room = swr_get_out_samples(resampler_, count);
    if (room <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room) * kChannels);
    auto* to = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int got = swr_convert(resampler_, &to, room, input, count);
    out.resize(at + static_cast<std::size_t>(std::max(got, 0)) * kChannels);
}

}  // namespace engine
