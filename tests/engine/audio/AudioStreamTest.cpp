// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>

#include "AudioFixtures.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/Mixer.h"

using namespace engine;
using namespace audiotest;

namespace {

constexpr std::size_t kBlock = 4096;

// A tone whose pitch and level move, so a sample out of place changes the sum.
std::shared_ptr<AudioClip> movingTone(double seconds) {
    auto clip = sine(seconds, 300.0, 0.5f, "track");
    for (std::size_t i = 0; i < clip->frames(); ++i) {
        const double t = static_cast<double>(i) / clip->sampleRate;
        const auto wobble = static_cast<float>(0.6 + 0.4 * std::sin(2.0 * t) * std::sin(57.0 * t));
        clip->samples[2 * i] *= wobble;
        clip->samples[2 * i + 1] *= 1.0f - wobble * 0.5f;
    }
    return clip;
}

// One voice on its own mixer, the way the game drives it: blocks of mix, with the voice's
// settings changed between blocks.
struct Player {
    Mixer mixer{48000};
    VoiceState voice;
    std::uint64_t checksum = 1469598103934665603ull;
    std::size_t blocks = 0;

    explicit Player(std::shared_ptr<const AudioClip> clip) {
        voice.clip = std::move(clip);
        mixer.add(&voice);
    }
    ~Player() { mixer.remove(&voice); }

    void play(double fromSeconds) {
        voice.position = fromSeconds * 48000.0;
        voice.playing = true;
        voice.paused = false;
    }
    void mixBlock() {
        std::vector<float> out(kBlock * 2);
        mixer.mix(out.data(), kBlock, true);
        for (float v : out) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            checksum = (checksum ^ bits) * 1099511628211ull;
        }
        ++blocks;
    }
};

struct Scenario {
    const char* name;
    // Runs on the player until the scenario is over.
    std::function<void(Player&)> run;
};

void playToEnd(Player& p) {
    for (int i = 0; i < 200 && p.voice.playing; ++i) p.mixBlock();
}

const Scenario kScenarios[] = {
    {"ToItsEnd",
     [](Player& p) {
         p.play(0.1);
         playToEnd(p);
     }},
    {"PausedAndResumed",
     [](Player& p) {
         p.play(0.1);
         for (int i = 0; i < 10; ++i) p.mixBlock();
         p.voice.paused = true;
         for (int i = 0; i < 5; ++i) p.mixBlock();
         p.voice.paused = false;
         playToEnd(p);
     }},
    {"PitchChanges",
     [](Player& p) {
         p.play(0.1);
         for (float pitch : {1.5f, 0.2f, 1.2f, 0.75f, 6.0f}) {
             p.voice.pitch = pitch;
             for (int i = 0; i < 6; ++i) p.mixBlock();
         }
         playToEnd(p);
     }},
    {"LoopsAndJumpsBack",
     [](Player& p) {
         p.play(0.1);
         playToEnd(p);
         p.play(0.0);
         for (int i = 0; i < 20; ++i) p.mixBlock();
         p.play(1.0);
         playToEnd(p);
     }},
};

class StreamedTrack : public ::testing::TestWithParam<Scenario> {};

}  // namespace

// What a listener hears from a streamed track is, sample for sample, what the whole decode
// of the same file gives, however it is played.
TEST_P(StreamedTrack, SoundsLikeTheWholeDecode) {
    TempDir dir;
    const fs::path file = dir.path / "track.ogg";
    ASSERT_EQ(AudioEncoder::encodeFile(*movingTone(6.0), file), "");
    const DecodeResult whole = AudioDecoder::decodeFile(file, 48000);
    const DecodeResult streamed = AudioDecoder::openStream(file, 48000);
    ASSERT_TRUE(whole.clip) << whole.error;
    ASSERT_TRUE(streamed.clip && streamed.clip->stream) << streamed.error;
    EXPECT_TRUE(streamed.clip->samples.empty());
    EXPECT_NEAR(streamed.clip->length(), whole.clip->length(), 0.05);

    Player a(whole.clip);
    Player b(streamed.clip);
    GetParam().run(a);
    GetParam().run(b);
    EXPECT_FALSE(a.voice.playing);
    EXPECT_FALSE(b.voice.playing);
    EXPECT_EQ(b.voice.position, 0.0);
    EXPECT_EQ(a.blocks, b.blocks);
    EXPECT_EQ(a.checksum, b.checksum);
    EXPECT_EQ(streamed.clip->frames(), whole.clip->frames());
    EXPECT_EQ(streamed.clip->stream->underruns(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Playback, StreamedTrack, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

class SixteenBitClip : public ::testing::TestWithParam<Scenario> {};

// An effect kept in its file's 16-bit values plays, sample for sample, as its float copy.
TEST_P(SixteenBitClip, SoundsLikeItsFloatCopy) {
    const auto tone = movingTone(1.5);
    auto compact = std::make_shared<AudioClip>();
    auto wide = std::make_shared<AudioClip>();
    for (float v : tone->samples) {
        const auto value = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        compact->pcm16.push_back(value);
        wide->samples.push_back(AudioClip::toFloat(value));
    }
    ASSERT_EQ(compact->frames(), wide->frames());
    Player a(wide);
    Player b(compact);
    GetParam().run(a);
    GetParam().run(b);
    EXPECT_EQ(a.blocks, b.blocks);
    EXPECT_EQ(a.checksum, b.checksum);
}

INSTANTIATE_TEST_SUITE_P(Playback, SixteenBitClip, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// A file cut short after the track was opened ends the track where its sound stops, as its
// end would, with one log line; playing it again ends at once without trying it anew.
TEST(StreamedTrack, EndsCleanlyWhereAFileIsCutShort) {
    TempDir dir;
    LogCapture log;
    for (const char* name : {"cut.mp3", "cut.ogg"}) {
        const fs::path file = dir.path / name;
        ASSERT_EQ(AudioEncoder::encodeFile(*movingTone(6.0), file), "");
        const DecodeResult streamed = AudioDecoder::openStream(file, 48000);
        ASSERT_TRUE(streamed.clip) << streamed.error;
        fs::resize_file(file, fs::file_size(file) / 3);
        log.warnings.clear();

        Player p(streamed.clip);
        p.play(0.1);
        playToEnd(p);
        EXPECT_FALSE(p.voice.playing) << name;
        EXPECT_GT(p.blocks, 2u) << name;
        EXPECT_LT(streamed.clip->length(), 4.0) << name;
        ASSERT_EQ(log.warnings.size(), 1u) << name;
        EXPECT_NE(log.warnings[0].find("cut"), std::string::npos) << log.warnings[0];
        p.play(0.0);
        playToEnd(p);
        EXPECT_FALSE(p.voice.playing) << name;
        EXPECT_EQ(log.warnings.size(), 1u) << name;
    }
}

// On the device's thread a stream that has not caught up holds the voice where it is
// instead of skipping ahead or blocking, and a stopped stream gives its ring back.
TEST(StreamedTrack, HoldsWithoutWaitingUntilDecoded) {
    TempDir dir;
    const fs::path file = dir.path / "track.flac";
    ASSERT_EQ(AudioEncoder::encodeFile(*movingTone(3.0), file), "");
    const DecodeResult streamed = AudioDecoder::openStream(file, 48000);
    ASSERT_TRUE(streamed.clip) << streamed.error;
    Mixer mixer(48000);
    VoiceState voice;
    voice.clip = streamed.clip;
    voice.playing = true;
    voice.position = 4800.0;
    mixer.add(&voice);
    std::vector<float> out(512 * 2);
    mixer.mix(out.data(), 512, false);
    // The worker only now learnt where to start: nothing was decoded for this first call.
    EXPECT_EQ(voice.position, 4800.0);
    EXPECT_GT(streamed.clip->stream->underruns(), 0u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (voice.position == 4800.0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mixer.mix(out.data(), 512, false);
    }
    EXPECT_GT(voice.position, 4800.0);
    streamed.clip->stream->stop();
    mixer.remove(&voice);
}

// A read says the track is over only along with its last frames, never while some remain.
TEST(StreamedTrack, AReadEndsTheTrackOnlyWithItsLastFrames) {
    TempDir dir;
    const fs::path file = dir.path / "short.ogg";
    ASSERT_EQ(AudioEncoder::encodeFile(*movingTone(1.0), file), "");
    const DecodeResult streamed = AudioDecoder::openStream(file, 48000);
    ASSERT_TRUE(streamed.clip) << streamed.error;
    AudioStream& stream = *streamed.clip->stream;
    std::vector<float> out(2 * 96000);
    const AudioStream::Read all = stream.read(0, 96000, out.data(), true);
    ASSERT_TRUE(all.ended);
    ASSERT_GT(all.frames, 40000u);
    const AudioStream::Read some = stream.read(0, 100, out.data(), false);
    EXPECT_EQ(some.frames, 100u);
    EXPECT_FALSE(some.ended);
    const AudioStream::Read last = stream.read(all.frames - 50, 100, out.data(), false);
    EXPECT_EQ(last.frames, 50u);
    EXPECT_TRUE(last.ended);
    stream.stop();
}
