// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Folders.h"
#include "music/AudioManager.h"

// The replacement pair below is matched by construction; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations so the audio frame can be shown to make none.
namespace {
std::atomic<std::size_t> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

std::shared_ptr<engine::AudioClip> noiseClip(double seconds) {
    auto clip = std::make_shared<engine::AudioClip>();
    const auto frames = static_cast<std::size_t>(seconds * clip->sampleRate);
    clip->samples.resize(frames * 2);
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        clip->samples[i] = 0.1f * static_cast<float>(std::sin(0.013 * static_cast<double>(i)));
    }
    return clip;
}

// Cost of mixing one second of audio with 12 voices at mixed pitches, in device-sized
// buffers. Real time is 1 s, so the figure is also the share of one core the mixer takes.
void BM_MixOneSecondTwelveVoices(benchmark::State& state) {
    engine::Mixer mixer(48000);
    auto clip = noiseClip(30.0);
    std::vector<engine::VoiceState> voices(12);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        voices[i].clip = clip;
        voices[i].playing = true;
        voices[i].pitch = 0.8f + 0.05f * static_cast<float>(i);
        voices[i].volume = 0.5f;
        mixer.add(&voices[i]);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        for (int chunk = 0; chunk < 48000 / 512; ++chunk) {
            mixer.mix(out.data(), 512);
        }
        benchmark::DoNotOptimize(out.data());
        for (auto& v : voices) v.position = 0.0;
    }
}
BENCHMARK(BM_MixOneSecondTwelveVoices)->Unit(benchmark::kMicrosecond);

// One frame of beat work: the spectrum of the music voice and the bands.
void BM_SpectrumAndBandsPerFrame(benchmark::State& state) {
    engine::Engine e;
    e.registerScene(0, "Bench",
                    [](engine::Scene& s) { s.create("Audio").add<game::AudioManager>(); });
    e.loadSceneNow(0);
    game::AudioManager& audio = *game::AudioManager::instance;
    audio.LoadAudioClipIntoList(noiseClip(5.0), 1, 1.0f, audio.musicList);
    audio.currentMusic = audio.musicList.back();
    audio.musicVoice()->play();
    engine::HeadlessLoop(e).step(2);
    auto& system = e.service<engine::AudioSystem>();
    for (auto _ : state) {
        system.getSpectrum(*audio.musicVoice(), audio.samples);
        audio.MakeBands();
        benchmark::DoNotOptimize(audio.bandsBuffer.data());
    }
}
BENCHMARK(BM_SpectrumAndBandsPerFrame)->Unit(benchmark::kMicrosecond);

// A whole frame with music and three effects playing under the null device: mixing a
// frame's worth of audio, the end-of-track check, spectrum, bands and beats.
void BM_AudioFrame(benchmark::State& state) {
    engine::Engine e;
    e.registerScene(0, "Bench",
                    [](engine::Scene& s) { s.create("Audio").add<game::AudioManager>(); });
    e.loadSceneNow(0);
    game::AudioManager& audio = *game::AudioManager::instance;
    audio.LoadAudioClipIntoList(noiseClip(60.0), 1, 1.0f, audio.musicList);
    audio.currentMusic = audio.musicList.back();
    audio.musicVoice()->play();
    engine::HeadlessLoop loop(e);
    loop.step(2);
    const std::size_t before = gAllocations.load();
    std::size_t frames = 0;
    for (auto _ : state) {
        if (frames % 30 == 0 && !audio.soundEffectsList.empty()) {
            audio.PlaySoundEffect(audio.soundEffectsList.front()->name);
        }
        loop.step(1);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

// Loading: every built-in sound and track, decoded the way the audio service does it (each
// on a worker thread, all waited for) and one file after another for comparison.
void BM_LoadBuiltInsParallel(benchmark::State& state) {
    engine::Engine e;
    auto& system = e.service<engine::AudioSystem>();
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::AudioRequest>> requests;
        for (const char* folder : {"Sounds", "Music"}) {
            for (const auto& path : system.assetFiles(folder))
                requests.push_back(system.requestClip("file://" + path.string()));
        }
        system.waitForRequests();
        for (const auto& r : requests) benchmark::DoNotOptimize(r->clip().get());
        state.counters["clips"] = static_cast<double>(requests.size());
    }
}
BENCHMARK(BM_LoadBuiltInsParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBuiltInsOneByOne(benchmark::State& state) {
    std::vector<std::filesystem::path> paths;
    for (const char* folder : {"Sounds", "Music"}) {
        if (auto entries =
                engine::files::listDirectory(engine::Folders::defaultAssetDir() / folder)) {
            for (const auto& entry : *entries) paths.push_back(entry.path);
        }
    }
    for (auto _ : state) {
        for (const auto& p : paths) {
            auto r = engine::AudioDecoder::decodeFile(p, 48000);
            benchmark::DoNotOptimize(r.clip.get());
        }
    }
    state.counters["clips"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_LoadBuiltInsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
