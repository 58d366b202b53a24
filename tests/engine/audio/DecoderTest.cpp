// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "AudioFixtures.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioTags.h"
#include "engine/core/Files.h"
#include "platform/HostileFiles.h"

using namespace engine;
using namespace audiotest;

namespace {

double rms(const AudioClip& clip, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += clip.sample(2 * i) * clip.sample(2 * i);
    return std::sqrt(sum / static_cast<double>(to - from));
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class EveryFormat : public ::testing::TestWithParam<const char*> {};

}  // namespace

// Each format is encoded from our own sine, then decoded back at the mixer rate: the length
// and the level must survive, whatever the codec's padding and its own sample rate.
TEST_P(EveryFormat, DecodesWhatTheEncoderWrote) {
    TempDir dir;
    const fs::path file = dir.path / (std::string("tone") + GetParam());
    auto source = sine(0.5, 440.0, 0.5f);
    ASSERT_EQ(AudioEncoder::encodeFile(*source, file), "");

    DecodeResult r = AudioDecoder::decodeFile(file, 48000);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.clip->name, "tone");
    EXPECT_EQ(r.clip->sampleRate, 48000);
    EXPECT_NEAR(r.clip->length(), 0.5, 0.06);
    // A 0.5-peak sine has an RMS of 0.354; lossy codecs keep it within a few percent.
    const std::size_t n = r.clip->frames();
    EXPECT_NEAR(rms(*r.clip, n / 4, n / 2), 0.354, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(".wav", ".flac", ".ogg", ".opus", ".mp3", ".m4a"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(Decoder, ResamplesToTheRequestedRate) {
    TempDir dir;
    auto source = sine(0.25, 1000.0);
    source->sampleRate = 44100;
    source->samples.resize(static_cast<std::size_t>(0.25 * 44100) * 2);
    const fs::path file = dir.path / "cd.flac";
    ASSERT_EQ(AudioEncoder::encodeFile(*source, file), "");
    DecodeResult r = AudioDecoder::decodeFile(file, 48000);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_NEAR(static_cast<double>(r.clip->frames()), 0.25 * 48000, 0.25 * 48000 * 0.02);
}

// Bad files give an error text and no clip; nothing crashes or blocks.
TEST(Decoder, RefusesWhatIsNotAudio) {
    TempDir dir;
    auto source = sine(2.0, 440.0);
    ASSERT_EQ(AudioEncoder::encodeFile(*source, dir.path / "full.mp3"), "");
    ASSERT_EQ(AudioEncoder::encodeFile(*source, dir.path / "full.ogg"), "");
    const std::string mp3 = *files::readText(dir.path / "full.mp3");
    const std::string ogg = *files::readText(dir.path / "full.ogg");

    writeBytes(dir.path / "empty.mp3", "");
    writeBytes(dir.path / "notes.ogg", "These are not the sounds you are looking for.\n");
    writeBytes(dir.path / "header-only.ogg", ogg.substr(0, 40));
    writeBytes(dir.path / "zeros.m4a", std::string(4096, '\0'));
    fs::create_directories(dir.path / "folder.mp3");

    for (const char* name :
         {"empty.mp3", "notes.ogg", "header-only.ogg", "zeros.m4a", "folder.mp3", "missing.wav"}) {
        DecodeResult r = AudioDecoder::decodeFile(dir.path / name, 48000);
        EXPECT_FALSE(r.clip) << name;
        EXPECT_NE(r.error.find(name), std::string::npos) << name << ": " << r.error;
    }

    // Cut in the middle: an mp3 keeps the audio before the cut; an ogg, whose reader looks
    // for the last page first, may refuse the whole file, but with a reason.
    writeBytes(dir.path / "half.mp3", mp3.substr(0, mp3.size() / 2));
    DecodeResult half = AudioDecoder::decodeFile(dir.path / "half.mp3", 48000);
    ASSERT_TRUE(half.clip) << half.error;
    EXPECT_GT(half.clip->length(), 0.5);
    EXPECT_LT(half.clip->length(), 1.5);
    writeBytes(dir.path / "half.ogg", ogg.substr(0, ogg.size() / 2));
    half = AudioDecoder::decodeFile(dir.path / "half.ogg", 48000);
    EXPECT_TRUE(half.clip ? half.clip->length() < 1.5 : !half.error.empty());
}

TEST(Decoder, StopsWhenCancelled) {
    TempDir dir;
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.5, 440.0), dir.path / "a.flac"), "");
    std::atomic<bool> cancel{true};
    DecodeResult r = AudioDecoder::decodeFile(dir.path / "a.flac", 48000, &cancel);
    EXPECT_FALSE(r.clip);
    EXPECT_FALSE(r.error.empty());
}

// Every decoder opens a file once, the safe way, and reads only that descriptor: a FIFO, a
// folder or a huge file in its place fails at once whichever decoder meets it, and a FIFO
// swapped in after the open is never opened (a stream decodes what it opened at every
// restart).
TEST(Decoder, EachDecoderOpensOnceAndNeverWaitsOnWhatStandsInItsPlace) {
    TempDir dir;
    const fs::path file = dir.path / "track.ogg";
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        fs::remove_all(file);
        makeHostile(file, kind);
        EXPECT_FALSE(AudioDecoder::decodeFile(file, 48000).clip);
        EXPECT_FALSE(AudioDecoder::openStream(file, 48000).clip);
        EXPECT_FALSE(AudioDecoder::probeFile(file).empty());
        // The tag reader walks a huge file's pages (seconds): only what would block it here.
        if (kind != Hostile::HugeSparse) {
            EXPECT_FALSE(AudioTags::read(file).readable);
        }
    }
    fs::remove_all(file);
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(1.0, 440.0), file, std::string("Swapped")), "");
    const DecodeResult streamed = AudioDecoder::openStream(file, 48000);
    ASSERT_TRUE(streamed.clip) << streamed.error;
    const files::ReadOnlyFile open(file);
    fs::remove(file);
    makeHostile(file, Hostile::Fifo);
    AudioStream& stream = *streamed.clip->stream;
    std::vector<float> out(48000 * 2);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first play" : "restarted from the start");
        const AudioStream::Read read = stream.read(0, 24000, out.data(), true);
        EXPECT_EQ(read.frames, 24000u);
        EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.3f) << "the tone, not silence";
        stream.stop();
    }
    AudioFileReader reader(48000, nullptr);
    EXPECT_EQ(reader.open(open, file), "");
}
