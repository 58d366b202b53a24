#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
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

// Start-up: every built-in sound and track, decoded the way the audio service does it
// (in parallel) and one file after another for comparison.
void BM_LoadBuiltInsParallel(benchmark::State& state) {
    engine::Engine e;
    auto& system = e.service<engine::AudioSystem>();
    for (auto _ : state) {
        auto sounds = system.loadFolder("Sounds");
        auto music = system.loadFolder("Music");
        benchmark::DoNotOptimize(sounds.data());
        benchmark::DoNotOptimize(music.data());
        state.counters["clips"] = static_cast<double>(sounds.size() + music.size());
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
