#include "engine/audio/WavReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

constexpr std::size_t kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);

std::uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t le16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// Whether the "fmt " chunk says plain 16-bit stereo PCM at `sampleRate`.
bool plainFormat(const char* fmt, std::uint32_t size, int sampleRate) {
    constexpr std::uint16_t kPcm = 1;
    return size >= 16 && le16(fmt) == kPcm && le16(fmt + 2) == kChannels &&
           le32(fmt + 4) == static_cast<std::uint32_t>(sampleRate) &&
           le16(fmt + 12) == kFrameBytes && le16(fmt + 14) == 16;
}

// Up to `frames` frames from `in`, a slice at a time so a cancel is seen soon. A short
// file keeps what it has, as the codecs do; only whole frames count.
std::optional<std::vector<float>> samples(std::ifstream& in, std::size_t frames,
                                          const std::atomic<bool>* cancel) {
    constexpr std::size_t kSlice = 1 << 16;
    std::vector<float> out;
    out.reserve(frames * kChannels);
    std::vector<char> bytes(std::min(frames, kSlice) * kFrameBytes);
    for (std::size_t left = frames; left > 0;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return std::nullopt;
        const std::size_t want = std::min(left, kSlice);
        in.read(bytes.data(), static_cast<std::streamsize>(want * kFrameBytes));
        const std::size_t got = static_cast<std::size_t>(in.gcount()) / kFrameBytes;
        for (std::size_t i = 0; i < got * kChannels; ++i) {
            const auto value = static_cast<std::int16_t>(le16(bytes.data() + 2 * i));
            out.push_back(static_cast<float>(value) * (1.0f / 32768.0f));
        }
        if (got < want) break;
        left -= got;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<float>> WavReader::read(const std::filesystem::path& path, int sampleRate,
                                                  std::size_t maxFrames,
                                                  const std::atomic<bool>* cancel) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 12> riff{};
    if (!in.read(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    bool formatSeen = false;
    std::array<char, 8> header{};
    while (in.read(header.data(), header.size())) {
        const std::uint32_t size = le32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<char, 16> fmt{};
            if (size < fmt.size() || !in.read(fmt.data(), fmt.size())) return std::nullopt;
            if (!plainFormat(fmt.data(), size, sampleRate)) return std::nullopt;
            formatSeen = true;
            in.seekg(size - fmt.size() + (size & 1), std::ios::cur);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!formatSeen) return std::nullopt;
            // A header may claim more than the file holds; the file's own size bounds it.
            const auto at = static_cast<std::uintmax_t>(in.tellg());
            const std::uintmax_t held = std::filesystem::file_size(path, ec);
            const std::uintmax_t bytes =
                ec || held < at ? 0 : std::min<std::uintmax_t>(size, held - at);
            return samples(in, std::min<std::size_t>(bytes / kFrameBytes, maxFrames), cancel);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

}  // namespace engine
