#include "engine/audio/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <system_error>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int interruptCheck(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// Owns the FFmpeg objects of one decode.
struct DecodeState {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    ~DecodeState() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

class Decoder {
public:
    Decoder(int sampleRate, const std::atomic<bool>* cancel, std::vector<float>& out)
        : rate_(sampleRate),
          cancel_(cancel),
          out_(out),
          maxFrames_(static_cast<std::size_t>(AudioDecoder::kMaxSeconds * sampleRate)) {}

    std::string open(const std::filesystem::path& path) {
        // Failures come back as our own text; FFmpeg's chatter on stderr only adds noise.
        av_log_set_level(AV_LOG_FATAL);
        // A pipe or device would block the reader forever.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return "not a readable file";
        s_.format = avformat_alloc_context();
        if (!s_.format) return "out of memory";
        s_.format->interrupt_callback = {&interruptCheck, const_cast<std::atomic<bool>*>(cancel_)};
        if (int r = avformat_open_input(&s_.format, path.c_str(), nullptr, nullptr); r < 0) {
            return "cannot open: " + avError(r);
        }
        if (int r = avformat_find_stream_info(s_.format, nullptr); r < 0) {
            return "cannot read the stream: " + avError(r);
        }
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(s_.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return "no audio stream";
        s_.codec = avcodec_alloc_context3(codec);
        if (!s_.codec) return "out of memory";
        avcodec_parameters_to_context(s_.codec, s_.format->streams[stream_]->codecpar);
        if (int r = avcodec_open2(s_.codec, codec, nullptr); r < 0) {
            return "cannot open the decoder: " + avError(r);
        }
        return openResampler();
    }

    std::string run() {
        if (std::string error = begin(); !error.empty()) return error;
        // One allocation for the whole clip when the container knows its length.
        if (duration() > 0.0) {
            const double seconds = std::min(duration(), AudioDecoder::kMaxSeconds);
            out_.reserve(static_cast<std::size_t>((seconds + 1.0) * rate_) * AudioClip::kChannels);
        }
        std::string error;
        while (!full()) {
            if (cancelled()) return "cancelled";
            // A read error past the first frames is a truncated file: keep what we have.
            if (next(error) != AudioFileReader::Step::More) break;
        }
        if (full()) out_.resize(maxFrames_ * AudioClip::kChannels);
        if (frames() == 0) return "no audio could be decoded";
        return {};
    }

    std::string begin() {
        s_.packet = av_packet_alloc();
        s_.frame = av_frame_alloc();
        return s_.packet && s_.frame ? std::string() : std::string("out of memory");
    }

    double duration() const {
        return s_.format && s_.format->duration > 0
                   ? static_cast<double>(s_.format->duration) / AV_TIME_BASE
                   : 0.0;
    }

    // Reads one packet and appends what it decodes to; at the end of the file (or a read
    // error, with its text in `error`) flushes the decoder and the resampler.
    AudioFileReader::Step next(std::string& error) {
        const int r = av_read_frame(s_.format, s_.packet);
        if (r < 0) {
            if (r != AVERROR_EOF) error = cancelled() ? "cancelled" : avError(r);
            avcodec_send_packet(s_.codec, nullptr);
            receiveFrames();
            convert(nullptr, 0);
            return error.empty() ? AudioFileReader::Step::End : AudioFileReader::Step::Failed;
        }
        if (s_.packet->stream_index == stream_) {
            // Corrupt packets are skipped; the rest of the file may still play.
            if (avcodec_send_packet(s_.codec, s_.packet) >= 0) receiveFrames();
        }
        av_packet_unref(s_.packet);
        return AudioFileReader::Step::More;
    }

    std::size_t frames() const { return out_.size() / AudioClip::kChannels; }
    bool full() const { return frames() >= maxFrames_; }

    // Decodes packets only until the first audio frame comes out (at most `maxPackets`),
    // which tells whether run() would give any audio without decoding the rest.
    std::string firstFrame(int maxPackets) {
        s_.packet = av_packet_alloc();
        s_.frame = av_frame_alloc();
        if (!s_.packet || !s_.frame) return "out of memory";
        for (int i = 0; i < maxPackets && !cancelled(); ++i) {
            if (av_read_frame(s_.format, s_.packet) < 0) {
                avcodec_send_packet(s_.codec, nullptr);
                return avcodec_receive_frame(s_.codec, s_.frame) >= 0
                           ? std::string()
                           : std::string("no audio could be decoded");
            }
            const bool ours = s_.packet->stream_index == stream_;
            if (ours && avcodec_send_packet(s_.codec, s_.packet) >= 0 &&
                avcodec_receive_frame(s_.codec, s_.frame) >= 0) {
                return {};
            }
            av_packet_unref(s_.packet);
        }
        return cancelled() ? "cancelled" : "no audio in the first packets";
    }

private:
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    std::string openResampler() {
        AVChannelLayout in{};
        if (s_.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            s_.codec->ch_layout.nb_channels <= 0) {
            av_channel_layout_default(&in, std::max(s_.codec->ch_layout.nb_channels, 1));
        } else {
            av_channel_layout_copy(&in, &s_.codec->ch_layout);
        }
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        int r = swr_alloc_set_opts2(&s_.resampler, &out, AV_SAMPLE_FMT_FLT, rate_, &in,
                                    s_.codec->sample_fmt, s_.codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (r < 0 || s_.codec->sample_rate <= 0) return "unsupported sample format";
        if ((r = swr_init(s_.resampler)) < 0) return "cannot resample: " + avError(r);
        return {};
    }

    void receiveFrames() {
        while (avcodec_receive_frame(s_.codec, s_.frame) >= 0) {
            convert(const_cast<const std::uint8_t**>(s_.frame->extended_data),
                    s_.frame->nb_samples);
            av_frame_unref(s_.frame);
        }
    }

    void convert(const std::uint8_t** input, int count) {
        int room = swr_get_out_samples(s_.resampler, count);
        if (room <= 0) return;
        std::size_t at = out_.size();
        out_.resize(at + static_cast<std::size_t>(room) * AudioClip::kChannels);
        auto* out = reinterpret_cast<std::uint8_t*>(out_.data() + at);
        int got = swr_convert(s_.resampler, &out, room, input, count);
        out_.resize(at + static_cast<std::size_t>(std::max(got, 0)) * AudioClip::kChannels);
    }

    DecodeState s_;
    int rate_;
    const std::atomic<bool>* cancel_;
    std::vector<float>& out_;
    std::size_t maxFrames_;
    int stream_ = -1;
};

}  // namespace

struct AudioFileReader::Impl {
    std::vector<float> unused;
    Decoder decoder;
    Impl(int sampleRate, const std::atomic<bool>* cancel) : decoder(sampleRate, cancel, unused) {}
};

AudioFileReader::AudioFileReader(int sampleRate, const std::atomic<bool>* cancel)
    : impl_(std::make_unique<Impl>(sampleRate, cancel)) {}

AudioFileReader::~AudioFileReader() = default;

std::string AudioFileReader::open(const std::filesystem::path& path) {
    std::string error = impl_->decoder.open(path);
    return error.empty() ? impl_->decoder.begin() : error;
}

double AudioFileReader::duration() const {
    return impl_->decoder.duration();
}

AudioFileReader::Step AudioFileReader::next(std::vector<float>& out, std::string& error) {
    // The decoder appends to its own buffer; hand it over and back so no samples are copied.
    impl_->unused.swap(out);
    const Step step = impl_->decoder.next(error);
    impl_->unused.swap(out);
    return step;
}

std::string AudioDecoder::probeFile(const std::filesystem::path& path,
                                    const std::atomic<bool>* cancel) {
    std::vector<float> unused;
    Decoder decoder(AudioSystem::kSampleRate, cancel, unused);
    std::string error = decoder.open(path);
    // Enough for any real file's first frame, which sits within its first few packets.
    if (error.empty()) error = decoder.firstFrame(256);
    return error.empty() ? error : path.string() + ": " + error;
}

DecodeResult AudioDecoder::decodeFile(const std::filesystem::path& path, int sampleRate,
                                      const std::atomic<bool>* cancel) {
    DecodeResult result;
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->sampleRate = sampleRate;
    Decoder decoder(sampleRate, cancel, clip->samples);
    std::string error = decoder.open(path);
    if (error.empty()) {
        error = decoder.run();
        if (error.empty() && decoder.full()) {
            Log::info("Audio: ", path.string(), " is longer than ", kMaxSeconds,
                      " s; only its beginning is kept");
        }
    }
    if (!error.empty()) {
        result.error = path.string() + ": " + error;
        return result;
    }
    // The buffer was sized from the container's length; trimming a few spare frames would
    // copy the whole clip and, for a minute of music, double its memory for a moment. Only a
    // length that was far off is worth that copy.
    if (clip->samples.capacity() > clip->samples.size() + clip->samples.size() / 8)
        clip->samples.shrink_to_fit();
    result.clip = std::move(clip);
    return result;
}

DecodeResult AudioDecoder::openStream(const std::filesystem::path& path, int sampleRate,
                                      const std::atomic<bool>* cancel) {
    DecodeResult result;
    std::vector<float> firstSamples;
    Decoder decoder(sampleRate, cancel, firstSamples);
    std::string error = decoder.open(path);
    // As in probeFile: a file whose first frame decodes is worth a voice.
    if (error.empty()) error = decoder.firstFrame(256);
    if (!error.empty()) {
        result.error = path.string() + ": " + error;
        return result;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->sampleRate = sampleRate;
    clip->stream = std::make_shared<AudioStream>(
        path, sampleRate, static_cast<std::size_t>(decoder.duration() * sampleRate));
    result.clip = std::move(clip);
    return result;
}

}  // namespace engine
