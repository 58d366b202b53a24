// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DailyRewardsScreen.h"

#include <cstdio>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Builds the reward calendar's panel from code and keeps it in step with the calendar component.
// build() creates the whole object tree once, inactive, and stores refs to the parts that change;
// refresh() then rewrites their colours, texts and visibility from the calendar on opening and on
// each frame. The screen holds no reward state of its own: the claim button only calls
// ClaimPrize(), and the result shows up at the next refresh. Tiles are made for the rewards
// present at build time, so the calendar's list must be filled before.
const glm::vec4 kBackdrop{0.02f, 0.0f, 0.06f, 0.8f};
const glm::vec4 kPanel{0.09f, 0.05f, 0.2f, 1.0f};
const glm::vec4 kUpcoming{1.0f, 1.0f, 1.0f, 0.08f};
const glm::vec4 kClaimable{1.0f, 0.86f, 0.2f, 1.0f};
const glm::vec4 kClaimed{0.2f, 0.92f, 1.0f, 0.35f};
const glm::vec4 kAccent{0.2f, 0.92f, 1.0f, 1.0f};
const glm::vec4 kGold{1.0f, 0.86f, 0.2f, 1.0f};
const glm::vec4 kInk{0.06f, 0.03f, 0.12f, 1.0f};
const glm::vec4 kWhite{1.0f};
const glm::vec4 kSoft{0.85f, 0.82f, 1.0f, 1.0f};
constexpr glm::vec2 kPanelSize{980, 1420};
constexpr glm::vec2 kDaySize{210, 270};
// Four days on the first row, the rest centred on the second.
constexpr int kDaysPerRow = 4;
// Tiles of 210 by 270 leave gaps of 22 across and 30 down; a full row spans 3 * 232 + 210 = 906 of
// the panel's 980 units.
constexpr float kDayPitchX = 232.0f;
constexpr float kDayPitchY = 300.0f;
constexpr float kFirstRowY = -230.0f;

TextLabel& label(Object& parent, const char* name, std::string text, float size, glm::vec2 anchor,
                 glm::vec2 box, glm::vec2 position, glm::vec4 color,
                 FontRole font = FontRole::Heading) {
    auto& l = RectTransform::placedChild(parent, name, anchor, box, position)
                  .add<TextLabel>(std::move(text), size, font);
    l.setColor(color);
    l.setAlignment(TextLabel::Align::Center);
    // Text takes no presses, so a caption lying over a button does not get in its way.
    l.setRaycastTarget(false);
    return l;
}

UiImage& plate(Object& o, UiSystem& ui, glm::vec4 color) {
    auto& image = o.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), color);
    image.setType(UiImage::Type::Sliced);
    return image;
}

Button& button(Object& panel, const char* name, const char* caption, glm::vec4 color, float y,
               UiSystem& ui) {
    Object& o = RectTransform::placedChild(panel, name, {0.5f, 0.0f}, {460, 130}, {0, y});
    plate(o, ui, color);
    label(o, "Label", caption, 56.0f, {0.5f, 0.5f}, {460, 130}, {0, 0}, kInk);
    return o.add<Button>();
}

}  // namespace

std::string DailyRewardsScreen::countdownText(DailyRewards::Clock::duration left) {
    using namespace std::chrono;
    // Fractions of a second are dropped and a negative wait counts as zero. 18243 seconds give
    // 05:04:03. Hours are not wrapped at 24, since a clock turned back after a claim can leave a
    // longer wait, such as 44:00:00.
    const long long total = std::max<long long>(0, duration_cast<seconds>(left).count());
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return std::string("Come back in ") + clock + " for your next reward";
}

std::string DailyRewardsScreen::resultText(const DailyRewards::Reward& reward) {
    if (reward.reward < 1) return "You got " + reward.unit + "!";
    return "You got " + std::to_string(reward.reward) + " " + reward.unit + "!";
}

DailyRewardsScreen& DailyRewardsScreen::build(Object& canvas, DailyRewards& calendar,
                                              UiSystem& ui) {
    Object& root = canvas.createChild(kName);
    // Closed before its parts are added; activating the root later is what opens the screen.
    root.setActive(false);
    root.add<RectTransform>().stretch();
    // Catches presses, so nothing behind the screen reacts to them.
    root.add<UiImage>(Sprite{}, kBackdrop);
    Object& panel = RectTransform::placedChild(root, "Panel", {0.5f, 0.5f}, kPanelSize);
    plate(panel, ui, kPanel);
    label(panel, "Title", "DAILY REWARDS", 88.0f, {0.5f, 1.0f}, {900, 120}, {0, -60}, kAccent);

    auto& screen = root.add<DailyRewardsScreen>();
    screen.calendar = &calendar;
    const int count = static_cast<int>(calendar.rewards.size());
    // The slots have to exist before the loop, because buildDay fills each one through a
    // reference.
    screen.days_.resize(calendar.rewards.size());
    for (int day = 1; day <= count; ++day) {
        Object& tile = buildDay(panel, calendar.GetReward(day), day, ui,
                                screen.days_[static_cast<std::size_t>(day - 1)]);
        const int row = (day - 1) / kDaysPerRow;
        // Tiles in this row, which centre it on the panel. With 7 rewards, day 6 falls in row 1
        // with 3 tiles, so x = (1 - 1) * 232 = 0 and y = -230 - 300 = -530; day 1 gets x = (0 -
        // 1.5) * 232 = -348.
        const int inRow = std::min(kDaysPerRow, count - row * kDaysPerRow);
        const float x = ((day - 1) % kDaysPerRow - (inRow - 1) * 0.5f) * kDayPitchX;
        tile.get<RectTransform>()->setAnchoredPosition({x, kFirstRowY - row * kDayPitchY});
    }

    screen.result_ = &label(panel, "Result", "", 64.0f, {0.5f, 0.0f}, {900, 90}, {0, 470}, kGold);
    screen.message_ = &label(panel, "Message", "", 44.0f, {0.5f, 0.0f}, {900, 120}, {0, 360}, kSoft,
                             FontRole::Body);
    screen.message_->setWrap(true);
    Button& claim = button(panel, "Claim", "CLAIM", kClaimable, 210, ui);
    Ref<DailyRewards> ref(&calendar);
    // The handler holds a Ref and checks it, so a press after the calendar is gone does nothing.
    claim.onClick().bind([ref] {
        if (DailyRewards* c = ref.get()) c->ClaimPrize();
    });
    screen.claimButton_ = &claim.object();
    Ref<Object> self(&root);
    Button& close = button(panel, "Close", "CLOSE", kWhite, 60, ui);
    // Closing only deactivates the root, so the same tree can be opened again.
    close.onClick().bind([self] {
        if (Object* o = self.get()) o->setActive(false);
    });
    // The claim while a reward waits, otherwise the way out.
    root.add<FocusScope>().mainActions = {&claim.object(), &close.object()};
    return screen;
}

// Makes one tile at the panel's top centre, which build() then moves to its place in the grid.
// Only the plate and the mark go into `out`, as nothing else on a tile changes later.
Object& DailyRewardsScreen::buildDay(Object& panel, const DailyRewards::Reward& reward, int day,
                                     UiSystem& ui, Day& out) {
    Object& tile =
        RectTransform::placedChild(panel, "Day " + std::to_string(day), {0.5f, 1.0f}, kDaySize);
    out.plate = &plate(tile, ui, kUpcoming);
    label(tile, "Label", "Day " + std::to_string(day), 40.0f, {0.5f, 1.0f}, {200, 60}, {0, -12},
          kWhite);
    Object& picture =
        RectTransform::placedChild(tile, "Picture", {0.5f, 0.5f}, {110, 110}, {0, -4});
    picture.add<UiImage>(reward.sprite, reward.color).setRaycastTarget(false);
    // A reward without a countable amount shows its unit's name in place of a number.
    label(tile, "Amount", reward.reward < 1 ? reward.unit : std::to_string(reward.reward), 46.0f,
          {0.5f, 0.0f}, {200, 60}, {0, 14}, kWhite);
    Object& mark = RectTransform::placedChild(tile, "Claimed", {1.0f, 1.0f}, {60, 60}, {20, 20});
    mark.add<UiImage>(ui.sprite(SpriteShape::Star), kAccent).setRaycastTarget(false);
    out.mark = &mark;
    return tile;
}

// Works the schedule out again from the stored claim before drawing, so a reopened screen does not
// start from an old state.
void DailyRewardsScreen::onEnable() {
    if (DailyRewards* c = calendar.get()) c->CheckRewards();
    refresh();
}

// Runs each frame so the countdown ticks and a claim, or a reward falling due, shows without any
// notification.
void DailyRewardsScreen::frameStep() {
    refresh();
}

void DailyRewardsScreen::refresh() {
    DailyRewards* c = calendar.get();
    if (!c) return;
    const int available = c->availableReward;
    // The days of the running streak: those before the claimable one, or up to the last.
    const int streak = available > 0 ? available - 1 : c->lastReward;
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        // The claimable day is tested first. With day 3 available the streak is 2: days 1 and 2
        // look claimed, 3 is lit, the rest are upcoming. With nothing available the value is 0,
        // which no day matches, as days start at 1.
        if (UiImage* p = days_[i].plate.get())
            p->setColor(day == available ? kClaimable : day <= streak ? kClaimed : kUpcoming);
        if (Object* m = days_[i].mark.get()) m->setActive(day <= streak);
    }
    if (TextLabel* m = message_.get())
        m->setText(available > 0 ? std::string("You can claim your reward!")
                                 : countdownText(c->timeLeft()));
    // Filled only by a claim made since the calendar woke; one stored in an earlier run leaves the
    // line empty.
    if (TextLabel* r = result_.get())
        r->setText(c->claimedDay() > 0 ? resultText(c->GetReward(c->claimedDay())) : "");
    if (Object* b = claimButton_.get()) b->setActive(available > 0);
}

}  // namespace engine
