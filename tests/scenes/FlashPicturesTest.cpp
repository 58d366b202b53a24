// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "RunPictures.h"
#include "frontend/SettingsMenu.h"
#include "support/FlashCounter.h"

namespace {

// A frame of one grey level, with a bright patch covering `share` of its width and height.
engine::Image frame(std::uint8_t grey, std::uint8_t patch = 0, float share = 0.0f) {
    engine::Image img(64, 64);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool in = x < share * img.width && y < share * img.height;
            const std::uint8_t v = in ? patch : grey;
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return img;
}

struct Sequence {
    const char* what;
    // Grey level of frame i of a 60 fps second.
    std::uint8_t (*grey)(int i);
    float patchShare;
    int worstSecond;
};

TEST(FlashCounter, CountsPairsOfLargeChangesOverAQuarterOfTheScreen) {
    const Sequence cases[] = {
        {"steady", [](int) -> std::uint8_t { return 60; }, 0.0f, 0},
        {"one flash", [](int i) -> std::uint8_t { return i >= 10 && i < 14 ? 200 : 20; }, 0.0f, 1},
        // Ten flashes a second, each frame pair alternating.
        {"ten a second", [](int i) -> std::uint8_t { return (i / 3) % 2 ? 220 : 30; }, 0.0f, 10},
        // The same light ramped up over half a second and down again: one slow flash.
        {"slow pulse",
         [](int i) -> std::uint8_t {
             return static_cast<std::uint8_t>(i < 30 ? 30 + i * 6 : 390 - i * 6);
         },
         0.0f, 1},
        // Small wobbles (about 0.03 of luminance) never add up to a change.
        {"flicker", [](int i) -> std::uint8_t { return i % 2 ? 70 : 80; }, 0.0f, 0},
        // Bright to brighter: both ends above 0.8 of luminance.
        {"bright only", [](int i) -> std::uint8_t { return i % 6 < 3 ? 235 : 255; }, 0.0f, 0},
        // Six flashes a second of a change that would count over the whole screen (0.15 of
        // luminance), but in a patch of a ninth of it.
        {"small patch", [](int i) -> std::uint8_t { return (i / 5) % 2 ? 110 : 0; }, 1.0f / 3.0f,
         0},
        // The same in a patch of half the width and height: a quarter of the screen.
        {"quarter patch", [](int i) -> std::uint8_t { return (i / 5) % 2 ? 255 : 0; }, 0.5f, 6},
    };
    for (const Sequence& s : cases) {
        FlashCounter counter(60.0);
        for (int i = 0; i < 60; ++i)
            counter.addFrame(s.patchShare > 0.0f ? frame(0, s.grey(i), s.patchShare)
                                                 : frame(s.grey(i)));
        EXPECT_EQ(counter.worstSecond(), s.worstSecond) << s.what;
    }
}

TEST(FlashCounter, CountsTheWorstSecondNotTheWholeSequence) {
    FlashCounter counter(60.0);
    // Two flashes a second for four seconds: eight in all, never more than two in a second.
    for (int i = 0; i < 240; ++i) counter.addFrame(frame((i / 15) % 2 ? 200 : 20));
    EXPECT_EQ(counter.worstSecond(), 2);
    EXPECT_GE(counter.changes(), 15);
}

// Strong boosts seen whole, from the run-up through the flight to the landing, recorded as
// the player would see them at full quality; a picture every tenth of a second goes to
// $RUVELTA_FLASH_FRAMES when it is set.
class BoostFlashes : public scene_test::RunPictures {
protected:
    // Small: a flash over a quarter of the screen shows at any size.
    BoostFlashes() : RunPictures({180, 320}, 4) {}

    FlashCounter record(bool reduceFlashing, const char* name) {
        engine_->settings().setInt(game::SettingsMenu::kReduceFlashing, reduceFlashing ? 1 : 0);
        game::Player& p = *game::Player::instance;
        p.startRoutine(p.Boost(true));
        FlashCounter counter(60.0);
        const char* folder = std::getenv("RUVELTA_FLASH_FRAMES");
        // The run-up (at most 1.4 s), six seconds of flight and the landing.
        for (int i = 0; i < 8 * 60; ++i) {
            loop_->step(1);
            const engine::Image f = loop_->capture();
            counter.addFrame(f);
            if (folder && i % 6 == 0) {
                char path[512];
                std::snprintf(path, sizeof path, "%s/ruvelta-%s-%03d.png", folder, name, i);
                f.savePng(path);
            }
        }
        std::printf(
            "strong boost, reduce flashing %s: %d flashes in the worst second, %d "
            "changes, largest swing %.3f\n",
            reduceFlashing ? "on" : "off", counter.worstSecond(), counter.changes(),
            counter.largestSwing());
        return counter;
    }
};

TEST_F(BoostFlashes, AtMostThreeFlashesASecondWithReduceFlashingAndCalmerThanWithout) {
    traffic();
    loop_->step(10);
    const FlashCounter flashing = record(false, "boost-flashing");
    const FlashCounter steady = record(true, "boost-steady");
    EXPECT_LE(steady.worstSecond(), 3);
    EXPECT_LE(steady.worstSecond(), flashing.worstSecond());
    EXPECT_LT(steady.largestSwing(), flashing.largestSwing());
}

}  // namespace
