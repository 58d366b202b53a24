// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "frontend/InterfaceScaleChoice.h"

namespace {

TEST(InterfaceScaleChoice, StepsThroughItsThreeSizesAndIsStored) {
    // The size is stored before the engine is built, so the first check can only pass if startup
    // reads it.
    MenuRun run([](engine::Settings& s) { s.setFloat("UiScale", 1.25f); });
    auto& ui = run.engine->service<engine::UiSystem>();
    EXPECT_FLOAT_EQ(ui.interfaceScale(), 1.25f) << "read as the game starts";
    run.click("Main/Settings Button");
    run.loop->step(2, MenuRun::kDt);
    const std::string value = "Settings/Panel/Interface Scale/Button/Text";
    EXPECT_EQ(run.at(value).get<engine::TextLabel>()->text(), "125%");
    // Starting from 1.25, the first click reaches the largest size and the second wraps to the
    // smallest. Four clicks end on 1.5, which differs from the stored 1.25, so the check on the
    // file below cannot pass on the old value.
    for (float expected : {1.5f, 1.0f, 1.25f, 1.5f}) {
        run.click("Settings/Panel/Interface Scale/Button");
        EXPECT_FLOAT_EQ(ui.interfaceScale(), expected);
        EXPECT_EQ(run.at(value).get<engine::TextLabel>()->text(),
                  game::InterfaceScaleChoice::percent(expected));
    }
    run.click("Settings/Panel/CloseButton");
    EXPECT_FLOAT_EQ(run.reread().getFloat("UiScale"), 1.5f);
    // A value from elsewhere lands on the nearest step.
    EXPECT_FLOAT_EQ(engine::UiSystem::snapInterfaceScale(1.4f), 1.5f);
    // Values outside the range land on its ends: 9.0 becomes 1.5 and 0.2 becomes 1.0.
    EXPECT_FLOAT_EQ(engine::UiSystem::snapInterfaceScale(9.0f), 1.5f);
    EXPECT_FLOAT_EQ(engine::UiSystem::snapInterfaceScale(0.2f), 1.0f);
}

}  // namespace
