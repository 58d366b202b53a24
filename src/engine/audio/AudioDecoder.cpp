// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioDecoder.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MediaModule.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Enough for any real file's first frame, which sits within its first few packets.
constexpr int kFirstPackets = 256;

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// A reader of `file` (whose path is `path`); nullptr with the reason in `error` when it
// cannot be.
std::unique_ptr<MediaReader> openReader(const files::ReadOnlyFile& file,
                                        const std::filesystem::path& path, int sampleRate,
                                        const std::atomic<bool>* cancel, std::string& error) {
    if (!file.isOpen()) {
        error = "not a readable file: " + file.error();
        return nullptr;
    }
    // Why there are none was said once, when the module would not load.
    MediaCodec* codec = MediaModule::instance().codec();
    if (!codec) {
        error = "no audio codecs";
        return nullptr;
    }
    std::unique_ptr<MediaReader> reader = codec->reader(sampleRate, cancel);
    error = reader->open(file.descriptor(), path);
    return error.empty() ? std::move(reader) : nullptr;
}

// The whole of the file into `out`, cut at AudioDecoder::kMaxSeconds; empty when any
// audio came out.
std::string readAll(MediaReader& reader, int sampleRate, const std::atomic<bool>* cancel,
                    std::vector<float>& out) {
    const auto maxFrames = static_cast<std::size_t>(AudioDecoder::kMaxSeconds * sampleRate);
    const auto frames = [&out] { return out.size() / AudioClip::kChannels; };
    // One allocation for the whole clip when the container knows its length.
    if (reader.duration() > 0.0) {
        const double seconds = std::min(reader.duration(), AudioDecoder::kMaxSeconds);
        out.reserve(static_cast<std::size_t>((seconds + 1.0) * sampleRate) * AudioClip::kChannels);
    }
    std::string error;
    while (frames() < maxFrames) {
        if (cancelled(cancel)) return "cancelled";
        // A read error past the first frames is a truncated file: keep what we have.
        if (reader.next(out, error) != MediaReader::Step::More) break;
    }
    if (frames() >= maxFrames) out.resize(maxFrames * AudioClip::kChannels);
    if (frames() == 0) return "no audio could be decoded";
    return {};
}

}  // namespace

AudioFileReader::AudioFileReader(int sampleRate, const std::atomic<bool>* cancel)
    : sampleRate_(sampleRate), cancel_(cancel) {}

AudioFileReader::~AudioFileReader() = default;

std::string AudioFileReader::open(const files::ReadOnlyFile& file,
                                  const std::filesystem::path& path) {
    std::string error;
    reader_ = openReader(file, path, sampleRate_, cancel_, error);
    return error;
}

double AudioFileReader::duration() const {
    return reader_ ? reader_->duration() : 0.0;
}

AudioFileReader::Step AudioFileReader::next(std::vector<float>& out, std::string& error) {
    if (reader_) return reader_->next(out, error);
    error = "the file is not open";
    return Step::Failed;
}

std::string AudioDecoder::probeFile(const std::filesystem::path& path,
                                    const std::atomic<bool>* cancel) {
    std::string error;
    const files::ReadOnlyFile file(path);
    auto reader = openReader(file, path, AudioSystem::kSampleRate, cancel, error);
    if (reader) error = reader->firstFrame(kFirstPackets);
    return error.empty() ? error : path.string() + ": " + error;
}

DecodeResult AudioDecoder::decodeFile(const std::filesystem::path& path, int sampleRate,
                                      const std::atomic<bool>* cancel) {
    // Opened once: the WAV reader and the codecs read the very same file.
    const files::ReadOnlyFile file(path);
    return decodeWhole(file, path, sampleRate, cancel);
}

DecodeResult AudioDecoder::decodeWhole(const files::ReadOnlyFile& file,
                                       const std::filesystem::path& path, int sampleRate,
                                       const std::atomic<bool>* cancel) {
    DecodeResult result;
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->sampleRate = sampleRate;
    const auto maxFrames = static_cast<std::size_t>(kMaxSeconds * sampleRate);
    std::string error;
    if (auto values = WavReader::read16(file, sampleRate, maxFrames, cancel)) {
        clip->pcm16 = std::move(*values);
    } else if (auto reader = openReader(file, path, sampleRate, cancel, error)) {
        error = readAll(*reader, sampleRate, cancel, clip->samples);
    }
    if (error.empty() && clip->frames() >= maxFrames) {
        Log::info("Audio: ", path.string(), " is longer than ", kMaxSeconds,
                  " s; only its beginning is kept");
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
    std::string error;
    // The stream keeps the file open and decodes it again from this descriptor at each
    // restart: the path is opened once.
    auto file = std::make_shared<const files::ReadOnlyFile>(path);
    auto reader = openReader(*file, path, sampleRate, cancel, error);
    // As in probeFile: a file whose first frame decodes is worth a voice.
    if (reader) error = reader->firstFrame(kFirstPackets);
    if (!error.empty()) {
        result.error = path.string() + ": " + error;
        return result;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->sampleRate = sampleRate;
    clip->stream = std::make_shared<AudioStream>(
        file, path, sampleRate, static_cast<std::size_t>(reader->duration() * sampleRate));
    // Without a worker of its own the track is decoded whole, here, as an effect is.
    if (!clip->stream->started()) return decodeWhole(*file, path, sampleRate, cancel);
    result.clip = std::move(clip);
    return result;
}

}  // namespace engine
