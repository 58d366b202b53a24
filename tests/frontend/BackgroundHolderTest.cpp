// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "frontend/BackgroundHolder.h"

using namespace engine;
using game::BackgroundHolder;

namespace {

TEST(BackgroundHolder, OneHolderSurvivesScenesAndLaterCopiesAreRemoved) {
    Engine engine;
    // Both scenes use the same builder, so loading the second one creates another holder, which
    // must give way to the first.
    auto build = [](Scene& s) {
        auto& holder = s.create("Backgrounds").add<BackgroundHolder>();
        holder.count = 3;
        // Each picture has its own width, 1 to 3, so that a draw can be recognised by width alone.
        holder.picture = [](int i) { return std::make_shared<Image>(i + 1, 1); };
    };
    engine.registerScene(0, "Splash", build);
    engine.registerScene(1, "Menu", build);
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    loop.step(1);
    BackgroundHolder* first = BackgroundHolder::instance.get();
    ASSERT_NE(first, nullptr);
    engine.loadScene(1);
    loop.step(2);
    EXPECT_EQ(BackgroundHolder::instance.get(), first);
    EXPECT_EQ(engine.findAll<BackgroundHolder>().size(), 1u);

    std::set<int> seen;
    // With even draws the chance that 200 of them miss one of three pictures is about 3 *
    // (2/3)^200, far too small to fail by luck.
    for (int i = 0; i < 200; ++i) seen.insert(first->getRandom()->width);
    EXPECT_EQ(seen.size(), 3u) << "every picture can come out";
}

// A holder with neither a count nor a picture function set returns null, so callers have to check
// the result.
TEST(BackgroundHolder, NoPicturesGiveNothing) {
    Engine engine;
    engine.registerScene(0, "T", [](Scene& s) { s.create("B").add<BackgroundHolder>(); });
    engine.loadSceneNow(0);
    EXPECT_EQ(BackgroundHolder::instance->getRandom(), nullptr);
}

}  // namespace
