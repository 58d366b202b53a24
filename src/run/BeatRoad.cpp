// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/BeatRoad.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Random.h"

namespace game {

namespace {

using Section = BeatMap::Section;
using SectionKind = BeatMap::SectionKind;

// Turns a song's beat map into a drive: a speed curve over time and a time-sorted list of waves.
// Speed is planned first, because wave planning asks for the speed at a beat before it allows a
// jumping car; waves are planned only when the map has a beat. Beats are filtered by loudness and
// breaks, thinned by spacing, and then given a kind by seeded random draws. The speed and distance
// queries read the finished knots without changing them. Separate helpers derive a speed range
// from the game's levels for a difficulty.
constexpr int kWaveKinds = 40;
// Sections whose energies lie closer than this are one energy.
constexpr float kFlatEnergy = 0.05f;
// A salt that keeps a Beat Run's plan apart from every other stream of the same seed.
constexpr std::uint64_t kPlanSalt = 0x6265617472756eULL;

// Whole steps only: a score of 59 at a rate of 20 gives 2. A rate of zero or less gives no steps
// and avoids the division.
int steps(int score, int rate) {
    return rate > 0 ? score / rate : 0;
}

// A section owns its start but not its end, so a time on a boundary belongs to the later one. A
// time that no section covers falls back to the last section; null comes back only for a map
// without sections.
const Section* sectionAt(const BeatMap& map, double t) {
    for (const Section& s : map.sections)
        if (t >= s.start && t < s.end) return &s;
    return map.sections.empty() ? nullptr : &map.sections.back();
}

bool inBreak(const BeatMap& map, double t) {
    const Section* s = sectionAt(map, t);
    return s && s->kind == SectionKind::Break;
}

// Mean loudness of each bar's beats, by bar number.
std::vector<float> barLoudness(const BeatMap& map) {
    int bars = 0;
    for (const BeatMap::Beat& b : map.beats) bars = std::max(bars, b.bar + 1);
    std::vector<float> sum(static_cast<std::size_t>(bars), 0.0f);
    std::vector<int> count(sum.size(), 0);
    for (const BeatMap::Beat& b : map.beats) {
        // A negative bar number would become a huge index after the cast.
        if (b.bar < 0) continue;
        sum[static_cast<std::size_t>(b.bar)] += b.loudness;
        ++count[static_cast<std::size_t>(b.bar)];
    }
    // Bars without beats keep a loudness of 0.
    for (std::size_t i = 0; i < sum.size(); ++i)
        if (count[i] > 0) sum[i] /= static_cast<float>(count[i]);
    return sum;
}

// The downbeat flag travels with the time because the spacing pass gives downbeats priority.
struct Candidate {
    double time;
    bool downbeat;
};

// The beats that may carry traffic: every bar's downbeat, and as the bar gets louder every
// other beat, then every beat; none in a break or outside [start, duration].
std::vector<Candidate> candidates(const BeatMap& map, const BeatRoad::Rules& rules) {
    const std::vector<float> loudness = barLoudness(map);
    // At least 1, so the stride below can't be zero in the modulo.
    const int perBar = std::max(map.beatsPerBar, 1);
    std::vector<Candidate> out;
    for (const BeatMap::Beat& b : map.beats) {
        if (b.time < rules.start || b.time > map.duration || inBreak(map, b.time)) continue;
        const float l = b.bar >= 0 && static_cast<std::size_t>(b.bar) < loudness.size()
                            ? loudness[static_cast<std::size_t>(b.bar)]
                            : 0.0f;
        // With four beats to a bar, a quiet bar has stride 4 and keeps beat 0, a middling one has
        // stride 2 and keeps beats 0 and 2, and a loud one keeps all four. With three beats the
        // middle stride is 3 / 2 = 1, which already keeps every beat.
        const int stride =
            l < rules.quietBar ? perBar : (l >= rules.loudBar ? 1 : std::max(perBar / 2, 1));
        if (b.beatInBar % stride == 0) out.push_back({b.time, b.downbeat()});
    }
    return out;
}

// The candidates kept under the spacing rule; a beat within a bar never pushes out the
// downbeat after it.
std::vector<double> spaced(const std::vector<Candidate>& all, double spacing) {
    std::vector<double> kept;
    // Minus infinity lets the first candidate pass the spacing test whatever its time.
    double last = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double t = all[i].time;
        if (t - last < spacing) continue;
        if (!all[i].downbeat) {
            // Looks ahead to the nearest later downbeat. With beats 0.5 s apart, downbeats at 0
            // and 2 and a spacing of 1.2, the beat at 1.5 is far enough from 0 but too near 2, so
            // it is dropped and the downbeat at 2 stays.
            auto next = std::find_if(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end(),
                                     [](const Candidate& c) { return c.downbeat; });
            if (next != all.end() && next->time - t < spacing) continue;
        }
        kept.push_back(t);
        last = t;
    }
    return kept;
}

bool isJumper(const BeatRoad::Rules& rules, int index) {
    return std::find(rules.jumpers.begin(), rules.jumpers.end(), index) != rules.jumpers.end();
}

}  // namespace

// Worded as exclusions, so a newly added kind counts as traffic until it is listed here.
bool BeatRoad::Wave::traffic() const {
    return kind != Kind::GemRow && kind != Kind::Booster;
}

BeatRoad::BeatRoad(const BeatMap& map, const Rules& rules, std::uint64_t seed) {
    planSpeed(map, rules);
    if (map.hasBeat()) planWaves(map, rules, seed);
}

void BeatRoad::planSpeed(const BeatMap& map, const Rules& rules) {
    // Measured against the track's own quietest and loudest sections, so that every song
    // drives the whole range; a song of one energy drives the middle of it.
    float least = 1.0f, most = 0.0f;
    for (const Section& s : map.sections) {
        // A single infinite or NaN energy would spoil the range for all sections; such a section
        // drives at the middle speed instead.
        if (!std::isfinite(s.energy)) continue;
        least = std::min(least, s.energy);
        most = std::max(most, s.energy);
    }
    // With energies from 0.2 to 0.8 and speeds from 10 to 20, an energy of 0.5 gives 15. If no
    // section had a finite energy, the spread is still 0 - 1 = -1, which also counts as flat.
    const auto speedOf = [&](float energy) {
        const float e = most - least < kFlatEnergy || !std::isfinite(energy)
                            ? 0.5f
                            : std::clamp((energy - least) / (most - least), 0.0f, 1.0f);
        return rules.speed.low + (rules.speed.high - rules.speed.low) * e;
    };
    knots_.clear();
    if (map.sections.empty()) {
        knots_.push_back({0.0, speedOf(0.5f), 0.0});
        return;
    }
    knots_.push_back({0.0, speedOf(map.sections.front().energy), 0.0});
    for (std::size_t i = 1; i < map.sections.size(); ++i) {
        const Section& s = map.sections[i];
        // Never earlier than the last knot, so overlapping sections can't make knot times run
        // backwards; both lookups depend on that order.
        const double from = std::max(s.start, knots_.back().time);
        // The ramp takes at most half of what is left of the section: with a ramp rule of 2 s, a 3
        // s section ramps for 1.5 s. If nothing is left it is 0, and the speed steps at a single
        // time.
        const double ramp = std::clamp((s.end - from) * 0.5, 0.0, rules.ramp);
        // This knot repeats the previous speed, which holds it flat up to the section; the next
        // knot ends the ramp.
        knots_.push_back({from, knots_.back().speed, 0.0});
        knots_.push_back({from + ramp, speedOf(s.energy), 0.0});
    }
    // Runs once all times and speeds are set, each distance building on the one before. Speed is
    // linear between knots, so the mean of the two ends is exact: 10 to 20 over 2 s covers 30.
    for (std::size_t i = 1; i < knots_.size(); ++i) {
        const Knot& a = knots_[i - 1];
        knots_[i].distance =
            a.distance + (a.speed + knots_[i].speed) * 0.5 * (knots_[i].time - a.time);
    }
}

float BeatRoad::speedAt(double t) const {
    if (knots_.empty()) return 0.0f;
    if (t <= knots_.front().time) return knots_.front().speed;
    for (std::size_t i = 1; i < knots_.size(); ++i) {
        const Knot& a = knots_[i - 1];
        const Knot& b = knots_[i];
        // The strict comparison passes over knots that share a time, so the division below never
        // has a zero divisor.
        if (t < b.time) {
            const double f = (t - a.time) / (b.time - a.time);
            return static_cast<float>(a.speed + (b.speed - a.speed) * f);
        }
    }
    return knots_.back().speed;
}

double BeatRoad::distanceAt(double t) const {
    if (knots_.empty()) return 0.0;
    const Knot& first = knots_.front();
    // Times before the first knot give negative distances, as if the first speed had held all
    // along.
    if (t <= first.time) return first.speed * (t - first.time);
    for (std::size_t i = 1; i < knots_.size(); ++i) {
        const Knot& a = knots_[i - 1];
        // Averages the speed at the knot and at `t`: one second into a ramp from 10 to 20 over 2
        // s, that is (10 + 15) / 2 = 12.5.
        if (t < knots_[i].time) return a.distance + (a.speed + speedAt(t)) * 0.5 * (t - a.time);
    }
    const Knot& last = knots_.back();
    return last.distance + last.speed * (t - last.time);
}

void BeatRoad::planWaves(const BeatMap& map, const Rules& rules, std::uint64_t seed) {
    // Waves share this one stream, so an added, removed or reordered draw changes the waves after
    // it too.
    engine::Random draw(seed ^ kPlanSalt);
    const std::vector<double> traffic = spaced(candidates(map, rules), rules.spacing);
    std::vector<double> drops;
    for (const Section& s : map.sections)
        if (s.kind == SectionKind::Drop) drops.push_back(s.start);
    std::size_t nextDrop = 0;

    for (const double t : traffic) {
        Wave w{t, Kind::Obstacles, -1};
        // A drop opens on the first wave of its section with a lift.
        while (nextDrop < drops.size() && drops[nextDrop] <= t) {
            // A drop that ended before any wave came is passed over here without a lift, because
            // the section found at `t` is then a different one.
            const Section* s = sectionAt(map, t);
            // The draw comes before the test for jumpers, so it is used up either way. Without
            // jumpers the lift is a booster.
            if (s && s->kind == SectionKind::Drop && s->start == drops[nextDrop])
                w.kind =
                    draw.range(0, 1) == 0 || rules.jumpers.empty() ? Kind::Booster : Kind::JumpPad;
            ++nextDrop;
        }
        if (w.kind == Kind::Obstacles) {
            // The score a run would have by this time: at 0.5 s a point, 60 s gives 120.
            const int score = static_cast<int>(t / rules.pointInterval);
            // Of the 40 values, 0 is a power-up, 1 to 9 are lane traffic, and special cars start
            // with 10 to 19 and gain one value per chance step. At a score of 100 and a chance
            // rate of 20 they hold 10 to 24; the rest stay obstacles.
            const int r = draw.range(0, kWaveKinds - 1);
            if (r == 0) {
                w.kind = Kind::Powerup;
            } else if (r < 10) {
                w.kind = Kind::LaneTraffic;
            } else if (r < 20 + steps(score, rules.chanceRate) && rules.specialKinds > 0) {
                // Kinds unlock one per step up to the number there are. Kind 0 can appear before
                // the first step, and no draw is spent while it is the only choice.
                const int k = std::min(steps(score, rules.unlockRate), rules.specialKinds);
                const int index = k <= 1 ? 0 : draw.range(0, k - 1);
                // A jumper met above its top speed becomes plain obstacles; no other kind is drawn
                // in its place.
                if (isJumper(rules, index) && speedAt(t) > rules.jumpTopSpeed) {
                    w.kind = Kind::Obstacles;
                } else {
                    w.kind = Kind::SpecialCar;
                    w.special = index;
                }
            }
        }
        // The list can't be empty here, since a jump pad is chosen only when there are jumpers.
        if (w.kind == Kind::JumpPad) w.special = rules.jumpers.front();
        waves_.push_back(w);
    }

    // Gems on the off-beat half-way between two waves, and on every downbeat of a break.
    std::vector<Wave> gems;
    for (std::size_t i = 1; i < traffic.size(); ++i) {
        const double mid = (traffic[i - 1] + traffic[i]) * 0.5;
        // Midpoints inside a break are left out, as the break's downbeats get their own rows
        // below.
        if (!inBreak(map, mid)) gems.push_back({mid, Kind::GemRow, -1});
    }
    for (const BeatMap::Beat& b : map.beats)
        if (b.downbeat() && b.time >= rules.start && b.time <= map.duration && inBreak(map, b.time))
            gems.push_back({b.time, Kind::GemRow, -1});
    waves_.insert(waves_.end(), gems.begin(), gems.end());
    // Traffic was added before the gems, so the stable sort puts traffic first where times are
    // equal.
    std::stable_sort(waves_.begin(), waves_.end(),
                     [](const Wave& a, const Wave& b) { return a.time < b.time; });
}

// Splits level numbers, counted from 1, into thirds by the enumerator's value: 10 levels give 1 to
// 3, 4 to 6 and 7 to 10 for values 0, 1 and 2. The clamps give a single level to every third; with
// no levels the band is 1 to 0, which matches nothing.
std::pair<int, int> BeatRoad::levelBand(Difficulty d, int levelCount) {
    const int third = static_cast<int>(d);
    const int first = levelCount * third / 3 + 1;
    const int last = levelCount * (third + 1) / 3;
    return {std::min(first, std::max(levelCount, 1)), std::max(last, std::min(first, levelCount))};
}

// The low end is the slowest starting speed in the band; the high end is the mean of the speeds
// its levels reach.
BeatRoad::SpeedRange BeatRoad::speedRange(Difficulty d,
                                          const std::vector<LevelManager::Level>& levels,
                                          int maxSpeed, double pointInterval) {
    const auto [first, last] = levelBand(d, static_cast<int>(levels.size()));
    SpeedRange range{std::numeric_limits<float>::max(), 0.0f};
    double top = 0.0;
    int count = 0;
    for (const LevelManager::Level& level : levels) {
        if (level.id < first || level.id > last) continue;
        range.low = std::min(range.low, static_cast<float>(level.enemyInitialVelocity));
        // One speed step a second of the run that reaches the winning score.
        const double seconds = std::floor(level.winningScore * pointInterval);
        // A level starting at 10 and gaining 0.1 a second for 50 s counts as 15. The cap applies
        // to each level before the mean is taken.
        top += std::min<double>(level.enemyInitialVelocity + level.enemyVelocityIncrement * seconds,
                                maxSpeed);
        ++count;
    }
    // Must come before the division by `count`, and keeps the huge starting value of `low` from
    // getting out.
    if (count == 0) return {};
    // The cap can pull the mean below the slowest start, so the high end is held at or above the
    // low one.
    range.high = std::max(range.low, static_cast<float>(top / count));
    return range;
}

// Compares with the text from name(), so a displayed name parses back in any letter case.
// Surrounding spaces are not trimmed.
std::optional<BeatRoad::Difficulty> BeatRoad::parseDifficulty(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        std::string n = name(d);
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == n) return d;
    }
    return std::nullopt;
}

const char* BeatRoad::name(Difficulty d) {
    switch (d) {
        case Difficulty::Easy:
            return "Easy";
        case Difficulty::Normal:
            return "Normal";
        case Difficulty::Hard:
            return "Hard";
    }
    // Reached only by a value that is none of the listed enumerators.
    return "Normal";
}

const char* BeatRoad::name(Kind k) {
    switch (k) {
        case Kind::LaneTraffic:
            return "lane traffic";
        case Kind::Obstacles:
            return "obstacles";
        case Kind::SpecialCar:
            return "special car";
        case Kind::Powerup:
            return "power-up";
        case Kind::GemRow:
            return "gem row";
        case Kind::Booster:
            return "booster";
        case Kind::JumpPad:
            return "jump pad";
    }
    return "";
}

}  // namespace game
