// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/MediaCodec.h"
#include "engine/audio/MediaModule.h"
#include "engine/audio/WavReader.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A PCM WAV of a tone, with a chunk of another kind before the samples, as tag editors
// leave them.
void writeWav(const std::filesystem::path& file, int channels, int rate, int bits, int frames) {
    const int blockAlign = channels * bits / 8;
    std::string data;
    for (int i = 0; i < frames * channels; ++i) {
        const auto value = static_cast<std::int32_t>(
            std::sin(i * 0.01) * 0.6 * (bits == 16 ? 32767 : 8388607) * (1 + i % 3) / 3);
        put(data, static_cast<std::uint32_t>(value), bits / 8);
    }
    std::string body = "WAVEfmt ";
    put(body, 16, 4);
    put(body, 1, 2);
    put(body, static_cast<std::uint32_t>(channels), 2);
    put(body, static_cast<std::uint32_t>(rate), 4);
    put(body, static_cast<std::uint32_t>(rate * blockAlign), 4);
    put(body, static_cast<std::uint32_t>(blockAlign), 2);
    put(body, static_cast<std::uint32_t>(bits), 2);
    body += "junk";
    put(body, 4, 4);
    body += "abcd";
    body += "data";
    put(body, static_cast<std::uint32_t>(data.size()), 4);
    body += data;
    std::string riff = "RIFF";
    put(riff, static_cast<std::uint32_t>(body.size()), 4);
    std::ofstream(file, std::ios::binary) << riff << body;
}

// What the codec module alone makes of `file`.
std::vector<float> viaCodecs(const std::filesystem::path& file) {
    MediaCodec* codec = MediaModule::instance().codec();
    EXPECT_NE(codec, nullptr);
    if (!codec) return {};
    auto reader = codec->reader(kRate, nullptr);
    const files::ReadOnlyFile open(file);
    const std::string error = reader->open(open.descriptor(), file);
    EXPECT_EQ(error, "");
    if (!error.empty()) return {};
    std::vector<float> out;
    std::string broke;
    while (reader->next(out, broke) == MediaReader::Step::More) {
    }
    return out;
}

}  // namespace

// The game's own kind of WAV is read without the codecs, to the very samples they give,
// whole or cut off mid-frame; any other kind is left to them, and decodes as before.
TEST(WavReader, ReadsPlainStereoWavAsTheCodecsDoAndLeavesTheRestToThem) {
    struct Case {
        const char* name;
        int channels, rate, bits;
        bool readHere;
    };
    const Case cases[] = {
        {"stereo 16-bit at the mixer's rate", 2, kRate, 16, true},
        {"mono", 1, kRate, 16, false},
        {"another rate", 2, 44100, 16, false},
        {"24-bit", 2, kRate, 24, false},
    };
    TempDataDir dir;
    for (const Case& c : cases) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cut ? ", cut off" : ""));
            const std::filesystem::path file = dir.path / "tone.wav";
            writeWav(file, c.channels, c.rate, c.bits, 4800);
            if (cut) std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3001);
            const auto here = WavReader::read(files::ReadOnlyFile(file), kRate, 1 << 20);
            EXPECT_EQ(here.has_value(), c.readHere);
            const DecodeResult decoded = AudioDecoder::decodeFile(file, kRate);
            ASSERT_TRUE(decoded.clip) << decoded.error;
            // A file read here keeps its 16-bit values, the same samples in half the memory.
            EXPECT_EQ(decoded.clip->pcm16.empty(), !c.readHere);
            std::vector<float> samples(decoded.clip->frames() * AudioClip::kChannels);
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = decoded.clip->sample(i);
            EXPECT_EQ(samples, viaCodecs(file));
            if (here) {
                EXPECT_EQ(*here, samples);
            }
        }
    }
}

// A header claiming far more than the file holds, a cap, and a cancel.
TEST(WavReader, KeepsToTheFileTheCapAndACancel) {
    TempDataDir dir;
    const std::filesystem::path file = dir.path / "tone.wav";
    writeWav(file, 2, kRate, 16, 4800);
    {
        // The data chunk's size, the last field before the samples, says 4 GB.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file)) - 4800 * 4 - 4);
        f.write("\xff\xff\xff\xff", 4);
    }
    const auto all = WavReader::read(files::ReadOnlyFile(file), kRate, 1 << 20);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 4800u * 2);
    const auto capped = WavReader::read(files::ReadOnlyFile(file), kRate, 1000);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->size(), 1000u * 2);
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(WavReader::read(files::ReadOnlyFile(file), kRate, 1 << 20, &cancel));
}

// A FIFO, a folder or a huge file where a sound should be: no samples, and no wait.
TEST(WavReader, LeavesWhatIsNoSoundFileAloneWithoutBlocking) {
    TempDataDir dir;
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        const std::filesystem::path file = dir.path / "hostile.wav";
        std::filesystem::remove_all(file);
        makeHostile(file, kind);
        EXPECT_FALSE(WavReader::read(files::ReadOnlyFile(file), kRate, 1 << 20));
    }
}
