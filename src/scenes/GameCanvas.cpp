// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/GameCanvas.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "frontend/AnimationEvents.h"
#include "music/NowPlayingCard.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/ResultScreen.h"
#include "run/ShieldDisplay.h"
#include "run/UpgradeMarks.h"
#include "scenes/AudioDisplay.h"
#include "scenes/DailyBoardPanel.h"
#include "scenes/DailyIntroPanel.h"
#include "scenes/LevelSelectorPanel.h"
#include "scenes/ShopPanel.h"
#include "scenes/TutorialPanel.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::AnimationClip;
using engine::Ease;
using engine::Object;
using Align = engine::TextLabel::Align;
using Clip = std::shared_ptr<AnimationClip>;

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr float kTopShadeHeight = 300.0f;
// Room for a five-digit score beside a six-digit gem balance and the pause button.
constexpr float kTopRowWidth = 1040.0f;
// How far the shield badge reaches left of the boost bar.
constexpr float kBadgeReach = 160.0f;
// Used for the icon's first colour and for ShieldDisplay's held colour, so the two agree from the
// start.
constexpr glm::vec4 kShieldHeld = UiKit::kGreen;

Clip clip(const char* name) {
    return std::make_shared<AnimationClip>(name);
}

// A star slot: a dim outline and the filled star over it, inactive until earned.
void starSlot(Object& parent, const UiKit& kit, const std::string& name, glm::vec2 anchor,
              glm::vec2 size, glm::vec2 position) {
    Object& slot = UiKit::element(parent, name, anchor, size, position);
    kit.image(slot, kit.star, glm::vec4(1.0f, 1.0f, 1.0f, 0.16f)).setRaycastTarget(false);
    // The name "Star" is the last part of the path that the star clips in canvasGraph() switch on
    // and scale; renaming it here would leave them without a target.
    Object& filled = UiKit::stretched(slot, "Star");
    kit.image(filled, kit.star, UiKit::kYellow).setRaycastTarget(false);
    filled.setActive(false);
}

void buildHud(Object& canvas, const UiKit& kit, GameCanvas& out, Game& game) {
    // Spans the whole width: a landscape window is wider than the 1080-unit reference.
    Object& shade = canvas.createChild("Top Shade");
    auto& shadeRect = shade.add<engine::RectTransform>();
    shadeRect.setAnchors({0, 1}, {1, 1});
    shadeRect.setPivot(kTop);
    shadeRect.setSizeDelta({0, kTopShadeHeight});
    kit.image(shade, engine::Sprite{}, glm::vec4(0.02f, 0.0f, 0.06f, 0.45f))
        .setRaycastTarget(false);

    // The score at the left, the gems and the pause button at the right: in a narrow window
    // at a large interface scale the row shrinks back to the width long figures need.
    Object& row = UiKit::stretched(canvas, "Top Row");
    row.get<engine::RectTransform>()->setFitInParent(0.0f, {kTopRowWidth, 0.0f});
    Object& score = UiKit::element(row, "Score", {0, 1}, {560, 90}, {44, -48});
    out.scoreText = &UiKit::label(score, "Score: 0", 66, UiKit::kWhite, Align::Left);
    Object& level = UiKit::element(canvas, "LevelText", kTop, {420, 70}, {0, -150});
    // Rimmed, as the sun and the glow show through the shade behind it.
    UiKit::outline(UiKit::label(level, "Level 1", 46, UiKit::kCyan), 8.0f);

    Object& gems = UiKit::element(row, "Gems", {1, 1}, {420, 70}, {-244, -58});
    out.gemsText = &UiKit::label(gems, "0 Gems", 50, UiKit::kYellow, Align::Right);
    Object& gemIcon = UiKit::element(row, "Gem Icon", {1, 1}, {58, 58}, {-178, -64});
    kit.image(gemIcon, kit.gem, UiKit::kCyan).setRaycastTarget(false);

    auto& pause =
        kit.button(row, "PauseButton", "II", UiKit::kWhite, {1, 1}, {120, 120}, {-36, -36});
    UiKit::bindClick(pause, game, "Pause");
    pause.addShortcut(engine::Key::Pause);
    out.pauseButton = &pause.object();

    out.progressSlider =
        &kit.slider(canvas, "ProgressBar", kTop, {880, 30}, {0, -236}, UiKit::kMagenta, 0.0f);
    out.progressSlider->setRange(0.0f, 1.0f);
    out.progressSlider->object().get<engine::RectTransform>()->setNarrowToFit(40.0f);
}

// Down the right edge under the pause button, clear of the road and the track's card: a
// badge for each owned upgrade; the cannon's darkens and clears over its cool-down. A "+1"
// pops under the gem counter for each extra gem of the multiplier.
void buildUpgradeMarks(Object& canvas, const UiKit& kit) {
    constexpr float kBadge = 76.0f;
    Object& column = UiKit::element(canvas, "UpgradeMarks", {1, 1}, {kBadge, kBadge}, {-30, -290});
    auto& marks = column.add<UpgradeMarks>();
    marks.step = kBadge + 10.0f;
    constexpr std::array<bool PlayerData::*, 8> kUpgrades = {
        &PlayerData::InitialShield,     &PlayerData::DoubleShield,  &PlayerData::BoostDuration,
        &PlayerData::PowerupCollection, &PlayerData::BoostingCombo, &PlayerData::GemsMultiplier,
        &PlayerData::ComboProtector,    &PlayerData::Cannon};
    for (std::size_t i = 0; i < kUpgrades.size(); ++i) {
        Object& badge =
            UiKit::element(column, "Mark " + std::to_string(i + 1), kTop, {kBadge, kBadge});
        kit.image(badge, kit.circle, glm::vec4(0.04f, 0.02f, 0.1f, 0.8f)).setRaycastTarget(false);
        Object& rim = UiKit::stretched(badge, "Rim");
        kit.image(rim, kit.ring, glm::vec4(UiKit::kCyan.r, UiKit::kCyan.g, UiKit::kCyan.b, 0.7f))
            .setRaycastTarget(false);
        Object& icon = UiKit::stretched(badge, "Icon", 12.0f);
        kit.image(icon, kit.shopItems[i], UiKit::kWhite).setRaycastTarget(false);
        marks.marks.push_back({kUpgrades[i], &badge});
        if (kUpgrades[i] != &PlayerData::Cannon) continue;
        Object& cover = UiKit::stretched(badge, "Cooldown");
        auto& fill = kit.image(cover, kit.circle, glm::vec4(0.0f, 0.0f, 0.0f, 0.65f));
        fill.setType(engine::UiImage::Type::Filled);
        fill.setFill(engine::UiImage::FillMethod::Radial360, 2);
        fill.setFillAmount(0.0f);
        fill.setRaycastTarget(false);
        marks.cannonCooldown = &fill;
    }

    Object& bonus = UiKit::element(canvas, "BonusGem", {1, 1}, {160, 70}, {-250, -130});
    bonus.add<engine::CanvasGroup>().setBlocksRaycasts(false);
    UiKit::outline(UiKit::label(bonus, "+1", 58, UiKit::kCyan, Align::Right), 4.0f);
    Clip rise = clip("Bonus Gem");
    // Pops, holds, fades.
    rise->scale(0.0f, {1.5f, 1.5f, 1}, Ease::OutBack).scale(0.25f, {1, 1, 1});
    rise->alpha(0.0f, 1.0f).alpha(0.6f, 1.0f).alpha(0.9f, 0.0f).active(0.9f, false);
    auto& popping = bonus.add<engine::AnimationPlayer>();
    popping.add(rise);
    popping.setPlayOnEnable("Bonus Gem");
    popping.setUnscaledTime(true);
    marks.bonusGem = &bonus;
}

// Left of the power-up bar, and hidden with it when the run ends.
void buildShieldBadge(Object& bar, const UiKit& kit) {
    Object& badge = UiKit::element(bar, "Shields", {0, 0.5f}, {140, 140}, {-kBadgeReach, 0});
    Object& glow = UiKit::stretched(badge, "Protection", -22.0f);
    kit.image(glow, kit.ring, glm::vec4(UiKit::kCyan.r, UiKit::kCyan.g, UiKit::kCyan.b, 0.9f))
        .setRaycastTarget(false);
    Clip pulse = clip("Protection Pulse");
    pulse->scale(0.0f, {0.9f, 0.9f, 1}, Ease::InOut).scale(0.12f, {1.1f, 1.1f, 1}, Ease::InOut);
    pulse->scale(0.24f, {0.9f, 0.9f, 1});
    pulse->setLoop(true);
    auto& pulsing = glow.add<engine::AnimationPlayer>();
    pulsing.add(pulse);
    pulsing.setPlayOnEnable("Protection Pulse");
    pulsing.setUnscaledTime(true);
    glow.setActive(false);
    auto& icon = kit.image(badge, kit.shield, kShieldHeld);
    icon.setRaycastTarget(false);
    Object& count = UiKit::stretched(badge, "Count", 18.0f);
    // A wide rim: the held shield behind it is a light green.
    auto& text = UiKit::outline(UiKit::label(count, "0", 64, UiKit::kWhite), 8.0f);
    auto& display = badge.add<ShieldDisplay>();
    display.shieldImage = &icon;
    display.countText = &text;
    display.protectionGlow = &glow;
    display.heldColor = kShieldHeld;
    display.emptyColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.22f);
}

void buildComboAndBar(Object& canvas, const UiKit& kit, GameCanvas& out, Player& player) {
    // Over the near road between the car and the bar: no scenery or card ever stands there.
    Object& combo = UiKit::element(canvas, "ComboText", kBottom, {600, 200}, {0, 250});
    // A hot orange, not red: red sinks into a magenta road; green once the combo protects.
    player.comboColor = glm::vec4(1.0f, 0.55f, 0.12f, 1.0f);
    player.protectiveComboColor = UiKit::kGreen;
    UiKit::outline(UiKit::label(combo, "", 150, player.comboColor), 7.0f);
    Clip pop = clip("ComboText Animation");
    pop->scale(0.0f, {1.8f, 1.8f, 1}, Ease::OutBack).scale(0.3f, {1, 1, 1});
    auto comboGraph = std::make_shared<engine::AnimatorController>();
    comboGraph->addState("Idle", clip("Idle")).addState("ComboText Animation", pop);
    out.comboTextAnimator = &combo.add<engine::Animator>(comboGraph);

    Object& bar = UiKit::element(canvas, "PowerupBar", kBottom, {700, 104}, {0, 70});
    // Narrower in a narrow window at a large interface scale, for the shield badge that hangs
    // off its left end.
    bar.get<engine::RectTransform>()->setNarrowToFit(kBadgeReach + UiKit::kScreenMargin);
    // A neon rim around a dark well, so the empty bar still reads on a dark road.
    kit.image(bar, kit.panel, glm::vec4(0.3f, 0.9f, 1.0f, 0.55f));
    auto& tap = bar.add<engine::Button>();
    UiKit::bindClick(tap, player, "ActivatePowerup");
    tap.addShortcut(engine::Key::Action);
    Object& well = UiKit::stretched(bar, "Well", 5.0f);
    kit.image(well, kit.panel, glm::vec4(0.04f, 0.02f, 0.1f, 0.92f)).setRaycastTarget(false);
    Object& fill = UiKit::stretched(bar, "Fill", 12.0f);
    auto& fillImage = kit.image(fill, kit.panel, UiKit::kCyan);
    fillImage.setType(engine::UiImage::Type::Filled);
    fillImage.setFill(engine::UiImage::FillMethod::Horizontal, 0);
    fillImage.setFillAmount(0.0f);
    fillImage.setRaycastTarget(false);
    out.barImage = &fillImage;
    Object& caption = UiKit::stretched(bar, "Label");
    UiKit::label(caption, "BOOST", 52, UiKit::kWhite).setRaycastTarget(false);
    buildShieldBadge(bar, kit);
}

void buildEffects(Object& canvas, const UiKit& kit, GameCanvas& out) {
    Object& ring = UiKit::element(canvas, "CircleEffect", kCenter, {1500, 1500});
    kit.image(ring, kit.ring, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f)).setRaycastTarget(false);
    ring.setLocalScale(glm::vec3(0.0f));
    Clip hidden = clip("Hidden");
    hidden->scale(0.0f, glm::vec3(0.0f));
    // The fade works on a group over the ring, so it starts from the ring's own strength
    // (which reduce flashing lowers) instead of jumping to a fixed one.
    ring.add<engine::CanvasGroup>().setBlocksRaycasts(false);
    Clip begin = clip("CircleEffectBegin Animation");
    begin->scale(0.0f, {0.2f, 0.2f, 1}, Ease::OutBack).scale(0.5f, {1, 1, 1});
    begin->alpha(0.0f, 1.0f);
    Clip end = clip("CircleEffectEnd Animation");
    end->scale(0.0f, {1, 1, 1}, Ease::Out).scale(0.6f, {1.9f, 1.9f, 1});
    end->alpha(0.0f, 1.0f).alpha(0.6f, 0.0f);
    auto ringGraph = std::make_shared<engine::AnimatorController>();
    ringGraph->addState("Hidden", hidden)
        .addState("CircleEffectBegin Animation", begin)
        .addState("CircleEffectEnd Animation", end);
    ring.add<engine::Animator>(ringGraph).setUnscaledTime(true);
    out.circleEffect = &ring;

    Object& banner = UiKit::element(canvas, "LevelCompletedText", {0.5f, 0.62f}, {980, 210});
    banner.add<engine::CanvasGroup>().setBlocksRaycasts(false);
    kit.image(banner, kit.panel, glm::vec4(0.05f, 0.02f, 0.14f, 0.88f));
    Object& title = UiKit::stretched(banner, "Title", 16.0f);
    UiKit::label(title, "LEVEL COMPLETE!", 92, UiKit::kYellow);
    Clip show = clip("Banner");
    show->scale(0.0f, {0.3f, 0.3f, 1}, Ease::OutBack).scale(0.4f, {1, 1, 1});
    show->alpha(0.0f, 1.0f).alpha(2.3f, 1.0f).alpha(3.0f, 0.0f).active(3.0f, false);
    auto& player = banner.add<engine::AnimationPlayer>();
    player.add(show);
    player.setPlayOnEnable("Banner");
    player.setUnscaledTime(true);
    banner.setActive(false);
    out.levelCompletedText = &banner;
}

// Returns the button that opens the level selector.
engine::Button& buildPauseMenu(Object& canvas, const UiKit& kit, GameCanvas& out, Game& game) {
    Object& menu = kit.dimmedPanel(canvas, "PauseMenu", {860, 1240}, "PAUSED");
    // The buttons go on the inner panel, not on the dimmed surround; dimmedPanel() has to provide
    // a child of this name.
    Object& panel = *menu.find("Panel");
    auto& resume =
        kit.button(panel, "Resume", "RESUME", UiKit::kGreen, kTop, {620, 130}, {0, -230});
    UiKit::bindClick(resume, game, "Resume");
    resume.addShortcut(engine::Key::Pause);
    resume.addShortcut(engine::Key::Back);
    menu.add<engine::FocusScope>().mainActions = {&resume.object()};
    UiKit::bindClick(
        kit.button(panel, "Restart", "RESTART", UiKit::kCyan, kTop, {620, 130}, {0, -390}), game,
        "RestartButton");
    auto& levels =
        kit.button(panel, "Levels", "LEVELS", UiKit::kYellow, kTop, {620, 130}, {0, -550});
    // Just the click sound is bound here. The selector does not exist yet, so build() adds the
    // handler that opens it to the button returned from this function.
    UiKit::bindClick(levels, game, "PlayButtonClickSound");
    UiKit::bindClick(
        kit.button(panel, "Menu", "MENU", UiKit::kMagenta, kTop, {620, 130}, {0, -710}), game,
        "ReturnToMenuButton");

    Object& caption = UiKit::element(panel, "Quality Caption", kTop, {620, 60}, {0, -880});
    UiKit::label(caption, "GRAPHICS QUALITY", 44, UiKit::kWhite);
    out.qualitySlider =
        &kit.slider(panel, "QualitySlider", kTop, {560, 34}, {0, -975}, UiKit::kCyan, 1.6f);
    auto& save =
        kit.button(panel, "SaveButton", "SAVE", UiKit::kWhite, kTop, {300, 100}, {0, -1070});
    // One click runs all three: a further bindClick adds a handler and does not replace the
    // earlier one.
    UiKit::bindClick(save, game, "saveSettings");
    UiKit::bindClick(save, game, "applySettings");
    UiKit::bindClick(save, game, "PlayButtonClickSound");
    menu.setActive(false);
    out.pauseMenu = &menu;
    return levels;
}

// The result screen, top to bottom: the title (by the run's result), the stars and the
// counters; its buttons come below (buildResultButtons).
Object& buildLoseMenuPanel(Object& canvas, const UiKit& kit) {
    Object& menu = kit.dimmedPanel(canvas, "LoseMenu", {900, 1320}, "RUN OVER");
    Object& panel = *menu.find("Panel");
    // Shown instead of "Title" when the level was completed.
    Object& completed = UiKit::element(panel, "Completed Title", kTop, {820, 150}, {0, -40});
    UiKit::label(completed, "LEVEL COMPLETE", 96, UiKit::kGreen);
    completed.setActive(false);
    Object& stars = UiKit::element(panel, "Stars", kTop, {720, 220}, {0, -185});
    starSlot(stars, kit, "Star 1", {0.5f, 0.5f}, {170, 170}, {-220, -10});
    starSlot(stars, kit, "Star 2", {0.5f, 0.5f}, {210, 210}, {0, 20});
    starSlot(stars, kit, "Star 3", {0.5f, 0.5f}, {170, 170}, {220, -10});

    struct Counter {
        const char* name;
        const char* caption;
        const char* start;
        float y;
        glm::vec4 color;
    };
    for (const Counter& c : {Counter{"FinalScore", "SCORE", "0", -425, UiKit::kWhite},
                             Counter{"FinalGems", "GEMS", "0", -530, UiKit::kYellow},
                             Counter{"HighestScore", "BEST", "0", -635, UiKit::kCyan}}) {
        Object& caption =
            UiKit::element(panel, std::string(c.name) + " Caption", {0, 1}, {330, 100}, {90, c.y});
        UiKit::label(caption, c.caption, 50, glm::vec4(1, 1, 1, 0.7f), Align::Left);
        Object& value = UiKit::element(panel, c.name, {1, 1}, {420, 100}, {-90, c.y});
        UiKit::label(value, c.start, 84, c.color, Align::Right);
    }
    // Between the counters and the buttons: a run with help says so.
    Object& assists = UiKit::element(panel, "Assists", kTop, {820, 60}, {0, -722});
    UiKit::label(assists, "", 40, glm::vec4(1, 1, 1, 0.75f), Align::Center, engine::FontRole::Body);
    return menu;
}

// A tilted stamp over the best score's row, popped in when the count passes the old best.
Object& buildNewBest(Object& panel, const UiKit& kit) {
    Object& stamp = UiKit::element(panel, "NewBest", {0, 1}, {300, 84}, {250, -640});
    stamp.add<engine::CanvasGroup>().setBlocksRaycasts(false);
    kit.image(stamp, kit.panel, UiKit::kYellow);
    Object& text = UiKit::stretched(stamp, "Text", 6.0f);
    UiKit::label(text, "NEW BEST!", 46, UiKit::kInk);
    stamp.setLocalEulerAngles({0.0f, 0.0f, 8.0f});
    Clip pop = clip("New Best");
    pop->scale(0.0f, {2.4f, 2.4f, 1}, Ease::OutBack).scale(0.35f, {1, 1, 1});
    pop->alpha(0.0f, 0.0f).alpha(0.15f, 1.0f);
    pop->scale(0.6f, {1, 1, 1}, Ease::InOut).scale(0.8f, {1.12f, 1.12f, 1}, Ease::InOut);
    pop->scale(1.0f, {1, 1, 1});
    auto& player = stamp.add<engine::AnimationPlayer>();
    player.add(pop);
    player.setPlayOnEnable("New Best");
    player.setUnscaledTime(true);
    stamp.setActive(false);
    return stamp;
}

// The result screen's buttons in rows from the screen's centre (the panel's): the main
// actions, the ad, then the way out. Hidden until the result screen shows them.
void buildResultButtons(Object& menu, Object& canvas, const UiKit& kit, Game& game,
                        ResultScreen& screen) {
    auto hidden = [](engine::Button& b) -> engine::Button& {
        b.object().setActive(false);
        return b;
    };
    auto& next = hidden(kit.button(menu, "NextLevelButton", "NEXT LEVEL", UiKit::kGreen, kCenter,
                                   {420, 140}, {0, 0}));
    UiKit::bindClick(next, game, "NextLevelButton");
    auto& retry = hidden(
        kit.button(menu, "RestartButton", "RETRY", UiKit::kCyan, kCenter, {240, 140}, {0, 0}));
    UiKit::bindClick(retry, game, "RestartButton");
    auto& triple = hidden(kit.button(menu, "TripleGemsReward", "WATCH AD: x3 GEMS", UiKit::kYellow,
                                     kCenter, {700, 120}, {0, 0}));
    UiKit::bindClick(triple, game, "PlayTripleGemsAd");
    auto& home = hidden(
        kit.button(menu, "HomeButton", "MENU", UiKit::kMagenta, kCenter, {330, 120}, {0, 0}));
    UiKit::bindClick(home, game, "ReturnToMenuButton");
    home.addShortcut(engine::Key::Back);
    auto& shop =
        hidden(kit.button(menu, "ShopButton", "SHOP", UiKit::kWhite, kCenter, {330, 120}, {0, 0}));
    engine::Ref<Object> canvasRef(&canvas);
    shop.onClick().bind([canvasRef] {
        Object* c = canvasRef.get();
        if (Object* shopPanel = c ? c->find("Shop") : nullptr) shopPanel->setActive(true);
    });
    screen.rows = {{{&next.object(), &retry.object()}},
                   {{&triple.object()}},
                   {{&home.object(), &shop.object()}}};
    // About 40 units of air under the counters and between rows.
    screen.firstRowY = -200.0f;
    screen.rowStep = 165.0f;
    screen.width = 700.0f;
    screen.gap = 40.0f;
    screen.nextLevelButton = &next.object();
    screen.restartButton = &retry.object();
    screen.tripleGemsReward = &triple.object();
}

Object& buildLoseMenu(Object& canvas, const UiKit& kit, Game& game, ResultScreen& screen) {
    Object& menu = buildLoseMenuPanel(canvas, kit);
    screen.newBest = &buildNewBest(*menu.find("Panel"), kit);
    screen.assistsText = menu.find("Panel")->find("Assists")->get<engine::TextLabel>();
    screen.panel = menu.find("Panel");
    buildResultButtons(menu, canvas, kit, game, screen);
    DailyBoardPanel::build(menu, kit);
    // The keys start on next level when it shows, else on retry; Space is the boost a
    // player may still be pressing at the crash, so only Enter presses here.
    auto& focus = menu.add<engine::FocusScope>();
    focus.mainActions = {menu.find("NextLevelButton"), menu.find("RestartButton")};
    focus.ownKeys = engine::keySet(engine::Key::Action);
    screen.focus = &focus;
    screen.focusDelay = 0.5f;
    screen.adDelay = 1.5f;
    menu.setActive(false);
    return menu;
}

std::shared_ptr<engine::AnimatorController> canvasGraph() {
    auto enter = [](AnimationClip& c) {
        c.alpha(0.0f, 0.0f, Ease::Linear, "LoseMenu").alpha(0.35f, 1.0f, Ease::Linear, "LoseMenu");
        c.scale(0.0f, {0.6f, 0.6f, 1}, Ease::OutBack, "LoseMenu/Panel")
            .scale(0.5f, {1, 1, 1}, Ease::Linear, "LoseMenu/Panel");
    };
    // Each star sounds as it lands; the third, the top star, has its own sound.
    auto starPop = [](AnimationClip& c, const std::string& star, float at) {
        const std::string path = "LoseMenu/Panel/Stars/" + star + "/Star";
        c.event(at + 0.2f, star == "Star 3" ? "PlayTopStarEarnSound" : "PlayStarEarnSound");
        c.active(at, true, path);
        c.scale(at, {0.1f, 0.1f, 1}, Ease::OutBack, path)
            .scale(at + 0.35f, {1, 1, 1}, Ease::Linear, path);
    };
    Clip end = clip("LevelEndUIAnimation");
    enter(*end);
    Clip star1 = clip("Star 1");
    enter(*star1);
    starPop(*star1, "Star 1", 0.6f);
    Clip star2 = clip("Star 2");
    starPop(*star2, "Star 2", 0.05f);
    Clip star3 = clip("Star 3");
    starPop(*star3, "Star 3", 0.05f);
    auto graph = std::make_shared<engine::AnimatorController>();
    graph->addState("Idle", clip("Idle"))
        .addState("LevelEndUIAnimation", end)
        .addState("Star 1", star1)
        .addState("Star 2", star2)
        .addState("Star 3", star3)
        .addFlag("Star 2")
        .addFlag("Star 3")
        .addTransition("Star 1", "Star 2", {{"Star 2", true}}, true)
        .addTransition("Star 2", "Star 3", {{"Star 3", true}}, true);
    return graph;
}

}  // namespace

GameCanvas GameCanvas::build(engine::Scene& scene, const UiKit& kit, Game& game, Player& player) {
    GameCanvas out;
    Object& canvas = scene.create("Canvas");
    canvas.add<engine::Canvas>();
    out.canvas = &canvas;
    buildEffects(canvas, kit, out);
    buildHud(canvas, kit, out, game);
    buildComboAndBar(canvas, kit, out, player);
    buildUpgradeMarks(canvas, kit);
    Object& card = buildAudioDisplay(scene.engine(), canvas);
    Object& tutorial = TutorialPanel::build(canvas, kit);
    engine::Button& levels = buildPauseMenu(canvas, kit, out, game);
    auto& screen = canvas.add<ResultScreen>();
    Object& loseMenu = buildLoseMenu(canvas, kit, game, screen);
    Object& shop = *ShopPanel::build(scene, canvas, kit, game).panel;
    Object& daily = DailyIntroPanel::build(canvas, kit);
    // Built last: it opens over the menu that opens it.
    LevelSelectorPanel selectorPanel = LevelSelectorPanel::build(scene, canvas, kit, game);
    Object& selector = *selectorPanel.panel;
    selectorPanel.closeButton->addShortcut(engine::Key::Back);
    auto& nowPlaying = *card.get<NowPlayingCard>();
    for (Object* panel :
         {tutorial.find("Tap"), tutorial.find("Information1"), tutorial.find("Information2"),
          out.pauseMenu, &loseMenu, &shop, &selector, &daily})
        nowPlaying.panels.emplace_back(panel);
    engine::Ref<Object> selectorRef(&selector);
    levels.onClick().bind([selectorRef] {
        if (Object* s = selectorRef.get()) s->setActive(true);
    });
    auto& animator = canvas.add<engine::Animator>(canvasGraph());
    animator.setUnscaledTime(true);
    // The star clips' sounds.
    canvas.add<AnimationEvents>();
    out.canvasAnimator = &animator;
    return out;
}

}  // namespace game
