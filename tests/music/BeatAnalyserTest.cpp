// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEncoder.h"
#include "engine/core/Log.h"
#include "music/BeatAnalyser.h"
#include "music/BeatMapBuilder.h"
#include "music/BeatMapStore.h"

namespace {

namespace fs = std::filesystem;
using game::BeatAnalyser;
using game::BeatMap;

// A temporary directory for one test, named from the process id and the running test so that
// parallel runs don't share it. current_test_info() is null outside a running test, so a Folder
// may only be created inside a test body. The constructor first clears whatever an earlier process
// with the same id left behind.
struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() /
               ("ruvelta-beat-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path / "data");
    }
    ~Folder() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path data() const { return path / "data"; }
};

// Collects the warnings logged during its lifetime. The sink captures `this`, so the object must
// stay where it was built, and the destructor installs an empty sink before `lines` is destroyed.
struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        engine::Log::setSink([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Warning) lines.emplace_back(line);
        });
    }
    ~Warnings() { engine::Log::setSink({}); }
    bool any(std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// A click on every beat from `first` seconds, the first beat of each bar louder and lower;
// `pickup` beats of an unfinished bar come before the first full one.
engine::AudioClip clicks(double bpm, double seconds, double first, int pickup) {
    engine::AudioClip clip;
    const int rate = clip.sampleRate;
    // Two interleaved samples per frame, so frame n sits at 2n and 2n + 1.
    clip.samples.assign(static_cast<std::size_t>(seconds * rate) * 2, 0.0f);
    for (int k = 0;; ++k) {
        const double t = first + k * 60.0 / bpm;
        // A click writes 1/30 s of frames from its start, so stopping 0.1 s before the end keeps
        // the writes below inside the buffer.
        if (t > seconds - 0.1) break;
        // With a pickup of 3, k = 0, 1, 2 give remainders -3, -2, -1 and stay soft, and k = 3
        // gives 0, the first accent.
        const bool accent = (k - pickup) % 4 == 0;
        const double hz = accent ? 1000.0 : 2000.0;
        const float gain = accent ? 0.8f : 0.4f;
        const auto start = static_cast<std::size_t>(std::lround(t * rate));
        // The decay constant is 5 ms, so after 33 ms the click is down to about 0.1% of its gain
        // and can be cut without a second audible edge.
        for (int i = 0; i < rate / 30; ++i) {
            const float v =
                gain * static_cast<float>(std::exp(-i / (0.005 * rate)) *
                                          std::sin(2 * std::numbers::pi * hz * i / rate));
            clip.samples[2 * (start + i)] += v;
            clip.samples[2 * (start + i) + 1] += v;
        }
    }
    return clip;
}

// encodeFile returns an empty string on success. A failed ASSERT leaves only this helper; the
// calling test is marked as failed but runs on.
void write(const fs::path& file, const engine::AudioClip& clip) {
    ASSERT_EQ(engine::AudioEncoder::encodeFile(clip, file), "");
}

}  // namespace

// Every beat of a click track within 10 ms, its accented beats the downbeats whatever beat
// the track starts on, and its tempo within 1 BPM.
TEST(BeatAnalyser, ClickTracksGiveEveryBeatTheirBarsAndTheirTempo) {
    struct Case {
        double bpm;
        double first;
        int pickup;
    };
    // The three cases also vary the start: on a downbeat, one beat before one, and three beats
    // before one.
    for (const Case c : {Case{90, 0.25, 0}, Case{128, 0.0, 1}, Case{174, 0.6, 3}}) {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM");
        Folder folder;
        const fs::path file = folder.path / "clicks.wav";
        write(file, clicks(c.bpm, 30.0, c.first, c.pickup));
        std::string error;
        const auto map = BeatAnalyser::analyseNow(file, folder.data(), &error);
        ASSERT_TRUE(map) << error;
        ASSERT_TRUE(map->hasBeat());
        EXPECT_NEAR(map->bpm, c.bpm, 1.0);
        EXPECT_NEAR(map->duration, 30.0, 0.05);
        const double period = 60.0 / c.bpm;
        // Mirrors the stopping rule in clicks(): the last click starts no later than 29.9 s. At 90
        // BPM from 0.25 s that is floor(29.65 / 0.667) + 1 = 45 beats.
        const auto beats = static_cast<std::size_t>(std::floor((29.9 - c.first) / period)) + 1;
        ASSERT_EQ(map->beats.size(), beats);
        for (std::size_t k = 0; k < beats; ++k) {
            const auto& beat = map->beats[k];
            EXPECT_NEAR(beat.time, c.first + k * period, 0.010) << "beat " << k;
            // Adding 4 keeps the left side from going negative. With a pickup of 3, beat 0 gives
            // (0 - 3 + 4) % 4 = 1, the second beat of its bar, and beat 3 gives 0, the downbeat.
            const int inBar = (static_cast<int>(k) - c.pickup + 4) % 4;
            EXPECT_EQ(beat.beatInBar, inBar) << "beat " << k;
            // An unfinished bar counts as bar 0: with a pickup of 3, beats 0 to 2 are in bar 0 and
            // beat 3 opens bar 1. The inner % 4 makes the shift 0 when there is no pickup, so the
            // first full bar is then bar 0.
            EXPECT_EQ(beat.bar, (static_cast<int>(k) + (4 - c.pickup) % 4) / 4) << "beat " << k;
            // The accented clicks are the strongest.
            if (beat.downbeat())
                EXPECT_GT(beat.strength, 0.9f);
            else
                EXPECT_LT(beat.strength, 0.8f);
        }
        ASSERT_FALSE(map->sections.empty());
        EXPECT_EQ(map->sections.front().start, 0.0);
        EXPECT_EQ(map->sections.back().end, map->duration);
    }
}

// Silence and noise have no beat to follow: an empty map, said once in the log.
TEST(BeatAnalyser, SilenceAndNoiseGiveNoBeat) {
    Folder folder;
    engine::AudioClip silence;
    silence.samples.assign(20 * 48000 * 2, 0.0f);
    engine::AudioClip noise = silence;
    // The fixed seed repeats the same noise on every run with a given standard library.
    std::mt19937 random(7);
    std::normal_distribution<float> white(0.0f, 0.2f);
    for (float& v : noise.samples) v = white(random);
    for (const auto& [name, clip] : {std::pair{"silence.wav", &silence}, {"noise.wav", &noise}}) {
        SCOPED_TRACE(name);
        write(folder.path / name, *clip);
        // A fresh collector for each clip, so the noise has to log its own warning and can't pass
        // on the one from the silence.
        Warnings warnings;
        std::string error;
        const auto map = BeatAnalyser::analyseNow(folder.path / name, folder.data(), &error);
        ASSERT_TRUE(map) << error;
        EXPECT_FALSE(map->hasBeat());
        // Having no beat is a valid result, not a failure: the map exists and the error stays
        // empty.
        EXPECT_EQ(error, "");
        EXPECT_TRUE(warnings.any("has no beat to follow")) << name;
    }
}

// A second play reads the stored map; the same bytes under another name share it; a changed
// file, a corrupt stored map or one stored by another version is analysed again.
TEST(BeatAnalyser, StoredMapsAreReusedAndRebuiltWhenTheFileOrTheStoreChanges) {
    Folder folder;
    const fs::path file = folder.path / "track.wav";
    write(file, clicks(120, 12.0, 0.1, 0));
    // Starts as the opposite of what the first call must report, so the check fails if analyseNow
    // leaves it untouched.
    bool stored = true;
    const auto first = BeatAnalyser::analyseNow(file, folder.data(), nullptr, &stored);
    ASSERT_TRUE(first && first->hasBeat());
    EXPECT_FALSE(stored);
    const auto again = BeatAnalyser::analyseNow(file, folder.data(), nullptr, &stored);
    EXPECT_TRUE(stored);
    ASSERT_TRUE(again);
    // Comparing the JSON form covers everything the store writes, not just tempo and beat count.
    EXPECT_EQ(game::BeatMapStore::toJson(*again), game::BeatMapStore::toJson(*first));
    fs::copy_file(file, folder.path / "renamed.wav");
    BeatAnalyser::analyseNow(folder.path / "renamed.wav", folder.data(), nullptr, &stored);
    EXPECT_TRUE(stored);

    // The name stays and the bytes change, the reverse of the copy above, so a store keyed by name
    // would wrongly return the 120 BPM map.
    write(file, clicks(100, 12.0, 0.1, 0));
    const auto changed = BeatAnalyser::analyseNow(file, folder.data(), nullptr, &stored);
    EXPECT_FALSE(stored);
    ASSERT_TRUE(changed);
    EXPECT_NEAR(changed->bpm, 100.0, 1.0);

    const std::vector<fs::path> maps = [&] {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder.data() / "beatmaps"))
            if (e.path().extension() == ".json") out.push_back(e.path());
        return out;
    }();
    // One map for the 120 BPM bytes and one for the 100 BPM bytes; the renamed copy added none,
    // and the older map was not removed.
    ASSERT_EQ(maps.size(), 2u);
    auto wrongVersion = game::BeatMapStore::toJson(*changed);
    wrongVersion["version"] = game::BeatMapStore::kVersion + 1;
    auto outOfOrder = game::BeatMapStore::toJson(*changed);
    // Still well-formed JSON with all its fields, so only a check on the order of the beat times
    // can reject it.
    std::swap(outOfOrder["beats"][2], outOfOrder["beats"][3]);
    struct Case {
        const char* what;
        std::string text;
        bool warned;
    };
    // Damaged maps must be reported, while a map of another version is replaced without a warning.
    for (const Case& c : {Case{"not JSON", "{\"version\": 1, \"beats\": [", true},
                          Case{"beats out of order", outOfOrder.dump(), true},
                          Case{"another version", wrongVersion.dump(), false}}) {
        SCOPED_TRACE(c.what);
        // Every map is overwritten, as the test doesn't know which one belongs to the track. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // next read.
        for (const auto& m : maps) std::ofstream(m, std::ios::trunc) << c.text;
        Warnings warnings;
        const auto rebuilt = BeatAnalyser::analyseNow(file, folder.data(), nullptr, &stored);
        EXPECT_FALSE(stored);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(game::BeatMapStore::toJson(*rebuilt), game::BeatMapStore::toJson(*changed));
        EXPECT_EQ(warnings.any("beat map"), c.warned);
        // A second call proves that the rebuild also replaced the bad map on disk.
        BeatAnalyser::analyseNow(file, folder.data(), nullptr, &stored);
        EXPECT_TRUE(stored);
    }
}

// The worker gives what the blocking call gives, with its progress at 1 once ready; a newer
// request replaces an older one; a file that does not decode gives an error, not a hang.
TEST(BeatAnalyser, TheWorkerAnalysesTheNewestRequestAndReportsBrokenFiles) {
    Folder folder;
    write(folder.path / "slow.wav", clicks(90, 20.0, 0.2, 0));
    write(folder.path / "fast.wav", clicks(150, 20.0, 0.2, 0));
    std::ofstream(folder.path / "Broken.ogg") << "not a track";
    // Polls until the worker is done. The 60 s limit turns a stuck worker into a failed assertion
    // instead of a test that never ends.
    const auto waitFor = [](const BeatAnalyser& analyser) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!analyser.ready() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return analyser.ready();
    };
    // Declared after `folder`, so it is destroyed first and the directory outlives the worker that
    // uses it.
    BeatAnalyser analyser(folder.data());
    EXPECT_FALSE(analyser.ready());
    analyser.request(folder.path / "slow.wav");
    // Sent without waiting for the first request. The tempos, 90 and 150, tell which of the two
    // files the result came from.
    analyser.request(folder.path / "fast.wav");
    ASSERT_TRUE(waitFor(analyser));
    EXPECT_EQ(analyser.progress(), 1.0f);
    ASSERT_TRUE(analyser.result());
    EXPECT_NEAR(analyser.result()->bpm, 150.0, 1.0);
    EXPECT_FALSE(analyser.fromStore());

    // This relies on request() clearing ready(); otherwise waitFor would return at once with the
    // previous result, whose fromStore() was false.
    analyser.request(folder.path / "fast.wav");
    ASSERT_TRUE(waitFor(analyser));
    EXPECT_TRUE(analyser.fromStore());

    // The first file exists but can't be decoded, the second was never written. Both must finish
    // with no result and an error that names the file.
    for (const char* name : {"Broken.ogg", "missing.ogg"}) {
        Warnings warnings;
        analyser.request(folder.path / name);
        ASSERT_TRUE(waitFor(analyser));
        EXPECT_FALSE(analyser.result());
        EXPECT_NE(analyser.error().find(name), std::string::npos) << analyser.error();
        EXPECT_TRUE(warnings.any(name));
        std::string why;
        EXPECT_FALSE(BeatAnalyser::analyseNow(folder.path / name, folder.data(), &why));
        EXPECT_NE(why.find(name), std::string::npos);
    }
    // A file cut off mid-stream gives the map of what there is.
    write(folder.path / "whole.ogg", clicks(120, 20.0, 0.2, 0));
    {
        // The scope closes the input stream before the analysis starts.
        std::ifstream in(folder.path / "whole.ogg", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(folder.path / "cut.ogg", std::ios::binary)
            << bytes.substr(0, bytes.size() / 2);
    }
    std::string error;
    const auto cut = BeatAnalyser::analyseNow(folder.path / "cut.ogg", folder.data(), &error);
    ASSERT_TRUE(cut) << error;
    EXPECT_TRUE(cut->hasBeat());
    // The bounds are loose because half the bytes of a compressed stream need not hold exactly
    // half of the 20 s.
    EXPECT_GT(cut->duration, 2.0);
    EXPECT_LT(cut->duration, 18.0);
    // Going away mid-analysis neither hangs nor leaves anything half-written behind.
    {
        // The destructor runs straight after the request, so it has to cope with work that is
        // still waiting or under way.
        BeatAnalyser leaving(folder.data());
        leaving.request(folder.path / "slow.wav");
    }
}

// Sections from the loudness of bars: one loud bar is no drop, a quiet stretch is a break,
// a jump that holds is a drop; they always cover the track.
TEST(BeatMapBuilder, SectionsFollowTheLoudnessOfBars) {
    using Kind = BeatMap::SectionKind;
    // `bars` holds one loudness per bar, `kinds` the sections expected from them in order.
    struct Case {
        const char* what;
        std::vector<float> bars;
        std::vector<Kind> kinds;
    };
    const std::vector<Case> cases = {
        {"steady", {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f}, {Kind::Normal}},
        {"one loud bar", {0.6f, 0.6f, 0.6f, 1.0f, 0.6f, 0.6f, 0.6f, 0.6f}, {Kind::Normal}},
        {"a break",
         {0.7f, 0.7f, 0.7f, 0.2f, 0.2f, 0.2f, 0.7f, 0.7f, 0.7f},
         {Kind::Normal, Kind::Break, Kind::Drop}},
        {"a drop",
         {0.6f, 0.6f, 0.6f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f, 0.6f, 0.6f, 0.6f},
         {Kind::Normal, Kind::Drop, Kind::Normal}},
        // A drop is its first 16 bars, however long the loud part goes on.
        {"a long loud part",
         [] {
             // Four bars at 0.7 and then 24 at 1.0. The drop takes bars 4 to 19, and bars 20 to 27
             // are Normal again although they are just as loud.
             std::vector<float> bars(4, 0.7f);
             bars.resize(28, 1.0f);
             return bars;
         }(),
         {Kind::Normal, Kind::Drop, Kind::Normal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeatMap map;
        // Beats are 0.5 s apart, so bar b starts at 2b seconds. The four beats of a bar share its
        // loudness and the fourth value is the same throughout, so loudness alone can set the
        // boundaries.
        for (std::size_t b = 0; b < c.bars.size(); ++b)
            for (int i = 0; i < 4; ++i)
                map.beats.push_back({(b * 4 + i) * 0.5, static_cast<int>(b), i, 0.5f, c.bars[b]});
        map.duration = c.bars.size() * 2.0;
        const auto sections = game::BeatMapBuilder::sections(map);
        std::vector<Kind> kinds;
        for (const auto& s : sections) kinds.push_back(s.kind);
        EXPECT_EQ(kinds, c.kinds);
        ASSERT_FALSE(sections.empty());
        EXPECT_EQ(sections.front().start, 0.0);
        EXPECT_EQ(sections.back().end, map.duration);
        // Each section starts exactly where the last one ended, with no gap or overlap. Exact
        // comparison works because the times are multiples of 0.5.
        for (std::size_t i = 1; i < sections.size(); ++i)
            EXPECT_EQ(sections[i].start, sections[i - 1].end);
        if (c.kinds.size() == 3) {
            // The middle section starts where the loudness changes: the drops rise between bars 3
            // and 4 and start at 8 s, while the break is already quiet in bar 3 and starts at 6 s.
            EXPECT_EQ(sections[1].start, c.bars[3] < c.bars[4] ? 4 * 2.0 : 3 * 2.0);
            EXPECT_GT(sections[1].energy, 0.0f);
        }
    }
}
