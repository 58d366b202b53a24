// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the game's built-in sound effects (WAV) and music tracks (Ogg Vorbis) at build time.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "Announcer.h"
#include "Loudness.h"
#include "Mastering.h"
#include "OggFile.h"
#include "SoundEffects.h"
#include "SpokenClips.h"
#include "Track.h"
#include "WavFile.h"

namespace fs = std::filesystem;
using namespace synth;

namespace {

// Effects peak lower than the -1 dBFS limit so pitch-shifted playback stays clean too.
constexpr float kEffectCeilingDb = -1.5f;
constexpr float kEffectMaxLimitingDb = 3.0f;
// Tracks at the usual streaming loudness; the game plays them at 0.625 (-4 dB), so they sit
// near -18 LUFS under effects of -12 to -16 LUFS (SoundEffectsRun.cpp). Vorbis adds some
// overshoot, checked after encoding.
constexpr float kMusicLoudnessLufs = -14.0f;
constexpr float kMusicCeilingDb = -2.0f;
constexpr float kMusicMaxLimitingDb = 4.0f;
constexpr float kMaxDecodedPeakDb = -1.3f;

bool writeEffect(const fs::path& dir, const std::string& name, Stereo clip, float loudnessLufs) {
    master(clip, loudnessLufs, LevelBy::MomentaryMax, kEffectCeilingDb, kEffectMaxLimitingDb,
           0.001f, 0.015f);
    if (!writeWav(dir / (name + ".wav"), clip)) {
        std::fprintf(stderr, "synth: cannot write %s.wav in %s\n", name.c_str(), dir.c_str());
        return false;
    }
    std::printf("synth: %s, %.1f LUFS (loudest 400 ms), peak %.1f dBFS\n", name.c_str(),
                static_cast<double>(measureLoudness(clip).momentaryMax),
                static_cast<double>(gainToDb(std::max(peakOf(clip.l), peakOf(clip.r)))));
    return true;
}

// Old clips from earlier builds would be loaded as extra effects or tracks; drop them.
void removeStale(const fs::path& dir, const std::set<std::string>& keep) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path p = entry.path();
        const std::string ext = p.extension().string();
        if ((ext == ".wav" || ext == ".ogg") && !keep.contains(p.filename().string())) {
            std::printf("synth: removing stale %s\n", p.c_str());
            fs::remove(p, ec);
        }
    }
}

int renderSounds(const fs::path& dir, const std::string& espeak, const fs::path& work,
                 const std::optional<fs::path>& musicDir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::set<std::string> written;
    bool ok = true;
    std::vector<EffectRecipe> recipes = interfaceEffects();
    for (auto& r : runEffects()) recipes.push_back(r);
    std::uint64_t seed = 1;
    for (const auto& r : recipes) {
        Random rng(seed++ * 7919);
        ok = writeEffect(dir, r.clipName, r.make(rng), r.loudnessLufs) && ok;
        written.insert(r.clipName + ".wav");
    }
    Announcer announcer(espeak.empty() ? std::nullopt : std::optional<fs::path>(espeak), work);
    for (auto& [name, clip] : spokenClips(announcer)) {
        ok = writeEffect(dir, name, std::move(clip), -12.0f) && ok;
        written.insert(name + ".wav");
    }
    if (announcer.usedFallback()) {
        std::printf("synth: espeak-ng not available, spoken clips use the built-in voice\n");
    }
    removeStale(dir, written);
    if (musicDir) {
        std::set<std::string> tracks;
        for (const auto& t : builtinTracks()) tracks.insert(t.title + ".ogg");
        removeStale(*musicDir, tracks);
    }
    std::printf("synth: %zu sound effects in %s\n", written.size(), dir.c_str());
    return ok ? 0 : 1;
}

int renderMusic(const fs::path& dir, std::size_t index, std::size_t count) {
    const auto& tracks = builtinTracks();
    // The build starts one command per track; a count that disagrees would drop tracks.
    if (count != tracks.size() || index >= tracks.size()) {
        std::fprintf(stderr, "synth: asked for track %zu of %zu, but there are %zu tracks\n", index,
                     count, tracks.size());
        return 1;
    }
    const TrackStyle& style = tracks[index];
    std::error_code ec;
    fs::create_directories(dir, ec);
    Stereo audio = renderTrack(style);
    // No fades: the track loops, its end running into its start.
    master(audio, kMusicLoudnessLufs, LevelBy::Integrated, kMusicCeilingDb, kMusicMaxLimitingDb,
           0.0f, 0.0f);
    const fs::path file = dir / (style.title + ".ogg");
    // The tempo tag lets tools (and the asset test) find the beat grid; bar 1 starts at 0 s.
    // KICKS is one bar of the kick pattern in sixteenths.
    const OggTags tags = {{"TITLE", style.title},
                          {"ARTIST", "Ruvelta"},
                          {"BPM", std::to_string(std::lround(style.bpm))},
                          {"KICKS", style.kicks}};
    // Lossy coding can push peaks up; if the decoded file is too hot, turn down and redo.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!writeOgg(file, audio, tags, 0.5f)) {
            std::fprintf(stderr, "synth: cannot write %s\n", file.c_str());
            return 1;
        }
        const auto peak = decodedPeak(file);
        if (!peak) {
            std::fprintf(stderr, "synth: %s does not decode\n", file.c_str());
            return 1;
        }
        const float peakDb = gainToDb(*peak);
        if (peakDb < kMaxDecodedPeakDb) {
            std::printf(
                "synth: %s, %.0f BPM, %.1f s, %.1f LUFS integrated, peak %.2f dBFS, %.0f %% of "
                "the energy under 60 Hz\n",
                style.title.c_str(), static_cast<double>(style.bpm),
                static_cast<double>(audio.frames()) / kRate,
                static_cast<double>(measureLoudness(audio).integrated), static_cast<double>(peakDb),
                100.0 * static_cast<double>(lowShare(audio)));
            return 0;
        }
        const float g = dbToGain(kMaxDecodedPeakDb - peakDb - 0.3f);
        for (Mono* ch : {&audio.l, &audio.r}) {
            for (float& v : *ch) v *= g;
        }
    }
    std::fprintf(stderr, "synth: %s stays too loud after encoding\n", file.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders Ruvelta's built-in sounds and music"};
    app.require_subcommand(1);

    fs::path soundsDir;
    std::string espeak;
    fs::path work = fs::temp_directory_path();
    std::optional<fs::path> musicDir;
    auto* sounds = app.add_subcommand("sounds", "render every sound effect as WAV");
    sounds->add_option("dir", soundsDir, "output folder (the \"Sounds\" asset folder)")->required();
    sounds->add_option("--espeak", espeak, "espeak-ng executable for the announcer");
    sounds->add_option("--work", work, "folder for temporary speech files");
    sounds->add_option("--music", musicDir, "music folder to clear of tracks no longer built");

    fs::path musicOut;
    std::size_t index = 0;
    auto* music = app.add_subcommand("track", "render one built-in track as Ogg Vorbis");
    music->add_option("index", index, "track number, from 0")->required();
    music->add_option("dir", musicOut, "output folder (the \"Music\" asset folder)")->required();
    std::size_t count = 0;
    music->add_option("--of", count, "number of tracks the build expects")->required();

    CLI11_PARSE(app, argc, argv);
    if (*sounds) return renderSounds(soundsDir, espeak, work, musicDir);
    return renderMusic(musicOut, index, count);
}
