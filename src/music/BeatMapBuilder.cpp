// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/BeatMapBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace game {

namespace {

using engine::TempoTracker;

// A break is quieter than this share of the track's usual bar; a drop rises by this much
// (0..1 of the loudest beat) over the two bars before it and holds this share of its start.
constexpr float kBreakShare = 0.6f;
constexpr float kDropJump = 0.15f;
constexpr float kDropHold = 0.85f;
// A drop is a moment, however long the loud part goes on.
constexpr std::size_t kMaxDropBars = 16;
// Shorter sections of a kind are no section of their own.
constexpr std::size_t kMinSectionBars = 2;

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

float medianOf3(float a, float b, float c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The beat period the tracker's beats keep, from each gap between them read as a whole
// number of beats of the tracker's own period; `share` is how many gaps agree.
std::optional<double> steadyPeriod(const std::vector<double>& beats, double guess, double& share) {
    std::vector<double> periods;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const double gap = beats[i] - beats[i - 1];
        const double n = std::round(gap / guess);
        if (n >= 1.0 && std::abs(gap / n - guess) < 0.1 * guess) periods.push_back(gap / n);
    }
    share = beats.size() > 1 ? static_cast<double>(periods.size()) / (beats.size() - 1) : 0.0;
    if (periods.empty()) return std::nullopt;
    return median(std::move(periods));
}

// The hop range [first, last] around `seconds`, clamped to the envelopes.
std::pair<std::size_t, std::size_t> hopsAround(const TempoTracker& tracker, double seconds,
                                               double before, double after) {
    const std::size_t n = tracker.onsets().size();
    const double first = std::max(0.0, std::ceil(tracker.hopOf(seconds - before)));
    const double last = std::floor(tracker.hopOf(seconds + after));
    if (n == 0 || last < first) return {1, 0};
    return {static_cast<std::size_t>(first),
            std::min(n - 1, static_cast<std::size_t>(std::max(0.0, last)))};
}

float peakNear(const std::vector<float>& values, std::pair<std::size_t, std::size_t> hops) {
    float best = 0.0f;
    for (std::size_t i = hops.first; i <= hops.second && i < values.size(); ++i)
        best = std::max(best, values[i]);
    return best;
}

// When the strongest onset within `window` of `seconds` began, to a fraction of a hop;
// nothing when no peak there stands above `floor`.
std::optional<double> onsetNear(const TempoTracker& tracker, double seconds, double window,
                                float floor) {
    const auto& on = tracker.onsets();
    const auto [first, last] = hopsAround(tracker, seconds, window, window);
    std::size_t best = 0;
    for (std::size_t i = std::max<std::size_t>(first, 1); i <= last && i + 1 < on.size(); ++i) {
        if (on[i] > floor && on[i] >= on[i - 1] && on[i] >= on[i + 1] &&
            (best == 0 || on[i] > on[best]))
            best = i;
    }
    if (best == 0) return std::nullopt;
    const double a = on[best - 1], b = on[best], c = on[best + 1];
    const double bend = a - 2.0 * b + c;
    const double shift = bend < 0.0 ? std::clamp(0.5 * (a - c) / bend, -0.5, 0.5) : 0.0;
    return tracker.onsetTime(static_cast<double>(best) + shift);
}

// Least-squares line through (index, time) pairs: the time it gives at `at`.
double fitAt(const std::vector<std::pair<double, double>>& points, double at) {
    double mx = 0, my = 0;
    for (const auto& [x, y] : points) mx += x, my += y;
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double sxy = 0, sxx = 0;
    for (const auto& [x, y] : points) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
    return sxx > 0.0 ? my + sxy / sxx * (at - mx) : my;
}

struct Bars {
    std::vector<double> starts;
    // Mean loudness, as a median over three bars: one loud or quiet bar alone changes nothing.
    std::vector<float> level;
};

Bars barLevels(const BeatMap& map) {
    Bars bars;
    std::vector<float> loud;
    std::vector<int> counts;
    int bar = -1;
    for (const auto& beat : map.beats) {
        if (beat.bar != bar) {
            bar = beat.bar;
            bars.starts.push_back(beat.time);
            loud.push_back(0.0f);
            counts.push_back(0);
        }
        loud.back() += beat.loudness;
        ++counts.back();
    }
    const std::size_t n = loud.size();
    for (std::size_t b = 0; b < n; ++b) loud[b] /= static_cast<float>(counts[b]);
    for (std::size_t b = 0; b < n; ++b)
        bars.level.push_back(
            medianOf3(loud[b > 0 ? b - 1 : b], loud[b], loud[b + 1 < n ? b + 1 : b]));
    return bars;
}

std::vector<BeatMap::SectionKind> barKinds(const std::vector<float>& level) {
    using Kind = BeatMap::SectionKind;
    const std::size_t bars = level.size();
    const auto usual = static_cast<float>(median(std::vector<double>(level.begin(), level.end())));
    std::vector<Kind> kinds(bars, Kind::Normal);
    for (std::size_t b = 0; b < bars; ++b) {
        if (level[b] < kBreakShare * usual) kinds[b] = Kind::Break;
    }
    for (std::size_t b = 2; b + 1 < bars; ++b) {
        // The jump lands on this bar, holds into the next and reaches at least the usual
        // level: the music coming back after a break is a drop.
        const float before = (level[b - 2] + level[b - 1]) / 2.0f;
        const float after = std::min(level[b], level[b + 1]);
        if (kinds[b - 1] == Kind::Drop || level[b] < usual || after - before < kDropJump) continue;
        for (std::size_t d = b;
             d < std::min(bars, b + kMaxDropBars) && level[d] >= kDropHold * level[b]; ++d)
            kinds[d] = Kind::Drop;
    }
    return kinds;
}

}  // namespace

BeatMap BeatMapBuilder::build(const TempoTracker& tracker, double duration, std::string* why) {
    BeatMap map;
    map.duration = duration;
    map.sections.push_back({0.0, duration, BeatMap::SectionKind::Normal, 0.0f});
    const auto noBeat = [&](const char* reason) {
        if (why) *why = reason;
        return map;
    };
    const auto& energy = tracker.energy();
    if (energy.empty() || *std::max_element(energy.begin(), energy.end()) < kSilentPower)
        return noBeat("it is silent");
    if (tracker.beats().size() < kMinBeats) return noBeat("too few beats were heard");
    double share = 0.0;
    const auto period = steadyPeriod(tracker.beats(), 60.0 / tracker.bpm(), share);
    if (!period || share < kMinRegularShare) return noBeat("its beats keep no steady tempo");
    if (60.0 / *period < kMinBpm || 60.0 / *period > kMaxBpm)
        return noBeat("its tempo lies outside what a run can follow");

    const auto [beat, score] = choosePeriod(tracker, *period);
    const double salience = score / meanOnset(tracker);
    if (salience < kMinSalience) return noBeat("no steady beat stands out of it");
    std::vector<double> times = snapped(tracker, grid(tracker, beat), beat);
    trimSilence(tracker, times, duration);
    if (times.size() < kMinBeats) return noBeat("too few beats were heard");
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < times.size(); ++k) points.emplace_back(k, times[k]);
    const double slope = fitAt(points, 1.0) - fitAt(points, 0.0);
    map.bpm = static_cast<float>(60.0 / slope);
    fillBeats(tracker, times, duration, map);
    map.sections = sections(map);
    return map;
}

double BeatMapBuilder::gridScore(const TempoTracker& tracker, const std::vector<float>& peaks,
                                 double period) {
    const double hop = tracker.hopSeconds();
    const double length = tracker.seconds();
    const auto at = [&](double t) {
        const auto i = static_cast<std::ptrdiff_t>(std::lround(tracker.hopOf(t)));
        return i >= 0 && i < static_cast<std::ptrdiff_t>(peaks.size()) ? peaks[i] : 0.0f;
    };
    // Window by window, each with the phase that suits it best: a tempo that drifts a little
    // over the track still scores as the tempo it is.
    const double window = std::min(kScoreWindow, length);
    double sum = 0.0;
    int windows = 0;
    for (double from = 0.0; from + window <= length; from += window) {
        double best = 0.0;
        for (double phase = 0.0; phase < period; phase += hop) {
            double onsets = 0.0;
            int n = 0;
            for (double t = from + phase; t < from + window; t += period, ++n) onsets += at(t);
            if (n > 0) best = std::max(best, onsets / n);
        }
        sum += best;
        ++windows;
    }
    return windows > 0 ? sum / windows : 0.0;
}

std::pair<double, double> BeatMapBuilder::bestNear(const TempoTracker& tracker,
                                                   const std::vector<float>& peaks, double period) {
    std::pair<double, double> best{period, 0.0};
    for (int step = -kTempoSteps; step <= kTempoSteps; ++step) {
        const double candidate = period * (1.0 + kTempoStep * step);
        const double score = gridScore(tracker, peaks, candidate);
        if (score > best.second) best = {candidate, score};
    }
    return best;
}

std::pair<double, double> BeatMapBuilder::choosePeriod(const TempoTracker& tracker, double period) {
    // Each hop's strongest onset within a hop either side: a grid point a little off still
    // finds its onset.
    const auto& on = tracker.onsets();
    std::vector<float> peaks(on.size());
    for (std::size_t i = 0; i < on.size(); ++i)
        peaks[i] =
            std::max({on[i], i > 0 ? on[i - 1] : 0.0f, i + 1 < on.size() ? on[i + 1] : 0.0f});
    // Trackers lock on to a dotted tempo at times (a half or a double one is as good a beat
    // to a run, and the accents of bars would draw the choice to it); the one whose beats
    // carry clearly more onset is the beat.
    auto best = bestNear(tracker, peaks, period);
    const double kept = best.second;
    for (double ratio : {2.0 / 3.0, 1.5}) {
        const double candidate = period * ratio;
        if (60.0 / candidate < kMinBpm || 60.0 / candidate > kMaxBpm) continue;
        const auto found = bestNear(tracker, peaks, candidate);
        if (found.second > kept * kSwitchMargin && found.second > best.second) best = found;
    }
    return best;
}

std::vector<double> BeatMapBuilder::grid(const TempoTracker& tracker, double period) {
    // The beats that fall on the strongest onsets while keeping close to the period: each
    // hop's best chain of beats ending there, a gap off the period costing the square of
    // its log ratio.
    const auto& on = tracker.onsets();
    const std::size_t n = on.size();
    if (n == 0) return {};
    double mean = 0.0, square = 0.0;
    for (float v : on) mean += v, square += static_cast<double>(v) * v;
    mean /= static_cast<double>(n);
    const double spread = std::sqrt(std::max(square / static_cast<double>(n) - mean * mean, 1e-12));
    const double hops = period / tracker.hopSeconds();
    const auto nearestGap = static_cast<std::ptrdiff_t>(hops / 2);
    const auto farthestGap = static_cast<std::ptrdiff_t>(2 * hops);
    std::vector<double> cost(static_cast<std::size_t>(farthestGap) + 1);
    for (std::size_t d = 1; d < cost.size(); ++d) {
        const double off = std::log(static_cast<double>(d) / hops);
        cost[d] = kTightness * off * off;
    }
    std::vector<double> chain(n);
    std::vector<std::ptrdiff_t> before(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        double best = 0.0;
        const auto at = static_cast<std::ptrdiff_t>(i);
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, at - farthestGap); j <= at - nearestGap;
             ++j) {
            const double score = chain[j] - cost[at - j];
            if (before[i] < 0 || score > best) best = score, before[i] = j;
        }
        chain[i] = on[i] / spread + std::max(best, 0.0);
        if (best <= 0.0) before[i] = -1;
    }
    // The chain ends on the best hop within a period of the end.
    std::size_t last = n - 1;
    for (std::size_t i = n > hops ? n - static_cast<std::size_t>(hops) : 0; i < n; ++i)
        if (chain[i] > chain[last]) last = i;
    std::vector<double> out;
    for (auto i = static_cast<std::ptrdiff_t>(last); i >= 0; i = before[i])
        out.push_back(tracker.onsetTime(static_cast<double>(i)));
    std::reverse(out.begin(), out.end());
    return out;
}

double BeatMapBuilder::meanOnset(const TempoTracker& tracker) {
    const auto& on = tracker.onsets();
    if (on.empty()) return 1e-12;
    return std::max(1e-12,
                    std::accumulate(on.begin(), on.end(), 0.0) / static_cast<double>(on.size()));
}

std::vector<double> BeatMapBuilder::snapped(const TempoTracker& tracker,
                                            const std::vector<double>& grid, double period) {
    // An onset counts when it stands above the track's mean flux.
    const auto floor = static_cast<float>(meanOnset(tracker));
    const double window = std::min(kSnapSeconds, 0.2 * period);
    std::vector<std::optional<double>> heard(grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k)
        heard[k] = onsetNear(tracker, grid[k], window, floor);
    // Each beat sits where the onsets of its neighbours put it: steady against a missed or
    // early onset, yet following a tempo that drifts.
    std::vector<double> out;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        std::vector<std::pair<double, double>> points;
        const std::size_t from = k >= kFitBeats ? k - kFitBeats : 0;
        for (std::size_t j = from; j < grid.size() && j <= k + kFitBeats; ++j)
            if (heard[j]) points.emplace_back(static_cast<double>(j), *heard[j]);
        double t = grid[k];
        if (points.size() >= 3)
            t = fitAt(points, static_cast<double>(k));
        else if (heard[k])
            t = *heard[k];
        t = std::max(t, 0.0);
        if (t < tracker.seconds() && (out.empty() || t > out.back() + 0.5 * period))
            out.push_back(t);
    }
    return out;
}

void BeatMapBuilder::trimSilence(const TempoTracker& tracker, std::vector<double>& times,
                                 double duration) {
    std::size_t last = times.size();
    while (last > 1 && beatPower(tracker, times, last - 1, duration) < kSilentPower) --last;
    std::size_t first = 0;
    while (first + 1 < last && beatPower(tracker, times, first, duration) < kSilentPower) ++first;
    times.erase(times.begin() + static_cast<std::ptrdiff_t>(last), times.end());
    times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(first));
}

std::vector<float> BeatMapBuilder::harmonicChange(const TempoTracker& tracker,
                                                  const std::vector<double>& times) {
    // Each beat's mean band spectrum, in log, against the one before it.
    const auto& bands = tracker.bands();
    const std::size_t hops = bands.size() / TempoTracker::kBands;
    std::vector<float> change(times.size(), 0.0f);
    std::vector<double> last(TempoTracker::kBands, 0.0), mean(TempoTracker::kBands);
    for (std::size_t k = 0; k + 1 < times.size(); ++k) {
        const auto first = std::min(hops, static_cast<std::size_t>(tracker.hopOf(times[k]) + 0.5));
        const auto end = std::min(hops, static_cast<std::size_t>(tracker.hopOf(times[k + 1])));
        std::fill(mean.begin(), mean.end(), 0.0);
        for (std::size_t i = first; i < end; ++i)
            for (int b = 0; b < TempoTracker::kBands; ++b)
                mean[b] += bands[i * TempoTracker::kBands + b];
        double distance = 0.0;
        for (int b = 0; b < TempoTracker::kBands; ++b) {
            mean[b] = std::log1p(mean[b] / std::max<double>(1.0, static_cast<double>(end - first)));
            distance += std::abs(mean[b] - last[b]);
        }
        if (k > 0) change[k] = static_cast<float>(distance);
        last = mean;
    }
    return change;
}

int BeatMapBuilder::downbeatPhase(const TempoTracker& tracker, const std::vector<double>& times) {
    const auto& on = tracker.onsets();
    const auto& low = tracker.lowEnergy();
    const float onMax = std::max(*std::max_element(on.begin(), on.end()), 1e-9f);
    const float lowMax = std::max(*std::max_element(low.begin(), low.end()), 1e-9f);
    const std::vector<float> change = harmonicChange(tracker, times);
    const float changeMax = std::max(*std::max_element(change.begin(), change.end()), 1e-9f);
    const double hop = tracker.hopSeconds();
    // A bar's first beat carries the most attack, bass and change of chord over the track.
    double accents[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < times.size(); ++k) {
        const float attack = peakNear(on, hopsAround(tracker, times[k], 2 * hop, 2 * hop));
        const float bass = peakNear(low, hopsAround(tracker, times[k], 0.0, 6 * hop));
        accents[k % 4] += attack / onMax + bass / lowMax + kChangeWeight * change[k] / changeMax;
    }
    return static_cast<int>(std::max_element(accents, accents + 4) - accents);
}

double BeatMapBuilder::beatPower(const TempoTracker& tracker, const std::vector<double>& times,
                                 std::size_t k, double duration) {
    const auto& energy = tracker.energy();
    const double hop = tracker.hopSeconds();
    const double end =
        k + 1 < times.size() ? times[k + 1] : std::min(duration, 2 * times[k] - times[k - 1]);
    const auto first = static_cast<std::size_t>(times[k] / hop);
    const auto last =
        std::min(energy.size(), std::max(first + 1, static_cast<std::size_t>(end / hop)));
    double power = 0.0;
    for (std::size_t i = first; i < last; ++i) power += energy[i];
    return last > first ? power / static_cast<double>(last - first) : 0.0;
}

void BeatMapBuilder::fillBeats(const TempoTracker& tracker, const std::vector<double>& times,
                               double duration, BeatMap& map) {
    const auto& on = tracker.onsets();
    const double hop = tracker.hopSeconds();
    const int shift = (4 - downbeatPhase(tracker, times)) % 4;
    float strongest = 0.0f, loudest = 0.0f;
    for (std::size_t k = 0; k < times.size(); ++k) {
        BeatMap::Beat beat;
        beat.time = times[k];
        beat.bar = static_cast<int>((k + shift) / 4);
        beat.beatInBar = static_cast<int>((k + shift) % 4);
        beat.strength = peakNear(on, hopsAround(tracker, times[k], 2 * hop, 2 * hop));
        beat.loudness = static_cast<float>(std::sqrt(beatPower(tracker, times, k, duration)));
        strongest = std::max(strongest, beat.strength);
        loudest = std::max(loudest, beat.loudness);
        map.beats.push_back(beat);
    }
    for (auto& beat : map.beats) {
        beat.strength = strongest > 0.0f ? beat.strength / strongest : 0.0f;
        beat.loudness = loudest > 0.0f ? beat.loudness / loudest : 0.0f;
    }
}

std::vector<BeatMap::Section> BeatMapBuilder::sections(const BeatMap& map) {
    using Kind = BeatMap::SectionKind;
    const Bars bars = barLevels(map);
    const std::vector<Kind> kinds = barKinds(bars.level);
    const std::size_t count = kinds.size();
    // Runs of bars become sections; a drop or break too short to feel is normal road.
    std::vector<BeatMap::Section> out;
    for (std::size_t b = 0; b < count;) {
        std::size_t end = b;
        while (end < count && kinds[end] == kinds[b]) ++end;
        const Kind kind = end - b >= kMinSectionBars ? kinds[b] : Kind::Normal;
        const double until = end < count ? bars.starts[end] : map.duration;
        if (!out.empty() && out.back().kind == kind) {
            out.back().end = until;
        } else {
            out.push_back({out.empty() ? 0.0 : bars.starts[b], until, kind, 0.0f});
        }
        b = end;
    }
    if (out.empty()) out.push_back({0.0, map.duration, Kind::Normal, 0.0f});
    out.back().end = map.duration;
    for (auto& section : out) {
        float sum = 0.0f;
        int n = 0;
        for (const auto& beat : map.beats) {
            if (beat.time >= section.start && beat.time < section.end) sum += beat.loudness, ++n;
        }
        section.energy = n > 0 ? sum / static_cast<float>(n) : 0.0f;
    }
    return out;
}

}  // namespace game
