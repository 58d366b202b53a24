// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "AudioFixtures.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/app/Window.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/Limiter.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace audiotest;

namespace {

// The master ceiling, −1 dBFS, as a number of its own: a changed ceiling fails here.
constexpr float kMinusOneDbfs = 0.891251f;

constexpr float kDt = 1.0f / 60.0f;

// An engine with one scene holding one voice.
struct VoiceScene {
    Engine engine;
    HeadlessLoop loop{engine};
    Ref<AudioVoice> voice;

    explicit VoiceScene(std::shared_ptr<AudioClip> clip, EngineConfig config = {})
        : engine(std::move(config)) {
        engine.registerScene(0, "Audio", [this, clip](Scene& s) {
            voice = s.create("Speaker").add<AudioVoice>();
            voice->setClip(clip);
        });
        engine.loadSceneNow(0);
    }

    // Frames until the voice stops, at most `limit`.
    int framesUntilSilent(int limit = 10000) {
        int frames = 0;
        while (voice->isPlaying() && frames < limit) {
            loop.step(1, kDt);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST(Voice, PlaysToTheEndAndRewinds) {
    VoiceScene s(sine(1.0, 220.0));
    EXPECT_FALSE(s.voice->isPlaying());
    EXPECT_EQ(s.voice->time(), 0.0);
    s.voice->play();
    s.loop.step(30, kDt);
    EXPECT_NEAR(s.voice->time(), 0.5, 0.001);
    EXPECT_NEAR(s.framesUntilSilent(), 30, 1);
    EXPECT_FALSE(s.voice->isPlaying());
    EXPECT_EQ(s.voice->time(), 0.0);
}

TEST(Voice, PitchChangesHowLongItPlays) {
    for (float pitch : {2.0f, 0.5f}) {
        VoiceScene s(sine(1.0, 220.0));
        s.voice->setPitch(pitch);
        s.voice->play();
        EXPECT_NEAR(s.framesUntilSilent(), 60 / pitch, 1) << pitch;
    }
}

TEST(Voice, PauseHoldsThePositionAndPlayRestarts) {
    VoiceScene s(sine(2.0, 220.0));
    s.voice->play(0.1);
    EXPECT_NEAR(s.voice->time(), 0.1, 1e-6);
    s.loop.step(30, kDt);
    s.voice->pause();
    EXPECT_FALSE(s.voice->isPlaying());
    EXPECT_TRUE(s.voice->isPaused());
    s.loop.step(60, kDt);
    EXPECT_NEAR(s.voice->time(), 0.6, 0.001);
    s.voice->resume();
    s.loop.step(6, kDt);
    EXPECT_NEAR(s.voice->time(), 0.7, 0.001);
    // A playing voice asked to play starts again from where it is told.
    s.voice->play();
    EXPECT_EQ(s.voice->time(), 0.0);
    EXPECT_TRUE(s.voice->isPlaying());
    s.voice->setTime(1.5);
    s.loop.step(6, kDt);
    EXPECT_NEAR(s.voice->time(), 1.6, 0.001);
    s.voice->stop();
    EXPECT_EQ(s.voice->time(), 0.0);
    EXPECT_FALSE(s.voice->isPlaying());
}

// The null device mixes the frame's real time, whatever the game's time scale.
TEST(Voice, HeadlessMixingFollowsUnscaledTime) {
    VoiceScene s(sine(2.0, 220.0));
    s.engine.time().timeScale = 0.0f;
    s.voice->play();
    s.loop.step(30, kDt);
    EXPECT_NEAR(s.voice->time(), 0.5, 0.001);
}

TEST(AudioDevice, OpensInTheMixersFormatAndReportsItsBuffer) {
    // SDL's dummy output takes any format, as a real one does through SDL's conversion.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer(48000);
    AudioDevice device(mixer);
    LogCapture log;
    ASSERT_TRUE(device.open()) << device.lastError();
    EXPECT_NEAR(device.bufferMilliseconds(), 1000.0 * AudioDevice::kBufferFrames / 48000, 0.01);
    device.close();
    EXPECT_EQ(device.bufferMilliseconds(), 0.0);
    ASSERT_TRUE(device.open());
    device.close();
    // Described once, not at every reopening.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("Hz") != std::string::npos; }),
              1);
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST(Mixer, AddsVoicesWithVolumeAndBusGain) {
    Mixer mixer(48000);
    VoiceState a, b;
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(2000, 0.25f);
    a.clip = b.clip = clip;
    a.playing = b.playing = true;
    b.volume = 0.5f;
    b.bus = 1;
    mixer.setBusVolume(1, 0.5f);
    mixer.add(&a);
    mixer.add(&b);
    // The limiter's look-ahead delays the mix; below its knee the sum passes exactly.
    std::vector<float> out(2 * (Limiter::kLookAhead + 10));
    mixer.mix(out.data(), Limiter::kLookAhead + 10);
    for (std::size_t i = 0; i < 2 * Limiter::kLookAhead; ++i) EXPECT_EQ(out[i], 0.0f);
    for (std::size_t i = 2 * Limiter::kLookAhead; i < out.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i], 0.25f + 0.25f * 0.5f * 0.5f);
    }
    mixer.remove(&a);
    mixer.remove(&b);
}

TEST(Mixer, AVoicePlaysItsFramesAsTheyAreAtItsOwnSpeedAndBetweenThemOtherwise) {
    auto clip = std::make_shared<AudioClip>();
    for (int i = 0; i < 1000; ++i) {
        clip->samples.push_back(1e-4f * static_cast<float>(i));
        clip->samples.push_back(-2e-4f * static_cast<float>(i % 7));
    }
    const auto& c = clip->samples;
    Mixer mixer(48000);
    VoiceState v;
    v.clip = clip;
    v.playing = true;
    mixer.add(&v);
    // 300 frames as they are, 100 at half speed (halfway between frames every other one),
    // then on from frame 350 at full speed past the end of the clip.
    std::vector<float> expected;
    for (std::size_t k = 0; k < 300; ++k) expected.insert(expected.end(), {c[2 * k], c[2 * k + 1]});
    for (std::size_t j = 0; j < 100; ++j) {
        const std::size_t k = 300 + j / 2;
        const float f = j % 2 ? 0.5f : 0.0f;
        expected.push_back(c[2 * k] + (c[2 * k + 2] - c[2 * k]) * f);
        expected.push_back(c[2 * k + 1] + (c[2 * k + 3] - c[2 * k + 1]) * f);
    }
    for (std::size_t k = 350; k < 1000; ++k)
        expected.insert(expected.end(), {c[2 * k], c[2 * k + 1]});
    // Silence once it has ended.
    expected.resize(expected.size() + 2 * 50, 0.0f);

    std::vector<float> out;
    const auto mixMore = [&](std::size_t frames) {
        std::vector<float> block(2 * frames, 0.0f);
        mixer.mix(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
    };
    mixMore(300);
    v.pitch = 0.5f;
    mixMore(100);
    v.pitch = 1.0f;
    mixMore(650 + Limiter::kLookAhead + 50);
    // The limiter's look-ahead delays the mix; below its knee it passes it exactly.
    out.erase(out.begin(), out.begin() + 2 * Limiter::kLookAhead);
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(v.playing);
    EXPECT_EQ(v.position, 0.0);
    mixer.remove(&v);

    // Resumed halfway between two frames at its own speed, it blends each pair.
    Mixer again(48000);
    VoiceState w;
    w.clip = clip;
    w.playing = true;
    w.position = 10.5;
    again.add(&w);
    std::vector<float> block(2 * (100 + Limiter::kLookAhead), 0.0f);
    again.mix(block.data(), 100 + Limiter::kLookAhead);
    for (std::size_t i = 0; i < 100; ++i) {
        const std::size_t k = 10 + i;
        ASSERT_FLOAT_EQ(block[2 * (Limiter::kLookAhead + i)], (c[2 * k] + c[2 * k + 2]) * 0.5f)
            << i;
    }
    again.remove(&w);
}

TEST(Mixer, ALoopingVoiceRunsFromItsLastFrameIntoItsFirstWithoutAGap) {
    auto clip = std::make_shared<AudioClip>();
    for (int i = 0; i < 100; ++i) clip->samples.insert(clip->samples.end(), {1e-3f * i, 0.0f});
    const auto& c = clip->samples;
    Mixer mixer(48000);
    VoiceState v;
    v.clip = clip;
    v.playing = true;
    v.loop = true;
    mixer.add(&v);
    std::vector<float> out;
    const auto mixMore = [&](std::size_t frames) {
        std::vector<float> block(2 * frames, 0.0f);
        mixer.mix(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
    };
    // A block that ends exactly on the clip's end, then half speed across the seam (halfway
    // between the last frame and the first), then full speed again for several rounds.
    mixMore(100);
    mixMore(98);
    v.pitch = 0.5f;
    mixMore(6);
    v.pitch = 1.0f;
    mixMore(350 + Limiter::kLookAhead);
    out.erase(out.begin(), out.begin() + 2 * Limiter::kLookAhead);
    std::vector<float> expected;
    for (int k = 0; k < 198; ++k) expected.insert(expected.end(), {c[2 * (k % 100)], 0.0f});
    for (float x : {c[196], (c[196] + c[198]) / 2, c[198], c[198] / 2, 0.0f, 0.5e-3f})
        expected.insert(expected.end(), {x, 0.0f});
    for (int k = 0; k < 350; ++k) expected.insert(expected.end(), {c[2 * ((k + 1) % 100)], 0.0f});
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
    EXPECT_TRUE(v.playing);
    mixer.remove(&v);
}

// A stereo clip of `seconds`: a bright, dense signal peaking at `peak`.
std::shared_ptr<AudioClip> busyClip(double seconds, float peak, double hz) {
    auto clip = std::make_shared<AudioClip>();
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        const double v = 0.6 * std::sin(2 * std::numbers::pi * hz * t) +
                         0.4 * std::sin(2 * std::numbers::pi * hz * 7.1 * t);
        clip->samples.push_back(peak * static_cast<float>(v));
        clip->samples.push_back(peak * static_cast<float>(-v));
    }
    return clip;
}

double rmsDb(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

TEST(Mixer, LoudEffectsOverAFullScaleTrackNeverClipAndLeaveTheTrackAloneOtherwise) {
    Mixer mixer(48000);
    // The music at the game's music volume, and four effects as loud as the built-in ones
    // (-1.5 dBFS) landing together, twice.
    VoiceState music;
    music.clip = busyClip(2.0, 1.0f, 110.0);
    music.volume = 0.625f;
    music.playing = true;
    mixer.add(&music);
    std::vector<VoiceState> effects(4);
    for (std::size_t k = 0; k < effects.size(); ++k) {
        effects[k].clip = busyClip(0.3, 0.84f, 300.0 + 170.0 * static_cast<double>(k));
        effects[k].bus = 2;
        mixer.add(&effects[k]);
    }
    constexpr std::size_t kBlock = 480;
    std::vector<float> out;
    std::vector<float> block(2 * kBlock);
    for (int b = 0; b < 200; ++b) {
        // The effects start at 0.5 s and again at 0.55 s over themselves.
        if (b == 50 || b == 55) {
            for (auto& e : effects) {
                mixer.locked([&] {
                    e.position = 0.0;
                    e.playing = true;
                });
            }
        }
        mixer.mix(block.data(), kBlock);
        out.insert(out.end(), block.begin(), block.end());
    }
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, kMinusOneDbfs + 1e-6f);
    // Alone, the music keeps its level: before the effects and well after them.
    const double alone = 20.0 * std::log10(0.625) + rmsDb(music.clip->samples, 0, 48000);
    EXPECT_NEAR(rmsDb(out, 2 * 4800, 2 * 24000), alone, 0.1);
    EXPECT_NEAR(rmsDb(out, 2 * 72000, 2 * 90000), alone, 0.1);
    for (auto& e : effects) mixer.remove(&e);
    mixer.remove(&music);
}

TEST(Limiter, BendsPeaksSmoothlyAndPassesQuietAudioExactly) {
    Limiter limiter;
    // A quiet tone, then a single full-scale spike on top of it.
    std::vector<float> x(2 * 4800);
    for (std::size_t i = 0; i < 4800; ++i) {
        x[2 * i] = x[2 * i + 1] = 0.3f * static_cast<float>(std::sin(0.05 * i));
    }
    const std::vector<float> in = x;
    x[2 * 2400] = 1.5f;
    limiter.process(x.data(), 4800);
    const std::size_t d = Limiter::kLookAhead;
    for (std::size_t i = 0; i < 2000; ++i) EXPECT_EQ(x[2 * (i + d)], in[2 * i]);
    EXPECT_LE(std::fabs(x[2 * (2400 + d)]), kMinusOneDbfs);
    // The gain eases in over the look-ahead: no step between neighbouring frames.
    float prevGain = 1.0f;
    std::size_t prev = 2400 - d;
    for (std::size_t i = 2400 - d; i < 2400; ++i) {
        if (std::fabs(in[2 * i]) < 0.05f) continue;
        const float g = x[2 * (i + d)] / in[2 * i];
        EXPECT_LT(std::fabs(g - prevGain), 0.005f * static_cast<float>(i - prev + 1));
        prevGain = g;
        prev = i;
    }
    EXPECT_LT(prevGain, 0.7f);
}

namespace {

// Loud moments among quiet ones, as music with effects landing on it gives the bus.
std::vector<float> burstyTone(std::size_t frames) {
    std::vector<float> x(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = (i / 6000) % 3 == 1 ? 1.4f : 0.3f;
        x[2 * i] = level * static_cast<float>(std::sin(0.05 * i));
        x[2 * i + 1] = level * static_cast<float>(std::cos(0.031 * i));
    }
    return x;
}

}  // namespace

TEST(Limiter, QuietAudioAfterAPeakPassesExactlyAgain) {
    Limiter limiter;
    std::vector<float> x(2 * 96000);
    for (std::size_t i = 0; i < 96000; ++i)
        x[2 * i] = x[2 * i + 1] = 0.3f * static_cast<float>(std::sin(0.05 * i));
    const std::vector<float> in = x;
    x[2 * 1000] = 1.5f;
    limiter.process(x.data(), 96000);
    // A second on, the gain has come all the way back.
    const std::size_t d = Limiter::kLookAhead;
    for (std::size_t i = 49000; i + d < 96000; ++i) ASSERT_EQ(x[2 * (i + d)], in[2 * i]) << i;
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, BlocksOfAnySizeGiveTheSameOutput) {
    const std::vector<float> in = burstyTone(40000);
    std::vector<float> whole = in;
    Limiter one;
    one.process(whole.data(), 40000);
    std::vector<float> pieces = in;
    Limiter many;
    std::size_t at = 0;
    for (std::size_t n = 1; at < 40000; n = n * 7 % 1009 + 1) {
        const std::size_t count = std::min(n, std::size_t{40000} - at);
        many.process(pieces.data() + 2 * at, count);
        at += count;
    }
    EXPECT_EQ(pieces, whole);
    float peak = 0.0f;
    for (float v : whole) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, kMinusOneDbfs);
}

TEST(Limiter, NonFiniteInputLeavesTheBusUsable) {
    Limiter limiter;
    std::vector<float> bad = {NAN, INFINITY, 0.1f, 0.1f};
    limiter.process(bad.data(), 2);
    std::vector<float> later(2 * 1000, 0.2f);
    limiter.process(later.data(), 1000);
    EXPECT_FLOAT_EQ(later.back(), 0.2f);
}

TEST(Limiter, NonFiniteInputAmidQuietAudioLeavesAsSilence) {
    // Long enough quiet for the gain to rest at 1 first, so the broken samples arrive on
    // the quiet way through.
    std::vector<float> x(2 * 6000, 0.2f);
    x[2 * 3000] = NAN;
    x[2 * 3001 + 1] = -INFINITY;
    Limiter limiter;
    limiter.process(x.data(), 6000);
    const std::size_t d = Limiter::kLookAhead;
    EXPECT_EQ(x[2 * (3000 + d)], 0.0f);
    EXPECT_EQ(x[2 * (3001 + d) + 1], 0.0f);
    EXPECT_EQ(x[2 * (3000 + d) + 1], 0.2f);
    EXPECT_EQ(x.back(), 0.2f);
}

TEST(Spectrum, ASinePeaksInItsBin) {
    // Bin k holds k × 48000 / 1024 Hz: 1 kHz lands in bin 21 (984 Hz), 6 kHz in bin 128.
    for (auto [hz, bin] : {std::pair{1000.0, 21}, std::pair{6000.0, 128}}) {
        VoiceScene s(sine(1.0, hz));
        s.voice->play();
        s.loop.step(10, kDt);
        std::vector<float> bins(Spectrum::kBins);
        s.engine.service<AudioSystem>().getSpectrum(*s.voice, bins);
        const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
        EXPECT_EQ(peak, bin) << hz;
        EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [](float v) { return v >= 0.0f; }));
        // Far from the tone the Blackman window leaves almost nothing.
        EXPECT_LT(bins[bin + 40], bins[bin] * 1e-3f);
    }
}

// The scale the beat thresholds were tuned for: a full-scale sine centred on a bin reads 0.5.
TEST(Spectrum, AFullScaleSineOnABinReadsOneHalf) {
    Spectrum spectrum;
    std::vector<float> input(Spectrum::kSize), bins(Spectrum::kBins);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 64.0 * i / 1024.0));
    }
    spectrum.compute(input.data(), bins.data());
    EXPECT_NEAR(bins[64], 0.5f, 0.005f);
}

TEST(AudioRequest, DecodesOnAWorkerAndFinishesInALaterFrame) {
    TempDir dir;
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 440.0), dir.path / "My Song.ogg"), "");
    Engine e;
    HeadlessLoop loop(e);
    auto& audio = e.service<AudioSystem>();
    auto good = audio.requestClip("file://" + (dir.path / "My Song.ogg").string());
    auto missing = audio.requestClip("file://" + (dir.path / "gone.mp3").string());
    auto web = audio.requestClip("https://example.invalid/a.mp3");
    // Even a quick decode waits for the next frame; without a window that frame waits for
    // it, so a run sees it land in the same frame every time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(good->isDone());
    loop.step(1, kDt);
    ASSERT_TRUE(good->isDone());
    ASSERT_TRUE(good->clip()) << good->error();
    EXPECT_EQ(good->clip()->name, "My Song");
    EXPECT_NEAR(good->clip()->length(), 0.3, 0.03);
    for (const auto& bad : {missing, web}) {
        ASSERT_TRUE(bad->isDone());
        EXPECT_FALSE(bad->clip());
        EXPECT_FALSE(bad->error().empty());
    }
}

TEST(AudioRequest, WaitingForRequestsFinishesThemAtOnce) {
    TempDir dir;
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 440.0), dir.path / "a.ogg"), "");
    Engine e;
    auto& audio = e.service<AudioSystem>();
    auto good = audio.requestClip("file://" + (dir.path / "a.ogg").string());
    auto missing = audio.requestClip("file://" + (dir.path / "gone.ogg").string());
    audio.waitForRequests();
    ASSERT_TRUE(good->isDone());
    EXPECT_TRUE(good->clip()) << good->error();
    ASSERT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->error().empty());
}

TEST(AudioSystem, ListsAnAssetFolderInNameOrder) {
    TempDir dir;
    fs::create_directories(dir.path / "Sounds" / "Nested");
    for (const char* name : {"b.wav", "A.flac", "a(v-0.5).ogg", "c.mp3"}) {
        ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.1, 440.0), dir.path / "Sounds" / name), "");
    }
    EngineConfig config;
    config.folders.assetDir = dir.path;
    Engine e(config);
    LogCapture log;
    std::vector<std::string> names;
    for (const auto& p : e.service<AudioSystem>().assetFiles("Sounds"))
        names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"A.flac", "a(v-0.5).ogg", "b.wav", "c.mp3"}));
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(e.service<AudioSystem>().assetFiles("Music").empty());
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("Music"), std::string::npos);
}

// With no usable output the game carries on silently, mixing by frame time.
TEST(AudioDevice, NoDeviceMeansSilenceAndOneLogLine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    VoiceScene s(sine(1.0, 220.0));
    LogCapture log;
    s.engine.service<AudioSystem>().openDevice();
    EXPECT_FALSE(s.engine.service<AudioSystem>().hasDevice());
    s.voice->play();
    s.loop.step(30, kDt);
    EXPECT_NEAR(s.voice->time(), 0.5, 0.001);
    EXPECT_EQ(log.lines.size(), 1u);
    ::unsetenv("SDL_AUDIODRIVER");
}

// A real output thread (SDL's dummy driver) plays the voice in real time.
TEST(AudioDevice, TheDeviceThreadPlaysVoices) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    VoiceScene s(sine(5.0, 220.0));
    auto& audio = s.engine.service<AudioSystem>();
    audio.openDevice();
    ASSERT_TRUE(audio.hasDevice());
    s.voice->play();
    for (int i = 0; i < 400 && s.voice->time() < 0.05; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(s.voice->time(), 0.05);
    // Frames no longer mix by themselves while a device plays.
    const double before = s.voice->time();
    s.loop.step(60, 1.0f);
    EXPECT_LT(s.voice->time() - before, 3.0);
    ::unsetenv("SDL_AUDIODRIVER");
}

// The window game needs nothing more than its window for sound. The output is looked for
// off the main thread once the first frame is out, so it never holds a frame up; with
// none, the game says so once and mixes by frame time as without a window.
TEST(AudioDevice, OpensByItselfAfterTheFirstFrameOnceTheAppHasAWindow) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::string error;
        auto window = Window::create("Audio", {64, 64}, false, &error);
        if (!window) GTEST_SKIP() << "no window: " << error;
        LogCapture log;
        {
            VoiceScene s(sine(10.0, 220.0));
            auto& audio = s.engine.service<AudioSystem>();
            s.voice->play();
            s.loop.step(1, kDt);
            EXPECT_FALSE(audio.hasDevice());
            for (int i = 0; i < 400 && audio.hasDevice() != c.opens; ++i) {
                s.loop.step(1, kDt);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(audio.hasDevice(), c.opens);
            if (!c.opens) {
                for (int i = 0; i < 400 && log.warnings.empty(); ++i) {
                    s.loop.step(1, kDt);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                ASSERT_EQ(log.warnings.size(), 1u);
                EXPECT_NE(log.warnings[0].find("no output device"), std::string::npos);
                const double before = s.voice->time();
                s.loop.step(30, kDt);
                EXPECT_NEAR(s.voice->time() - before, 0.5, 0.001);
            }
        }
        window.reset();
        ::unsetenv("SDL_AUDIODRIVER");
    }
}
