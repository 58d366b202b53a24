// SPDX-License-Identifier: GPL-3.0-or-later
// The beat analysis of Beat Run: the tempo found in each built-in track against the tempo
// its synthesis made it at (the "BPM" tag the generator writes), and the time a 4-minute
// track takes against the budget of 1 s of one core per minute of audio.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/core/Folders.h"
#include "music/BeatAnalyser.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> builtInTracks() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(engine::Folders::defaultAssetDir() / "Music", ec))
        if (e.path().extension() == ".ogg") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

float madeAt(const fs::path& track) {
    OggVorbis_File vf;
    if (ov_fopen(track.c_str(), &vf) != 0) return 0.0f;
    const char* bpm = vorbis_comment_query(ov_comment(&vf, -1), "BPM", 0);
    const float out = bpm ? std::strtof(bpm, nullptr) : 0.0f;
    ov_clear(&vf);
    return out;
}

fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("ruvelta-bench-beat-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// Each built-in track analysed afresh: its tempo error (BPM) and the downbeats found.
void BM_BuiltInTrackTempo(benchmark::State& state) {
    const auto tracks = builtInTracks();
    if (static_cast<std::size_t>(state.range(0)) >= tracks.size()) {
        state.SkipWithError("the built-in tracks are not generated");
        return;
    }
    const fs::path track = tracks[static_cast<std::size_t>(state.range(0))];
    const fs::path data = scratch("tempo-" + std::to_string(state.range(0)));
    std::optional<game::BeatMap> map;
    for (auto _ : state) {
        fs::remove_all(data);
        map = game::BeatAnalyser::analyseNow(track, data);
    }
    // The sections as kind and first bar: N normal, D drop, B break.
    std::string label = track.stem().string() + " ";
    double signedSum = 0.0;
    for (const auto& section : map ? map->sections : std::vector<game::BeatMap::Section>{}) {
        int bar = 0;
        for (const auto& beat : map->beats)
            if (beat.time >= section.start) {
                bar = beat.bar;
                break;
            }
        label += section.kind == game::BeatMap::SectionKind::Drop    ? 'D'
                 : section.kind == game::BeatMap::SectionKind::Break ? 'B'
                                                                     : 'N';
        label += std::to_string(bar) + " ";
    }
    state.SetLabel(label);
    const float made = madeAt(track);
    state.counters["bpm_made"] = made;
    state.counters["bpm_found"] = map ? map->bpm : 0.0f;
    state.counters["bpm_error"] = map ? std::abs(map->bpm - made) : 999.0f;
    state.counters["beats"] = map ? static_cast<double>(map->beats.size()) : 0.0;
    state.counters["sections"] = map ? static_cast<double>(map->sections.size()) : 0.0;
    // The generator starts bar 1 at 0 s: every beat lies on k * 60 / bpm, every fourth a
    // downbeat.
    double worst = 0.0;
    int wrongDownbeats = 0;
    const double period = made > 0.0f ? 60.0 / made : 1.0;
    for (const auto& beat : map ? map->beats : std::vector<game::BeatMap::Beat>{}) {
        const double k = std::round(beat.time / period);
        worst = std::max(worst, std::abs(beat.time - k * period));
        signedSum += beat.time - k * period;
        if ((static_cast<long>(k) % 4 == 0) != beat.downbeat()) ++wrongDownbeats;
    }
    state.counters["worst_beat_ms"] = worst * 1000.0;
    state.counters["wrong_downbeats"] = wrongDownbeats;
    state.counters["mean_offset_ms"] =
        map && !map->beats.empty() ? signedSum * 1000.0 / static_cast<double>(map->beats.size())
                                   : 0.0;
    fs::remove_all(data);
}
BENCHMARK(BM_BuiltInTrackTempo)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 4-minute Ogg Vorbis track (a built-in one looped) decoded and analysed, store empty.
void BM_FourMinuteTrack(benchmark::State& state) {
    const auto tracks = builtInTracks();
    if (tracks.empty()) {
        state.SkipWithError("the built-in tracks are not generated");
        return;
    }
    const fs::path file = scratch("four-minutes.ogg");
    const auto source = engine::AudioDecoder::decodeFile(tracks[0], 48000);
    if (!source.clip) {
        state.SkipWithError(source.error.c_str());
        return;
    }
    engine::AudioClip clip = *source.clip;
    clip.samples.clear();
    while (clip.length() < 240.0)
        clip.samples.insert(clip.samples.end(), source.clip->samples.begin(),
                            source.clip->samples.end());
    clip.samples.resize(240 * 48000 * 2);
    if (const auto error = engine::AudioEncoder::encodeFile(clip, file); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fs::path data = scratch("four-minutes-data");
    for (auto _ : state) {
        fs::remove_all(data);
        benchmark::DoNotOptimize(game::BeatAnalyser::analyseNow(file, data));
    }
    state.counters["audio_minutes"] = 4.0;
    state.counters["budget_ms"] = 4000.0;
    fs::remove_all(data);
    fs::remove(file);
}
BENCHMARK(BM_FourMinuteTrack)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
