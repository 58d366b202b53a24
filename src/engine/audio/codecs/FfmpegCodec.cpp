// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/codecs/FfmpegCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <map>

#include "engine/audio/codecs/FfmpegReader.h"

namespace engine {

namespace {

// Writes an audio clip to a file through FFmpeg and hands out readers for the opposite direction.
// The path's extension picks an encoder by name, then encode() sets up the container, encoder and
// sample converter in one EncodeState, whose destructor releases them on every return. Samples go
// through in encoder-sized frames, and drain() moves finished packets to the container after each
// one. Errors travel as text, with an empty string for success.
const std::map<std::string, std::string> kEncoders = {
    {".wav", "pcm_s16le"}, {".flac", "flac"},      {".ogg", "libvorbis"},
    {".opus", "libopus"},  {".mp3", "libmp3lame"}, {".m4a", "aac"},
};

struct EncodeState {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;

    // Runs on early returns too, so members may still be null. The output is closed before the
    // format is freed because its handle, pb, lives inside the format.
    ~EncodeState() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Writes out the packets that are ready. EAGAIN (the encoder wants more input) and EOF (fully
    // flushed) are the normal ends and give an empty string.
    std::string drain() {
        int r;
        while ((r = avcodec_receive_packet(codec, packet)) >= 0) {
            // The container may count time in other units than the encoder: pts 960 at 1/48000
            // becomes 20 at 1/1000.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if ((r = av_interleaved_write_frame(format, packet)) < 0)
                return FfmpegCodec::errorText(r);
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? std::string() : FfmpegCodec::errorText(r);
    }
};

}  // namespace

FfmpegCodec::FfmpegCodec() {
    // Failures come back as our own text; FFmpeg's chatter on stderr only adds noise.
    av_log_set_level(AV_LOG_FATAL);
}

std::unique_ptr<MediaReader> FfmpegCodec::reader(int sampleRate, const std::atomic<bool>* cancel) {
    return std::make_unique<FfmpegReader>(sampleRate, cancel);
}

// av_strerror writes a generic text for codes it doesn't know, so the result isn't empty and can't
// pass for success in drain().
std::string FfmpegCodec::errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string FfmpegCodec::encode(const AudioClip& clip, const std::filesystem::path& path,
                                const std::optional<std::string>& title) {
    // The match is exact, case included: ".wav" is found, ".WAV" is not.
    const auto known = kEncoders.find(path.extension().string());
    if (known == kEncoders.end()) return "no encoder for " + path.extension().string();
    const AVCodec* codec = avcodec_find_encoder_by_name(known->second.c_str());
    if (!codec) return "FFmpeg has no " + known->second + " encoder";

    EncodeState s;
    int r = avformat_alloc_output_context2(&s.format, nullptr, nullptr, path.c_str());
    if (r < 0) return FfmpegCodec::errorText(r);
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    if (!s.stream || !s.codec) return "out of memory";
    s.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    s.codec->sample_rate = clip.sampleRate;
    s.codec->bit_rate = 96000;
    av_channel_layout_default(&s.codec->ch_layout, AudioClip::kChannels);
    // One tick per sample, so a frame's pts is simply its position in the clip.
    s.codec->time_base = {1, clip.sampleRate};
    // Such containers keep the codec's setup data in their own header; the flag has to be set
    // before the encoder opens.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) {
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((r = avcodec_open2(s.codec, codec, nullptr)) < 0) return FfmpegCodec::errorText(r);
    // Copied only after opening, which fills in the setup data the container needs.
    avcodec_parameters_from_context(s.stream->codecpar, s.codec);
    s.stream->time_base = s.codec->time_base;

    // Rate and layout are equal on both sides; only the sample format changes, so no samples are
    // held back for rate conversion.
    r = swr_alloc_set_opts2(&s.resampler, &s.codec->ch_layout, s.codec->sample_fmt, clip.sampleRate,
                            &s.codec->ch_layout, AV_SAMPLE_FMT_FLT, clip.sampleRate, 0, nullptr);
    if (r < 0 || swr_init(s.resampler) < 0) return "cannot convert the samples";
    if ((r = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return FfmpegCodec::errorText(r);
    // Tags must be in place before the header is written.
    if (title) av_dict_set(&s.format->metadata, "title", title->c_str(), 0);
    if ((r = avformat_write_header(s.format, nullptr)) < 0) return FfmpegCodec::errorText(r);

    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) return "out of memory";
    // A frame_size of 0 means the encoder takes frames of any length.
    const int frameSize = s.codec->frame_size > 0 ? s.codec->frame_size : 1024;
    // Padding the last frame would lengthen the file; only pad where the codec insists.
    const bool shortLast = (codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME |
                                                   AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    const std::size_t total = clip.frames();
    for (std::size_t at = 0; at < total; at += static_cast<std::size_t>(frameSize)) {
        // With 2500 samples per channel and frames of 1024, n is 1024, 1024, then 452; a codec
        // needing full frames gets 572 of silence after those.
        const int n = static_cast<int>(std::min<std::size_t>(frameSize, total - at));
        av_frame_unref(s.frame);
        s.frame->format = s.codec->sample_fmt;
        s.frame->sample_rate = clip.sampleRate;
        s.frame->nb_samples = shortLast ? n : frameSize;
        av_channel_layout_copy(&s.frame->ch_layout, &s.codec->ch_layout);
        if ((r = av_frame_get_buffer(s.frame, 0)) < 0) return FfmpegCodec::errorText(r);
        const auto* in =
            reinterpret_cast<const std::uint8_t*>(clip.samples.data() + at * AudioClip::kChannels);
        // Silence goes in first, then the conversion overwrites the first n samples, leaving any
        // padding silent.
        av_samples_set_silence(s.frame->data, 0, s.frame->nb_samples, AudioClip::kChannels,
                               s.codec->sample_fmt);
        swr_convert(s.resampler, s.frame->data, n, &in, n);
        s.frame->pts = static_cast<std::int64_t>(at);
        if ((r = avcodec_send_frame(s.codec, s.frame)) < 0) return FfmpegCodec::errorText(r);
        if (std::string e = s.drain(); !e.empty()) return e;
    }
    // A null frame tells the encoder that input has ended; the last drain collects what it held
    // back, before the trailer completes the file.
    avcodec_send_frame(s.codec, nullptr);
    if (std::string e = s.drain(); !e.empty()) return e;
    if ((r = av_write_trailer(s.format)) < 0) return FfmpegCodec::errorText(r);
    return {};
}

}  // namespace engine

// Built on the first call and kept until the program ends; the caller must not delete it.
engine::MediaCodec* ruvelta_media_codec() {
    static engine::FfmpegCodec codec;
    return &codec;
}
