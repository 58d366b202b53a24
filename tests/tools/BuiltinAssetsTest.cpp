// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the sound effects and tracks the build synthesizes into the asset folders.
#include <ebur128.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/BeatBandProbe.h"

namespace fs = std::filesystem;

namespace {

// Every effect name the game plays; the "Sounds" folder must answer each one.
const std::vector<std::string> kEffectNames = {
    "Button Click",
    "Error",
    "Store Open",
    "Pause",
    "Resume",
    "Ruvelta",
    "EventBegin",
    "WinSound",
    "Powerup Pickup",
    "Protection Activate",
    "Explosion",
    "GemCollect",
    "Combo",
    "StrongCombo",
    "SlowMotion-Start",
    "SlowMotion-Stop",
    "Heartbeat Short",
    "Lets Go",
    "Shoot",
    "Boost",
    "Destroy",
    "Car Beeb 1",
    "Car Beeb 2",
    "Car View",
    "Paper Flip",
    "Path Selected",
    "Tutorial Step Complete",
    "Engine Bed",
};

// Clips the game loops: they run from their end into their start, so their edges meet
// instead of fading.
const std::vector<std::string> kLoopNames = {"Engine Bed"};

constexpr int kRate = 48000;
// -1 dBFS: headroom for the mixer and for pitched playback.
const float kMaxPeak = std::pow(10.0f, -1.0f / 20.0f);

// RUVELTA_ASSETS wins when it is set and not empty; otherwise the folder is found next to the
// binary directory given at build time.
fs::path assetsDir() {
    if (const char* env = std::getenv("RUVELTA_ASSETS"); env && *env) return env;
    return fs::path(RUVELTA_BIN_DIR) / ".." / "assets";
}

// The sample of frame i, channel c sits at i * channels + c. bpm stays 0 and kicks stays empty
// when the tags are absent, and for WAV files.
struct Audio {
    int rate = 0;
    int channels = 0;
    float bpm = 0.0f;            // from the track's "BPM" tag
    std::string kicks;           // one bar of kicks in sixteenths, from its "KICKS" tag
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Builds a little-endian number by starting at the last byte: 80 BB 00 00 gives 0x0000BB80, or
// 48000. The cast to unsigned char keeps bytes from 0x80 up from spreading their sign bit over the
// result. The caller makes sure that the bytes lie within b.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Only what the generator writes: 16-bit PCM.
std::optional<Audio> readWav(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    Audio a;
    int format = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = le(b, at + 4, 4);
        // A chunk that claims more bytes than the file has means a cut-off file; without this the
        // reads below would run past the end.
        if (at + 8 + size > b.size()) return std::nullopt;
        if (b.compare(at, 4, "fmt ") == 0) {
            format = static_cast<int>(le(b, at + 8, 2));
            a.channels = static_cast<int>(le(b, at + 10, 2));
            a.rate = static_cast<int>(le(b, at + 12, 4));
            bits = static_cast<int>(le(b, at + 22, 2));
        } else if (b.compare(at, 4, "data") == 0) {
            // The format fields are still 0 if no fmt chunk came first, so data before fmt is
            // rejected as well.
            if (format != 1 || bits != 16 || a.channels < 1) return std::nullopt;
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                // The cast to 16 bits restores the sign: 0xFFFF becomes -1. Dividing by 32768 maps
                // -32768 to -1.0 and 32767 to just under 1.0.
                const auto v = static_cast<std::int16_t>(le(b, at + 8 + i, 2));
                a.samples.push_back(static_cast<float>(v) / 32768.0f);
            }
            return a;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 moves on
        // by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<Audio> readOgg(const fs::path& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
    Audio a;
    a.rate = static_cast<int>(ov_info(&vf, -1)->rate);
    a.channels = ov_info(&vf, -1)->channels;
    // A missing tag gives a null pointer, which leaves bpm at 0.
    if (const char* bpm = vorbis_comment_query(ov_comment(&vf, -1), "BPM", 0)) {
        a.bpm = std::strtof(bpm, nullptr);
    }
    // The text is copied into the string, since ov_clear frees the comments.
    if (const char* kicks = vorbis_comment_query(ov_comment(&vf, -1), "KICKS", 0)) a.kicks = kicks;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A negative count is a gap or damage in the stream; one is enough to reject the whole
        // file.
        if (n < 0) {
            ov_clear(&vf);
            return std::nullopt;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < a.channels; ++c) a.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&vf);
    return a;
}

float peakOf(const Audio& a) {
    float p = 0.0f;
    for (float v : a.samples) p = std::max(p, std::fabs(v));
    return p;
}

double meanOf(const Audio& a) {
    double sum = 0.0;
    for (float v : a.samples) sum += v;
    return a.samples.empty() ? 0.0 : sum / static_cast<double>(a.samples.size());
}

// RMS in dBFS of each consecutive window of `seconds`.
std::vector<double> windowLevels(const Audio& a, double seconds) {
    // A whole number of frames, so that windows start on channel 0: 0.1 s of 48000 Hz stereo is
    // 9600 samples. It must come to at least one frame or the loop would not advance. A remainder
    // shorter than a window is dropped.
    const auto window = static_cast<std::size_t>(seconds * a.rate) * a.channels;
    std::vector<double> out;
    for (std::size_t at = 0; at + window <= a.samples.size(); at += window) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(a.samples[i]) * a.samples[i];
        // The floor of 1e-12 makes pure silence -120 dB and keeps zero out of the logarithm.
        out.push_back(10.0 * std::log10(std::max(sum / static_cast<double>(window), 1e-12)));
    }
    return out;
}

// The lookup name of a clip: everything before the first "(v-"; the rest must be a volume.
struct ClipName {
    std::string name;
    std::optional<float> volume;
    bool volumeReads = true;
};
// "Boost(v-0.5)" gives the name Boost and the volume 0.5. Without a suffix the volume stays unset.
// A suffix that does not read as a number still sets a volume, so volumeReads has to be checked
// too.
ClipName parseClipName(const std::string& stem) {
    ClipName out{stem, std::nullopt, true};
    const auto cut = stem.find("(v-");
    if (cut == std::string::npos) return out;
    out.name = stem.substr(0, cut);
    std::string rest = stem.substr(cut + 3);
    std::erase(rest, ')');
    char* end = nullptr;
    const float v = std::strtof(rest.c_str(), &end);
    // strtof must have used up the whole text; the empty case needs its own test because there the
    // end pointer equals the text's end.
    out.volumeReads = !rest.empty() && end == rest.c_str() + rest.size();
    out.volume = v;
    return out;
}

// With an error code a missing folder gives an empty list instead of an exception; the tests that
// count files turn that into a failure. Sorting fixes the order, which directory iteration does
// not promise.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ext) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(BuiltinSounds, EveryEffectNameResolvesToExactlyOneClip) {
    const auto clips = filesIn(assetsDir() / "Sounds", ".wav");
    ASSERT_FALSE(clips.empty()) << "no clips in " << assetsDir() / "Sounds";
    std::map<std::string, int> found;
    for (const auto& clip : clips) {
        const ClipName parsed = parseClipName(clip.stem().string());
        SCOPED_TRACE(clip.filename().string());
        EXPECT_TRUE(parsed.volumeReads) << "volume suffix is not a decimal number";
        if (parsed.volume) {
            EXPECT_TRUE(*parsed.volume > 0.0f && *parsed.volume <= 1.0f);
        }
        // A clip the game never asks for is a typo, e.g. a space before the suffix.
        EXPECT_NE(std::find(kEffectNames.begin(), kEffectNames.end(), parsed.name),
                  kEffectNames.end())
            << "\"" << parsed.name << "\" is not an effect the game plays";
        ++found[parsed.name];
    }
    // operator[] yields 0 for a name without a clip, so missing and duplicate clips both differ
    // from 1.
    for (const auto& name : kEffectNames) EXPECT_EQ(found[name], 1) << "\"" << name << "\"";
}

TEST(BuiltinSounds, ClipsArePcmAtDeviceRateWithHeadroomAndQuietEdges) {
    for (const auto& path : filesIn(assetsDir() / "Sounds", ".wav")) {
        SCOPED_TRACE(path.filename().string());
        const auto a = readWav(path);
        ASSERT_TRUE(a.has_value()) << "not a 16-bit PCM WAV";
        EXPECT_EQ(a->rate, kRate);
        EXPECT_TRUE(a->channels == 1 || a->channels == 2);
        const double seconds = static_cast<double>(a->frames()) / a->rate;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 5.0);
        EXPECT_LT(peakOf(*a), kMaxPeak);
        EXPECT_GT(peakOf(*a), 0.25f) << "too quiet to hear over the music";
        EXPECT_LT(std::fabs(meanOf(*a)), 0.005) << "DC offset";
        // Faded edges: a hard start or end is a click. A loop starts quiet too, and its end
        // runs into its start like any two neighbouring samples.
        const bool loop = std::find(kLoopNames.begin(), kLoopNames.end(),
                                    parseClipName(path.stem().string()).name) != kLoopNames.end();
        for (int c = 0; c < a->channels; ++c) {
            const float first = a->samples[c];
            const float last = a->samples[a->samples.size() - a->channels + c];
            EXPECT_LT(std::fabs(first), 0.01f);
            if (!loop) {
                EXPECT_LT(std::fabs(last), 0.01f);
                continue;
            }
            float largestStep = 0.0f;
            for (std::size_t i = a->channels + c; i < a->samples.size(); i += a->channels)
                largestStep =
                    std::max(largestStep, std::fabs(a->samples[i] - a->samples[i - a->channels]));
            EXPECT_LE(std::fabs(first - last), largestStep) << "the seam jumps";
        }
    }
}

TEST(BuiltinMusic, TracksAreLongStereoVorbisWithoutClippingOrSilence) {
    const auto tracks = filesIn(assetsDir() / "Music", ".ogg");
    EXPECT_EQ(tracks.size(), 6u);
    for (const auto& path : tracks) {
        SCOPED_TRACE(path.filename().string());
        const auto a = readOgg(path);
        ASSERT_TRUE(a.has_value()) << "does not decode";
        EXPECT_EQ(a->rate, kRate);
        EXPECT_EQ(a->channels, 2);
        const double seconds = static_cast<double>(a->frames()) / a->rate;
        EXPECT_GE(seconds, 90.0);
        EXPECT_LE(seconds, 150.0);
        EXPECT_LT(peakOf(*a), kMaxPeak);
        EXPECT_LT(std::fabs(meanOf(*a)), 0.002) << "DC offset";

        // No dropout: never two seconds in a row under -45 dBFS.
        int quietRun = 0;
        int longestQuiet = 0;
        // Twenty windows of 0.1 s make the two seconds; one louder window sets the run back to 0.
        for (double db : windowLevels(*a, 0.1)) {
            quietRun = db < -45.0 ? quietRun + 1 : 0;
            longestQuiet = std::max(longestQuiet, quietRun);
        }
        EXPECT_LT(longestQuiet, 20) << "silent stretch of " << longestQuiet / 10.0 << " s";

        // Quieter passages and busy ones: the loudest 8 s stand well above the quietest.
        const auto levels = windowLevels(*a, 8.0);
        // At least five windows, so three or more remain once the first and last are left out; a
        // soft opening or ending would otherwise count as the quiet passage.
        ASSERT_GT(levels.size(), 4u);
        const auto [lo, hi] = std::minmax_element(levels.begin() + 1, levels.end() - 1);
        EXPECT_GT(*hi - *lo, 4.0);
        EXPECT_GT(*hi, -20.0) << "busy parts too quiet";
    }
}

// Sample frames of the kicks from bar `from` up to bar `to`, by the track's tempo and pattern.
std::vector<std::size_t> kickFrames(const Audio& a, int from, int to) {
    // A sixteenth lasts 15 / bpm seconds: at 120 bpm 0.125 s, or 6000 frames at 48000 Hz. Bars
    // count from 0 with the end bar left out, and each position is computed from the track's
    // start, so rounding does not build up. bpm must not be 0.
    const double step = 15.0 / a.bpm * a.rate;
    std::vector<std::size_t> out;
    for (int bar = from; bar < to; ++bar) {
        for (std::size_t st = 0; st < a.kicks.size(); ++st) {
            if (a.kicks[st] == 'x') out.push_back(static_cast<std::size_t>((bar * 16 + st) * step));
        }
    }
    return out;
}

std::vector<float> channel0(const Audio& a, std::size_t frames) {
    std::vector<float> mono;
    for (std::size_t i = 0; i < std::min(frames, a.frames()); ++i) {
        mono.push_back(a.samples[i * a.channels]);
    }
    return mono;
}

// The camera pulses when the beat band rises above 1.75: on the body of every track (bars
// 9 to 40) the band must rise anew on most kicks and fall back under it between them for a
// good part of each bar, or the camera is held wide and the beats blur. (A kick reads from
// under 1.75 to over 3 with where it falls in the spectrum's window, so some are missed.)
TEST(BuiltinMusic, TheBeatBandRisesOnTheKicksAndRestsBetweenThem) {
    for (const auto& path : filesIn(assetsDir() / "Music", ".ogg")) {
        SCOPED_TRACE(path.filename().string());
        const auto a = readOgg(path);
        ASSERT_TRUE(a.has_value());
        ASSERT_GE(a->bpm, 110.0f);
        ASSERT_LE(a->bpm, 175.0f);
        ASSERT_EQ(a->kicks.size(), 16u);
        const std::vector<std::size_t> kicks = kickFrames(*a, 8, 40);
        const std::size_t to = static_cast<std::size_t>(40 * 16 * 15.0 / a->bpm * a->rate);
        const audiotest::BeatFigures f = audiotest::beatFigures(channel0(*a, to));
        std::size_t above = 0;
        const std::size_t first = kicks.front() / audiotest::kFrameSamples;
        for (std::size_t k = first; k < f.band.size(); ++k) {
            above += f.band[k] > audiotest::kBeatThreshold ? 1 : 0;
        }
        const double share =
            static_cast<double>(above) / static_cast<double>(f.band.size() - first);
        const double caught = audiotest::hitsCaught(f, kicks);
        std::printf("%s: band above 1.75 on %.0f %% of frames, %.0f %% of kicks caught\n",
                    path.filename().c_str(), 100.0 * share, 100.0 * caught);
        EXPECT_LE(share, 0.6);
        EXPECT_GE(caught, 0.5);
    }
}

// Works in frames over all channels together, with the end frame left out; it must lie above the
// start and within the track.
double rmsDb(const Audio& a, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from * a.channels; i < to * a.channels; ++i) {
        sum += static_cast<double>(a.samples[i]) * a.samples[i];
    }
    return 10.0 * std::log10(std::max(sum / static_cast<double>((to - from) * a.channels), 1e-12));
}

double integratedLufs(const Audio& a) {
    ebur128_state* st = ebur128_init(static_cast<unsigned>(a.channels),
                                     static_cast<unsigned long>(a.rate), EBUR128_MODE_I);
    ebur128_add_frames_float(st, a.samples.data(), a.frames());
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(st, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

// Share of the energy below 60 Hz, what a phone speaker loses: channel 0 through a
// fourth-order Butterworth low-pass (two biquad stages).
double lowShare(const Audio& a) {
    double low = 0.0;
    double all = 0.0;
    struct Biquad {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    // The coefficients are divided by a0, which gives a gain of exactly 1 at zero frequency, so
    // the filtered energy is comparable with the unfiltered sum.
    auto lowPass = [&](double q) {
        const double w = 2.0 * std::numbers::pi * 60.0 / a.rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double c = (1.0 - std::cos(w)) / a0;
        return Biquad{c / 2.0, c, c / 2.0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0};
    };
    // These two Q values are the ones that make a pair of second-order stages a fourth-order
    // Butterworth filter. Each stage keeps its own history, so both must live through the whole
    // loop.
    Biquad first = lowPass(0.5412);
    Biquad second = lowPass(1.3066);
    for (std::size_t i = 0; i < a.frames(); ++i) {
        const double x = a.samples[i * a.channels];
        const double l = second(first(x));
        all += x * x;
        low += l * l;
    }
    return all > 0.0 ? low / all : 0.0;
}

// Every track as loud as the others (-14 LUFS), with its weight where small speakers
// play it.
TEST(BuiltinMusic, TracksAreLevelledAndBalancedForSmallSpeakers) {
    for (const auto& path : filesIn(assetsDir() / "Music", ".ogg")) {
        SCOPED_TRACE(path.filename().string());
        const auto a = readOgg(path);
        ASSERT_TRUE(a.has_value());
        EXPECT_NEAR(integratedLufs(*a), -14.0, 1.0);
        EXPECT_LE(lowShare(*a), 0.40);
    }
}

// Six characters of tempo, each starting with music (no long quiet intro), looping without
// a seam, and levelled alike.
TEST(BuiltinMusic, TracksStartFullLoopWithoutASeamAndVaryInTempo) {
    std::vector<float> tempos;
    for (const auto& path : filesIn(assetsDir() / "Music", ".ogg")) {
        SCOPED_TRACE(path.filename().string());
        const auto a = readOgg(path);
        ASSERT_TRUE(a.has_value());
        tempos.push_back(a->bpm);
        const auto bar = static_cast<std::size_t>(16 * 15.0 / a->bpm * a->rate);
        // The first 8 bars are held against the 32 that follow. At 120 bpm a bar is 2 s, so this
        // compares 16 s with 64 s.
        const double intro = rmsDb(*a, 0, 8 * bar);
        const double body = rmsDb(*a, 8 * bar, 40 * bar);
        EXPECT_GE(intro, body - 6.0) << "intro " << intro << " dB, body " << body << " dB";
        // Music right up to the end and from the very start: no fade, no gap.
        const std::size_t tenth = static_cast<std::size_t>(a->rate) / 10;
        const double end = rmsDb(*a, a->frames() - tenth, a->frames());
        const double start = rmsDb(*a, 0, tenth);
        EXPECT_GT(end, -30.0);
        EXPECT_GT(start, -30.0);
        // No step where the end joins the start.
        for (int c = 0; c < a->channels; ++c) {
            // Last frame against first, channel by channel, as that is the jump a looping player
            // makes; 0.25 is an eighth of the full range from -1 to 1.
            const float last = a->samples[a->samples.size() - a->channels + c];
            EXPECT_LT(std::fabs(a->samples[c] - last), 0.25f);
        }
    }
    ASSERT_EQ(tempos.size(), 6u);
    const auto [slowest, fastest] = std::minmax_element(tempos.begin(), tempos.end());
    EXPECT_GE(*fastest - *slowest, 40.0f);
    // Sorting puts equal tempos side by side, the only place adjacent_find looks. It comes after
    // the spread check because slowest and fastest point into this vector and would show other
    // values afterwards.
    std::sort(tempos.begin(), tempos.end());
    EXPECT_EQ(std::adjacent_find(tempos.begin(), tempos.end()), tempos.end()) << "two tempos alike";
}

}  // namespace
