// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/core/Curve.h"

using engine::Curve;

namespace {

// Checks that a curve runs straight between keys given out of order and holds its end values
// outside them.
TEST(Curve, StraightBetweenKeysFlatBeyondThem) {
    const Curve curve({{1.0f, 4.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}});
    struct Case {
        float time;
        float value;
    };
    // Time 0.75 is halfway from (0.5, 1) to (1, 4), hence 1 + 0.5 * 3 = 2.5.
    for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 0.5f}, Case{0.5f, 1.0f},
                          Case{0.75f, 2.5f}, Case{1.0f, 4.0f}, Case{3.0f, 4.0f}})
        EXPECT_FLOAT_EQ(curve.evaluate(c.time), c.value) << c.time;
    EXPECT_FLOAT_EQ(Curve().evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Curve({{0.3f, 2.0f}}).evaluate(0.9f), 2.0f);
    EXPECT_FLOAT_EQ(Curve::linear(1.0f, 0.0f).evaluate(0.25f), 0.75f);
}

}  // namespace
