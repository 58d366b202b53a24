// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Settings.h"
#include "progress/Assists.h"

namespace {

using game::Assists;

// What an edited or older settings file gives: only an offered speed runs the clock slower.
TEST(Assists, TheStoredSpeedIsOneOfTheOfferedOnesOrOff) {
    struct Case {
        float stored;
        float speed;
    };
    // A value close to an offered speed snaps to it, as 0.79 does to 0.8, but 0.5 is too far from
    // 0.7 and gives 1.0, which is off. NaN and infinity must end there too.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.9f, 0.9f}, Case{0.8f, 0.8f}, Case{0.7f, 0.7f},
                          Case{0.79f, 0.8f}, Case{0.5f, 1.0f}, Case{0.0f, 1.0f}, Case{-3.0f, 1.0f},
                          Case{2.0f, 1.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        SCOPED_TRACE(c.stored);
        engine::Settings s;
        s.setFloat(Assists::kSpeedSetting, c.stored);
        EXPECT_FLOAT_EQ(Assists::read(s).speed, c.speed);
    }
    // With nothing stored, no assist is on.
    engine::Settings none;
    EXPECT_FALSE(Assists::read(none).any());
}

TEST(Assists, TheirWordsOnTheResultAndInTheShareLine) {
    struct Case {
        Assists assists;
        const char* label;
        const char* mark;
    };
    // Full speed and no shield give empty texts, so a run without assists adds no words. A speed
    // of 0.7 is written as 70%, and the shield follows after a comma when both are on.
    for (const Case& c :
         {Case{{1.0f, false}, "", ""},
          Case{{0.7f, false}, "ASSISTS: 70% SPEED", "assists 70% speed"},
          Case{{1.0f, true}, "ASSISTS: EXTRA SHIELD", "assists shield"},
          Case{{0.9f, true}, "ASSISTS: 90% SPEED, EXTRA SHIELD", "assists 90% speed, shield"}}) {
        EXPECT_EQ(c.assists.label(), c.label);
        EXPECT_EQ(c.assists.shareMark(), c.mark);
    }
    // Joining keeps the stronger help of both sides: the slower of 0.9 and 0.7, and the shield
    // though only one side has it.
    const Assists joined = Assists{0.9f, false}.joined({0.7f, true});
    EXPECT_FLOAT_EQ(joined.speed, 0.7f);
    EXPECT_TRUE(joined.shield);
}

}  // namespace
