// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/HumanDriver.h"

namespace {

TEST(HumanDriver, ParsesTheDriverNamesAndNamesThemBack) {
    struct Row {
        const char* text;
        std::optional<double> reaction;
        const char* name;
    };
    const Row rows[] = {{"autopilot", std::nullopt, ""},
                        {"human", 0.25, "human:0.25"},
                        {"human:0", 0.0, "human:0"},
                        {"human:0.40", 0.4, "human:0.4"},
                        {"human:2", 2.0, "human:2"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::optional<double> reaction = 1.0;
        ASSERT_TRUE(game::HumanDriver::parse(row.text, reaction));
        EXPECT_EQ(reaction, row.reaction);
        if (reaction) {
            EXPECT_EQ(game::HumanDriver::name(*reaction), row.name);
        }
    }
}

// Ten seconds of 1/60 s frames aimed at the middle of the road.
std::vector<float> aims(std::uint64_t seed) {
    game::HumanDriver driver(0.25, seed);
    std::vector<float> out;
    for (int frame = 0; frame < 600; ++frame) {
        driver.decided({}, 1.0f / 60.0f);
        out.push_back(driver.aim(0.0f, 4.5f));
    }
    return out;
}

// About a third of a lane either way, drifting rather than jumping, the same for a seed.
TEST(HumanDriver, TheAimErrorDriftsSlowlyWithinItsReachAndReplaysForASeed) {
    const std::vector<float> a = aims(7);
    EXPECT_EQ(a, aims(7));
    EXPECT_NE(a, aims(8));
    float widest = 0.0f, step = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        widest = std::max(widest, std::abs(a[i]));
        if (i > 0) step = std::max(step, std::abs(a[i] - a[i - 1]));
    }
    EXPECT_LE(widest, 0.8f);
    EXPECT_GT(widest, 0.3f);
    EXPECT_LT(step, 0.05f);
    // Held against an edge the car stays there.
    game::HumanDriver driver(0.25, 7);
    driver.decided({}, 0.5f);
    EXPECT_EQ(driver.aim(4.5f, 4.5f), 4.5f);
    EXPECT_EQ(driver.aim(-4.5f, 4.5f), -4.5f);
}

}  // namespace
