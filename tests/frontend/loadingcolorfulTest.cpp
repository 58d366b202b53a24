// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "frontend/loadingbar.h"
#include "frontend/loadingcolorful.h"

using namespace engine;

namespace {

// One picture carrying the behaviour `B`, its fill set elsewhere first.
template <class B>
struct Picture {
    Engine engine;
    // Built from the engine, so it must stay declared after it; destruction runs in reverse, and
    // the loop goes first.
    HeadlessLoop loop{engine};
    UiImage* image = nullptr;
    B* behaviour = nullptr;

    explicit Picture(float speed = 0.0f) {
        engine.registerScene(0, "Loading", [this, speed](Scene& s) {
            Object& o = s.create("Picture");
            o.add<RectTransform>();
            image = &o.add<UiImage>();
            // Differs from the 0.0 and 0.5 the tests expect right after loading, which shows that
            // the behaviour overwrote it.
            image->setFillAmount(0.8f);
            behaviour = &o.add<B>();
            // Compiled only for a behaviour with a `speed` member; for one without, the
            // constructor's argument is ignored.
            if constexpr (requires { behaviour->speed; }) behaviour->speed = speed;
        });
        // Runs the lambda above, so `image` and `behaviour` are set before a test reads them.
        engine.loadSceneNow(0);
    }
};

// Empty at creation, then frame time × speed a frame; at full it empties the next frame.
TEST(loadingcolorful, FillsByFrameTimeAndStartsOverOnceFull) {
    Picture<game::loadingcolorful> p(1.5f);
    EXPECT_EQ(p.image->fillAmount(), 0.0f);
    p.loop.step(1, 0.2f);
    EXPECT_NEAR(p.image->fillAmount(), 0.3f, 1e-6f);
    p.loop.step(1, 0.1f);
    EXPECT_NEAR(p.image->fillAmount(), 0.45f, 1e-6f);
    p.loop.step(1, 0.3f);
    EXPECT_NEAR(p.image->fillAmount(), 0.9f, 1e-6f);
    // 0.9 + 0.3 × 1.5 would make 1.35, but the fill stops at exactly 1.
    p.loop.step(1, 0.3f);
    ASSERT_EQ(p.image->fillAmount(), 1.0f) << "held at full";
    // This frame only empties the picture: its own 0.1 × 1.5 is not added, and the next frame's
    // 0.15 starts from zero.
    p.loop.step(1, 0.1f);
    EXPECT_EQ(p.image->fillAmount(), 0.0f);
    p.loop.step(1, 0.1f);
    EXPECT_NEAR(p.image->fillAmount(), 0.15f, 1e-6f);
}

TEST(loadingbar, ShowsItsPictureHalfFilledAndLeavesIt) {
    Picture<game::loadingbar> p;
    EXPECT_EQ(p.image->fillAmount(), 0.5f);
    p.loop.step(10, 0.1f);
    EXPECT_EQ(p.image->fillAmount(), 0.5f);
}

}  // namespace
