// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/SpriteArt.h"

namespace {

// Sprites are drawn in bands of rows on several threads: every row of a disc must be there
// and match its mirror image, whichever band drew it.
TEST(SpriteArt, EveryRowOfTheDiscIsDrawnAndMirrorsItsPartner) {
    const engine::Sprite sprite = engine::SpriteArt::make(engine::SpriteShape::Circle);
    ASSERT_TRUE(sprite);
    const engine::Image& img = *sprite.image;
    ASSERT_EQ(img.width, img.height);
    const int n = img.height;
    auto alpha = [&](int x, int y) {
        return static_cast<int>(img.rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3]);
    };
    // The disc leaves a margin of about 3 % of the picture.
    for (int y = 6; y < n - 6; ++y) {
        EXPECT_GT(alpha(n / 2, y), 200) << "row " << y;
        for (int x = 0; x < n; x += 7) {
            // One of the 16 samples may fall either side of the edge in mirrored pixels.
            EXPECT_LE(std::abs(alpha(x, y) - alpha(x, n - 1 - y)), 17) << x << "," << y;
            EXPECT_LE(std::abs(alpha(x, y) - alpha(n - 1 - x, y)), 17) << x << "," << y;
        }
    }
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(n - 1, n - 1), 0);
}

}  // namespace
