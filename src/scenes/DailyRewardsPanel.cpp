// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/DailyRewardsPanel.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "platform/DailyRewards.h"
#include "platform/DailyRewardsScreen.h"
#include "scenes/UiKit.h"
#include "services/DailyRewardsClaim.h"
#include "services/IntegrationDailyRewards.h"

namespace game {

namespace {

using engine::Object;

// Gems for each day of the streak: the week grows towards a big seventh day, worth about
// two good runs, so coming back every day pays more than the days one by one.
constexpr std::int32_t kGemsByDay[] = {50, 75, 100, 150, 200, 300, 500};
constexpr const char* kUnit = "gems";

// A small lit dot centred on the button's corner, clear of its caption and inside the
// screen's margin.
void buildBadge(Object& button, const UiKit& kit, engine::DailyRewards& calendar) {
    Object& badge = UiKit::element(button, "Badge", {1.0f, 1.0f}, {56, 56}, {26, 26});
    kit.image(badge, kit.circle, UiKit::kMagenta).setRaycastTarget(false);
    Object& mark = UiKit::stretched(badge, "Mark");
    UiKit::label(mark, "!", 42, UiKit::kWhite).setRaycastTarget(false);
    badge.setActive(false);
    calendar.claimableBadge = &badge;
}

}  // namespace

DailyRewardsPanel DailyRewardsPanel::build(engine::Scene& scene, Object& canvas, Object& buttons,
                                           const UiKit& kit) {
    DailyRewardsPanel out;
    Object& holder = canvas.createChild("Daily Rewards Calendar");
    auto& calendar = holder.add<engine::DailyRewards>();
    for (std::int32_t gems : kGemsByDay)
        calendar.rewards.push_back({kUnit, gems, kit.gem, UiKit::kCyan});
    holder.add<DailyRewardsClaim>().calendar = &calendar;
    holder.add<IntegrationDailyRewards>().calendar = &calendar;

    auto& ui = scene.engine().service<engine::UiSystem>();
    Object& screen = engine::DailyRewardsScreen::build(canvas, calendar, ui).object();

    auto& open = kit.button(buttons, "Rewards Button", "REWARDS", UiKit::kYellow, {1.0f, 1.0f},
                            {300, 100}, {-40, -40});
    engine::Ref<Object> screenRef(&screen);
    open.onClick().bind([screenRef] {
        if (AudioManager* audio = AudioManager::instance.get())
            audio->PlaySoundEffect("Button Click");
        if (Object* s = screenRef.get()) s->setActive(true);
    });
    buildBadge(open.object(), kit, calendar);

    out.calendar = &calendar;
    out.screen = &screen;
    out.openButton = &open;
    return out;
}

}  // namespace game
