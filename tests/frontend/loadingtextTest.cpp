// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "frontend/loadingtext.h"

using namespace engine;
using game::loadingtext;

namespace {

struct Bar {
    Engine engine;
    HeadlessLoop loop{engine};
    UiImage* image = nullptr;
    TextLabel* percent = nullptr;
    TextLabel* stage = nullptr;

    explicit Bar(float speed) {
        engine.registerScene(0, "Bar", [this, speed](Scene& s) {
            Object& o = s.create("Bar");
            o.add<RectTransform>();
            image = &o.add<UiImage>();
            percent = &s.create("Percent").add<TextLabel>("");
            stage = &s.create("Stage").add<TextLabel>("");
            auto& bar = o.add<loadingtext>();
            bar.speed = speed;
            bar.text = percent;
            bar.textNormal = stage;
        });
        engine.loadSceneNow(0);
    }
};

// At the default speed a frame fills it whole; the next frame starts again at "0%" and
// leaves the stage word as it was.
TEST(loadingtext, DefaultSpeedFillsInOneFrameThenShowsZeroPercent) {
    Bar bar(200.0f);
    EXPECT_EQ(bar.image->fillAmount(), 0.0f) << "it starts empty";
    bar.loop.step(1);
    EXPECT_EQ(bar.image->fillAmount(), 1.0f);
    EXPECT_EQ(bar.percent->text(), "100%");
    EXPECT_EQ(bar.stage->text(), "Please wait...");
    bar.loop.step(1);
    EXPECT_EQ(bar.image->fillAmount(), 0.0f);
    EXPECT_EQ(bar.percent->text(), "0%");
    EXPECT_EQ(bar.stage->text(), "Please wait...");
    bar.loop.step(1);
    EXPECT_EQ(bar.percent->text(), "100%");
}

// At half a fill a second it counts about 50 a second; the stage word changes at 1, 34
// and 68.
TEST(loadingtext, StageWordsChangeAtOneThirtyFourAndSixtyEight) {
    Bar bar(0.5f);
    std::vector<std::pair<std::string, std::string>> changes;
    int frames = 0;
    // Half a percent a frame, so every whole percentage shows.
    while (bar.image->fillAmount() < 1.0f && frames < 400) {
        const std::string before = bar.stage->text();
        bar.loop.step(1, 0.01f);
        ++frames;
        if (bar.stage->text() != before)
            changes.emplace_back(bar.stage->text(), bar.percent->text());
    }
    EXPECT_NEAR(frames, 200, 1) << "two seconds to fill";
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Loading...", "1%"}, {"Downloading...", "34%"}, {"Please wait...", "68%"}};
    EXPECT_EQ(changes, expected);
}

}  // namespace
