// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Files.h"

namespace engine {

namespace {

constexpr std::size_t kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);

// Room for the chunks before the samples, on top of the samples a read may keep.
constexpr std::size_t kHeaderRoom = 64 * 1024;

std::uint32_t le32(const std::uint8_t* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t le16(const std::uint8_t* b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// Whether the "fmt " chunk says plain 16-bit stereo PCM at `sampleRate`.
bool plainFormat(const std::uint8_t* fmt, std::uint32_t size, int sampleRate) {
    constexpr std::uint16_t kPcm = 1;
    return size >= 16 && le16(fmt) == kPcm && le16(fmt + 2) == kChannels &&
           le32(fmt + 4) == static_cast<std::uint32_t>(sampleRate) &&
           le16(fmt + 12) == kFrameBytes && le16(fmt + 14) == 16;
}

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

}  // namespace

std::optional<std::vector<float>> WavReader::read(const files::ReadOnlyFile& open, int sampleRate,
                                                  std::size_t maxFrames,
                                                  const std::atomic<bool>* cancel) {
    auto values = read16(open, sampleRate, maxFrames, cancel);
    if (!values) return std::nullopt;
    std::vector<float> out(values->size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = AudioClip::toFloat((*values)[i]);
    return out;
}

std::optional<std::vector<std::int16_t>> WavReader::read16(const files::ReadOnlyFile& open,
                                                           int sampleRate, std::size_t maxFrames,
                                                           const std::atomic<bool>* cancel) {
    if (cancelled(cancel)) return std::nullopt;
    // Capped before a byte is read: a file far longer than the cap is left to the codecs,
    // which cut it there too.
    const auto file = open.readAll(maxFrames * kFrameBytes + kHeaderRoom);
    if (!file || file->size() < 12 || std::memcmp(file->data(), "RIFF", 4) != 0 ||
        std::memcmp(file->data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    const std::uint8_t* const end = file->data() + file->size();
    bool formatSeen = false;
    for (const std::uint8_t* at = file->data() + 12; end - at >= 8;) {
        const std::uint32_t size = le32(at + 4);
        const std::uint8_t* body = at + 8;
        // A header may claim more than the file holds; the file's own size bounds it.
        const auto held = static_cast<std::size_t>(std::min<std::uintmax_t>(size, end - body));
        if (std::memcmp(at, "fmt ", 4) == 0) {
            if (held < 16 || !plainFormat(body, size, sampleRate)) return std::nullopt;
            formatSeen = true;
        } else if (std::memcmp(at, "data", 4) == 0) {
            if (!formatSeen) return std::nullopt;
            // Only whole frames count; a short file keeps what it has, as the codecs do.
            const std::size_t frames = std::min(held / kFrameBytes, maxFrames);
            if (frames == 0 || cancelled(cancel)) return std::nullopt;
            std::vector<std::int16_t> out(frames * kChannels);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<std::int16_t>(le16(body + 2 * i));
            return out;
        }
        if (end - body < static_cast<std::ptrdiff_t>(size) + (size & 1)) break;
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace engine
