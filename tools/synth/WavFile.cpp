// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace synth {
namespace {

// Converts between float audio and WAV bytes, building or parsing the whole file in one string.
// Writing assembles a 44-byte header and 16-bit samples through the little-endian put helpers,
// then moves a finished temporary file into place. Reading walks the chunks, remembers the format
// fields and decodes the first data chunk that follows them. Both directions treat full scale as
// 1.0.
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Starts at the last byte, the most significant one, and shifts down to the first. The caller must
// keep `at + bytes` within the string, as nothing is checked here.
std::uint32_t get(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
// Scaling by 32767 keeps both signs symmetric: 1.5 clamps to 32767, -1.0 gives -32767, and -32768
// is not produced.
std::int16_t toPcm(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

bool writeWav(const std::filesystem::path& path, const Stereo& audio) {
    const bool mono = audio.l == audio.r;
    const std::uint16_t channels = mono ? 1 : 2;
    const auto dataBytes = static_cast<std::uint32_t>(audio.frames() * channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 1000 stereo frames hold 4000 data bytes, so
    // this is 4036 in a 4044-byte file.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, kRate);
    put32(out, kRate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        put16(out, static_cast<std::uint16_t>(toPcm(audio.l[i])));
        if (!mono) put16(out, static_cast<std::uint16_t>(toPcm(audio.r[i])));
    }
    std::filesystem::path tmp = path;
    // The temporary file sits beside the target, so the rename stays within one folder. The inner
    // scope closes the stream first, so buffered bytes are flushed before the move.
    tmp += ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

std::optional<WavData> readWav(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string and is turned away here too.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    int format = 0, channels = 0, bits = 0, rate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        // espeak-ng streams its header with a placeholder size; clamp to the file.
        const std::size_t size = std::min<std::size_t>(get(b, at + 4, 4), b.size() - at - 8);
        const std::size_t body = at + 8;
        // The last field read ends 16 bytes into the body. A data chunk met before this one is
        // skipped, since `channels` is still 0.
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(get(b, body, 2));
            channels = static_cast<int>(get(b, body + 2, 2));
            rate = static_cast<int>(get(b, body + 4, 4));
            bits = static_cast<int>(get(b, body + 14, 2));
        } else if (id == "data" && channels > 0 && bits >= 8) {
            const int bytes = bits / 8;
            // Rounding down drops an incomplete last frame, which keeps every read inside the
            // chunk: 1003 bytes of 16-bit stereo give 250 frames.
            const std::size_t frames = size / static_cast<std::size_t>(bytes * channels);
            WavData out;
            out.rate = rate;
            out.samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    const std::size_t p = body + (i * channels + c) * bytes;
                    const std::uint32_t raw = get(b, p, bytes);
                    float v = 0.0f;
                    if (format == 3 && bytes == 4) {
                        std::memcpy(&v, &raw, 4);
                    } else if (bytes == 1) {
                        // 8-bit samples are unsigned with silence at 128, so 0 maps to -1.0.
                        v = (static_cast<float>(raw) - 128.0f) / 128.0f;
                    } else {
                        // Moving the sample's sign bit to bit 31 and shifting back extends the
                        // sign: 24-bit 0xFF0000 becomes -65536, or -0.0078125.
                        const int shift = 32 - bits;
                        const auto s = static_cast<std::int32_t>(raw << shift) >> shift;
                        v = static_cast<float>(s) / static_cast<float>(1u << (bits - 1));
                    }
                    sum += v;
                }
                out.samples[i] = sum / static_cast<float>(channels);
            }
            return out;
        }
        // Chunks start on even offsets, so a 7-byte body is followed by one padding byte.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace synth
