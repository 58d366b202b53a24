// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "run/BeatRoad.h"

namespace {

using game::BeatMap;
using game::BeatRoad;
using Kind = BeatRoad::Kind;
using SectionKind = BeatMap::SectionKind;

// A 4/4 map at `bpm` whose bar n has loudness `bars[n]`; one Normal section unless given.
BeatMap steadyMap(float bpm, const std::vector<float>& bars,
                  std::vector<BeatMap::Section> sections = {}) {
    BeatMap map;
    map.bpm = bpm;
    const double beat = 60.0 / bpm;
    for (std::size_t bar = 0; bar < bars.size(); ++bar)
        for (int i = 0; i < 4; ++i)
            map.beats.push_back({(static_cast<double>(bar) * 4 + i) * beat, static_cast<int>(bar),
                                 i, 0.5f, bars[bar]});
    map.duration = static_cast<double>(bars.size()) * 4 * beat;
    if (sections.empty()) sections.push_back({0.0, map.duration, SectionKind::Normal, 0.5f});
    map.sections = std::move(sections);
    return map;
}

BeatRoad::Rules rules() {
    BeatRoad::Rules r;
    r.speed = {3000.0f, 6000.0f};
    r.specialKinds = 16;
    r.jumpers = {0, 13};
    r.chanceRate = 40;
    r.unlockRate = 50;
    return r;
}

std::vector<double> trafficTimes(const BeatRoad& road) {
    std::vector<double> times;
    for (const BeatRoad::Wave& w : road.waves())
        if (w.traffic() || w.kind == Kind::Booster) times.push_back(w.time);
    return times;
}

int count(const BeatRoad& road, Kind kind) {
    int n = 0;
    for (const BeatRoad::Wave& w : road.waves()) n += w.kind == kind;
    return n;
}

}  // namespace

// How many beats of a bar carry traffic follows its loudness: a quiet bar one (its
// downbeat), a middling one every other beat, a loud one every beat; off-beats between two
// waves carry the gem rows.
TEST(BeatRoad, WavesPerBarFollowTheBarsLoudness) {
    struct Case {
        const char* name;
        float loudness;
        int perBar;
    };
    const Case cases[] = {{"quiet bar", 0.2f, 1}, {"middling bar", 0.5f, 2}, {"loud bar", 0.9f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BeatMap map = steadyMap(90.0f, std::vector<float>(8, c.loudness));
        const BeatRoad road(map, rules(), 1);
        const std::vector<double> traffic = trafficTimes(road);
        ASSERT_EQ(traffic.size(), static_cast<std::size_t>(8 * c.perBar));
        const double beat = 60.0 / 90.0;
        for (std::size_t i = 0; i < traffic.size(); ++i)
            EXPECT_NEAR(traffic[i], static_cast<double>(i) * 4.0 / c.perBar * beat, 1e-9);
        // A gem row half-way between every two waves.
        EXPECT_EQ(count(road, Kind::GemRow), static_cast<int>(traffic.size()) - 1);
        for (std::size_t i = 0; i + 1 < road.waves().size(); ++i)
            EXPECT_NE(road.waves()[i].kind == Kind::GemRow,
                      road.waves()[i + 1].kind == Kind::GemRow);
    }
}

// At a fast tempo a loud bar cannot have every beat: waves keep the fair road's spacing,
// and the downbeats keep theirs.
TEST(BeatRoad, WavesNeverComeCloserThanTheSpacing) {
    for (float bpm : {128.0f, 174.0f, 240.0f}) {
        SCOPED_TRACE(bpm);
        const BeatMap map = steadyMap(bpm, std::vector<float>(16, 0.95f));
        const BeatRoad road(map, rules(), 3);
        const std::vector<double> traffic = trafficTimes(road);
        ASSERT_GE(traffic.size(), 16u);
        for (std::size_t i = 1; i < traffic.size(); ++i)
            EXPECT_GE(traffic[i] - traffic[i - 1], rules().spacing - 1e-9);
        for (const BeatMap::Beat& b : map.beats) {
            if (b.downbeat()) {
                EXPECT_NE(std::find(traffic.begin(), traffic.end(), b.time), traffic.end());
            }
        }
    }
}

// A drop opens with a booster or a jump pad on its first wave; a break has no traffic, only
// a gem row on each of its downbeats; the speed follows the sections' energy.
TEST(BeatRoad, DropsLiftAndBreaksGoQuiet) {
    const double bar = 4 * 60.0 / 120.0;
    const std::vector<BeatMap::Section> sections = {
        {0.0, 4 * bar, SectionKind::Normal, 0.5f},
        {4 * bar, 8 * bar, SectionKind::Break, 0.1f},
        {8 * bar, 12 * bar, SectionKind::Drop, 0.9f},
    };
    const BeatMap map = steadyMap(120.0f, std::vector<float>(12, 0.5f), sections);
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const BeatRoad road(map, rules(), seed);
        for (const BeatRoad::Wave& w : road.waves()) {
            if (w.time >= 4 * bar && w.time < 8 * bar) {
                EXPECT_EQ(w.kind, Kind::GemRow) << w.time;
            }
            const bool lift = w.kind == Kind::Booster || w.kind == Kind::JumpPad;
            EXPECT_EQ(lift, std::abs(w.time - 8 * bar) < 1e-9) << w.time;
        }
        int breakGems = 0;
        for (const BeatRoad::Wave& w : road.waves())
            breakGems += w.time >= 4 * bar && w.time < 8 * bar;
        EXPECT_EQ(breakGems, 4);
        // The quietest section drives the range's low end, the loudest its high one.
        EXPECT_NEAR(road.speedAt(bar), 4500.0f, 1.0f);
        EXPECT_NEAR(road.speedAt(6 * bar), 3000.0f, 1.0f);
        EXPECT_NEAR(road.speedAt(11 * bar), 6000.0f, 1.0f);
        // Between them the speed ramps, and the distance is its integral.
        EXPECT_GT(road.speedAt(8 * bar + 0.5), 3000.0f);
        EXPECT_LT(road.speedAt(8 * bar + 0.5), 6000.0f);
        const double step = 0.001;
        double sum = 0.0;
        for (double t = 0.0; t < 12 * bar; t += step) sum += road.speedAt(t + step / 2) * step;
        EXPECT_NEAR(road.distanceAt(12 * bar), sum, sum * 1e-4);
    }
}

// Nothing before the run's start, nothing after the song; jumping cars stay out above their
// speed; a map without a beat lays no road; a seed picks the kinds, the map the times.
TEST(BeatRoad, TheRoadIsFairAndRepeatable) {
    const BeatMap map = steadyMap(100.0f, std::vector<float>(40, 0.6f));
    BeatRoad::Rules r = rules();
    r.start = 3.0;
    r.speed = {5000.0f, 5000.0f};
    r.unlockRate = 1;
    const BeatRoad a(map, r, 7);
    ASSERT_FALSE(a.waves().empty());
    EXPECT_GE(a.waves().front().time, 3.0);
    EXPECT_LE(a.waves().back().time, map.duration);
    for (const BeatRoad::Wave& w : a.waves()) {
        if (w.kind == Kind::SpecialCar) {
            EXPECT_TRUE(w.special != 0 && w.special != 13);
        }
    }
    EXPECT_GT(count(a, Kind::SpecialCar), 0);

    const BeatRoad again(map, r, 7);
    const BeatRoad other(map, r, 8);
    ASSERT_EQ(again.waves().size(), a.waves().size());
    bool differs = false;
    for (std::size_t i = 0; i < a.waves().size(); ++i) {
        EXPECT_EQ(again.waves()[i].kind, a.waves()[i].kind);
        EXPECT_EQ(again.waves()[i].special, a.waves()[i].special);
        EXPECT_EQ(other.waves()[i].time, a.waves()[i].time);
        differs |= other.waves()[i].kind != a.waves()[i].kind;
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(BeatRoad(BeatMap{}, r, 7).waves().empty());
}

// The difficulties take their speeds from the first, middle and last third of the catalogue.
TEST(BeatRoad, DifficultiesTakeTheirSpeedsFromTheCatalogue) {
    std::vector<game::LevelManager::Level> levels;
    for (int id = 1; id <= 6; ++id)
        levels.emplace_back(id, 1000 * id, 10, 10, 10, 100, glm::vec4(1.0f), glm::vec4(1.0f),
                            glm::vec4(1.0f));
    using D = BeatRoad::Difficulty;
    EXPECT_EQ(BeatRoad::levelBand(D::Easy, 6), std::make_pair(1, 2));
    EXPECT_EQ(BeatRoad::levelBand(D::Normal, 6), std::make_pair(3, 4));
    EXPECT_EQ(BeatRoad::levelBand(D::Hard, 6), std::make_pair(5, 6));
    // A level of 100 points takes 33 s: 330 speed units above its start.
    const BeatRoad::SpeedRange easy = BeatRoad::speedRange(D::Easy, levels, 100000, 0.33);
    EXPECT_FLOAT_EQ(easy.low, 1000.0f);
    EXPECT_FLOAT_EQ(easy.high, 1830.0f);
    const BeatRoad::SpeedRange hard = BeatRoad::speedRange(D::Hard, levels, 6000, 0.33);
    EXPECT_FLOAT_EQ(hard.low, 5000.0f);
    EXPECT_FLOAT_EQ(hard.high, (5330.0f + 6000.0f) / 2);
    EXPECT_EQ(BeatRoad::parseDifficulty("HARD"), D::Hard);
    EXPECT_FALSE(BeatRoad::parseDifficulty("insane"));
}
