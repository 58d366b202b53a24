// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/MenuScene.h"

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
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
#include "engine/ui/UiImage.h"
#include "frontend/BackKey.h"
#include "frontend/BeatRunMenu.h"
#include "frontend/DailyChallengeEntry.h"
#include "frontend/GemBalance.h"
#include "frontend/Menu.h"
#include "music/CameraBeat.h"
#include "platform/DailyRewardsScreen.h"
#include "scenes/BeatRunPanel.h"
#include "scenes/CaptionLine.h"
#include "scenes/DailyRewardsPanel.h"
#include "scenes/Decorations.h"
#include "scenes/LevelSelectorPanel.h"
#include "scenes/Managers.h"
#include "scenes/RoadLook.h"
#include "scenes/SettingsPanel.h"
#include "scenes/ShopPanel.h"
#include "shop/ShopLoader.h"

namespace game {

namespace {

// Assembles the main menu: managers and road first, then one canvas whose Main group holds the
// title, gem balance and buttons, while the panels are built on the canvas outside that group.
// Buttons reach behaviours by method name through bindClick; lambdas holding Refs play the fades
// and show panels. PLAY and the level selector's BACK each drive both a call on Menu and a clip on
// the canvas's fade player. Object names tie the parts together, since clips, click handlers and
// the back key's table look objects up by name, so renaming one means changing its lookups too.
constexpr glm::vec2 kMainLeastSize{980, 1560};

using engine::AnimationClip;
using engine::Ease;
using engine::Object;
using Align = engine::TextLabel::Align;

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
// The camera waits low behind the parked car, the sun and the road's neon ahead.
constexpr glm::vec3 kCameraPosition{0.0f, 2.0f, -12.5f};
// Used both for the resting camera and for the clips' rest keys, so the flight starts from and
// returns to the pose that placeCamera sets.
constexpr float kCameraPitch = 7.0f;
// PLAY sends the camera over the car and down the road (local to the camera's holder),
// done before the level selector opens 2.1 s after the press.
constexpr glm::vec3 kFlight{0.0f, 1.6f, 30.0f};
constexpr float kFlightPitch = 0.0f;
constexpr float kFlightSeconds = 2.0f;
constexpr float kReturnSeconds = 1.2f;
// The menu's buttons fade out as the camera leaves and back in once it has returned.
constexpr float kFadeOutSeconds = 0.35f;
// Counted from the start of "Menu In": Main stays at alpha 0 until 0.6 s, then reaches 1 at 0.6 +
// 0.45 = 1.05 s.
constexpr float kFadeInDelay = 0.6f;
constexpr float kFadeInSeconds = 0.45f;
constexpr glm::vec4 kSoftText{0.85f, 0.82f, 1.0f, 1.0f};

// Each state takes its clip's name, so a state is asked for by that same text. No transitions are
// added here; a change of state has to be requested from outside the graph.
std::shared_ptr<engine::AnimatorController> cameraGraph() {
    const glm::vec3 rest{kCameraPitch, 0.0f, 0.0f};
    const glm::vec3 away{kFlightPitch, 0.0f, 0.0f};
    auto out = std::make_shared<AnimationClip>("Menu Play Clicked Animation");
    // Positions are local to the holder, which already carries kCameraPosition, so the flight
    // starts at zero. With the holder unturned it ends at (0, 2 + 1.6, -12.5 + 30) = (0, 3.6,
    // 17.5) in the world.
    out->position(0.0f, glm::vec3(0.0f), Ease::InOut).position(kFlightSeconds, kFlight);
    out->rotation(0.0f, rest, Ease::InOut).rotation(kFlightSeconds, away);
    auto back = std::make_shared<AnimationClip>("Menu Play Clicked Animation Reverse");
    // Starts from the exact pose in which the outward clip ends, so the camera does not jump when
    // one follows the other.
    back->position(0.0f, kFlight, Ease::InOut).position(kReturnSeconds, glm::vec3(0.0f));
    back->rotation(0.0f, away, Ease::InOut).rotation(kReturnSeconds, rest);
    auto graph = std::make_shared<engine::AnimatorController>();
    // An empty clip: it has no keys, so the camera keeps the pose placeCamera gave it.
    graph->addState("Idle", std::make_shared<AnimationClip>("Idle"))
        .addState(out->name(), out)
        .addState(back->name(), back);
    return graph;
}

void placeCamera(const RoadLook& look) {
    // Position goes on the holder and pitch on the camera itself. Putting the position on the
    // camera would be undone by the clips, whose keys write its local position.
    look.cameraHolder->setPosition(kCameraPosition);
    look.camera->setLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    // Unscaled time keeps the flight at its real length whatever the game's time scale is.
    look.camera->add<engine::Animator>(cameraGraph()).setUnscaledTime(true);
    look.camera->add<CameraBeat>();
}

// "Menu Out" and "Menu In" on the canvas fade its "Main" group with the camera's flight.
engine::AnimationPlayer& addMainFades(Object& canvas) {
    // Every key of both clips names "Main", the child that build creates under this canvas after
    // the player is added.
    auto fadeOut = std::make_shared<AnimationClip>("Menu Out");
    fadeOut->alpha(0.0f, 1.0f, Ease::Linear, "Main")
        .alpha(kFadeOutSeconds, 0.0f, Ease::Linear, "Main");
    // Main is switched off only once its alpha has reached 0, at 0.35 s. Switching it off sooner
    // would cut the fade short, and leaving it on would keep invisible buttons in place.
    fadeOut->active(kFadeOutSeconds, false, "Main");
    auto fadeIn = std::make_shared<AnimationClip>("Menu In");
    // "Menu Out" leaves Main inactive, so it has to be activated before a fade can show. The alpha
    // key at the same moment holds it at 0, which keeps the menu from flashing up at full
    // strength.
    fadeIn->active(0.0f, true, "Main");
    fadeIn->alpha(0.0f, 0.0f, Ease::Linear, "Main")
        .alpha(kFadeInDelay, 0.0f, Ease::Out, "Main")
        .alpha(kFadeInDelay + kFadeInSeconds, 1.0f, Ease::Linear, "Main");
    auto& player = canvas.add<engine::AnimationPlayer>();
    player.add(fadeOut);
    player.add(fadeIn);
    player.setUnscaledTime(true);
    return player;
}

// The handler keeps the clip name as a bare pointer, so pass a string literal or other text that
// outlives the button.
void playOnClick(engine::Button& button, engine::AnimationPlayer& player, const char* clip) {
    engine::Ref<engine::AnimationPlayer> ref(&player);
    button.onClick().bind([ref, clip] {
        // The Ref yields null once the player is gone, and the click then does nothing.
        if (engine::AnimationPlayer* p = ref.get()) p->play(clip);
    });
}

void buildTitle(Object& main) {
    Object& title = UiKit::element(main, "Title", kTop, {1000, 260}, {0, -200});
    UiKit::label(title, "RUVELTA", 200, UiKit::kCyan).setShadow(UiKit::kMagenta, {7.0f, -7.0f});
    Object& tagline = UiKit::element(main, "Tagline", kTop, {900, 80}, {0, -450});
    UiKit::label(tagline, "DRIVE THE BEAT", 58, UiKit::kWhite);
}

// The gems to spend, between SHOP and REWARDS and above the title, in the currency's cyan.
void buildGemBalance(Object& main, const UiKit& kit) {
    Object& pill = UiKit::element(main, "Gem Balance", kTop, {300, 96}, {0, -42});
    // Takes only the colour of kInk and sets its own opacity of 0.72. Neither the pill nor its
    // contents are raycast targets, so they do not take presses.
    kit.image(pill, kit.panel, glm::vec4(glm::vec3(UiKit::kInk), 0.72f)).setRaycastTarget(false);
    Object& icon = UiKit::element(pill, "Gem", {0.0f, 0.5f}, {60, 60}, {26, 0});
    kit.image(icon, kit.gem, UiKit::kCyan).setRaycastTarget(false);
    // Just after the gem, as the run's counter reads.
    Object& figure = UiKit::element(pill, "Figure", {0.0f, 0.5f}, {180, 80}, {100, 0});
    auto& text = UiKit::label(figure, "0", 54, UiKit::kWhite, Align::Left);
    text.setRaycastTarget(false);
    pill.add<GemBalance>().label = &text;
}

// The hint under MUSIC that invites the player to bring their own tracks; it breathes so
// it is noticed.
void buildMusicHint(Object& musicButton, const UiKit& kit) {
    Object& hint = UiKit::element(musicButton, "MusicSuggestion", kBottom, {440, 60}, {0, -72});
    kit.image(hint, kit.panel, glm::vec4(0.3f, 0.04f, 0.26f, 0.9f)).setRaycastTarget(false);
    Object& text = UiKit::stretched(hint, "Text", 6.0f);
    UiKit::label(text, "Play your own music!", 34, UiKit::kWhite, Align::Center,
                 engine::FontRole::Body)
        .setRaycastTarget(false);
    // Grows by 6% over 0.7 s and shrinks back over the next 0.7 s. The first and last keys are
    // equal, so the 1.4 s loop repeats without a jump.
    auto pulse = std::make_shared<AnimationClip>("MusicSuggestion Pulse");
    pulse->scale(0.0f, glm::vec3(1.0f), Ease::InOut)
        .scale(0.7f, {1.06f, 1.06f, 1.0f}, Ease::InOut)
        .scale(1.4f, glm::vec3(1.0f));
    pulse->setLoop(true);
    auto graph = std::make_shared<engine::AnimatorController>();
    graph->addState(pulse->name(), pulse);
    hint.add<engine::Animator>(graph).setUnscaledTime(true);
    // Built hidden; the hint appears, and its pulse with it, when this object is activated.
    hint.setActive(false);
}

// The canvas is needed beside Main because the settings panel hangs from the canvas, not from
// Main.
void buildButtons(Object& main, Object& canvas, const UiKit& kit, Menu& menu,
                  engine::AnimationPlayer& fades) {
    auto& play =
        kit.button(main, "Play Button", "PLAY", UiKit::kYellow, kBottom, {660, 170}, {0, 780});
    // Keyboard or pad focus begins on PLAY.
    main.add<engine::FocusScope>().mainActions = {&play.object()};
    UiKit::bindClick(play, menu, "PlayButtonClickSound");
    UiKit::bindClick(play, menu, "PlayButtonClicked");
    // The third binding on PLAY: the fade starts with the press and is over after 0.35 s, well
    // inside the 2 s flight.
    playOnClick(play, fades, "Menu Out");

    auto& daily = kit.button(main, "Daily Challenge Button", "DAILY CHALLENGE", UiKit::kMagenta,
                             kBottom, {440, 110}, {-235, 190});
    UiKit::bindClick(daily, main.add<DailyChallengeEntry>(), "StartDailyChallenge");
    auto& beat = kit.button(main, "Beat Run Button", "BEAT RUN", UiKit::kYellow, kBottom,
                            {440, 110}, {235, 190});
    // The behaviour sits on the button's own object, where build later fetches it to hand to
    // BeatRunPanel. Moving it elsewhere would leave that lookup with null.
    UiKit::bindClick(beat, beat.object().add<BeatRunMenu>(), "Open");

    auto& garage =
        kit.button(main, "Garage Button", "GARAGE", UiKit::kCyan, kBottom, {440, 130}, {-235, 580});
    UiKit::bindClick(garage, menu, "CarSelectorClick");

    auto& music =
        kit.button(main, "Music Button", "MUSIC", UiKit::kMagenta, kBottom, {440, 130}, {235, 580});
    UiKit::bindClick(music, menu, "OpenMusicDirectorySelector");
    buildMusicHint(music.object(), kit);
    Decorations::turningRecord(music.object(), kit);

    UiKit::bindClick(kit.button(main, "Leaderboard Button", "LEADERBOARD", UiKit::kGreen, kBottom,
                                {440, 110}, {-235, 380}),
                     menu, "ShowLeaderboard");
    UiKit::bindClick(kit.button(main, "Achievements Button", "ACHIEVEMENTS", UiKit::kGreen, kBottom,
                                {440, 110}, {235, 380}),
                     menu, "ShowAchievements");

    auto& settings = kit.button(main, "Settings Button", "SETTINGS", UiKit::kWhite, kBottom,
                                {440, 100}, {0, 55});
    UiKit::bindClick(settings, menu, "PlayPaperFlipSlip");
    // The settings panel is built after these buttons, so it is looked up by name at the click
    // rather than captured here. A missing canvas or panel makes the click do nothing.
    engine::Ref<Object> canvasRef(&canvas);
    settings.onClick().bind([canvasRef] {
        Object* c = canvasRef.get();
        if (Object* panel = c ? c->find("Settings") : nullptr) panel->setActive(true);
    });
}

Object& buildReviewReminder(Object& canvas, const UiKit& kit, Menu& menu) {
    Object& reminder = kit.dimmedPanel(canvas, "ReviewReminder", {900, 820}, "ENJOYING IT?");
    // Dereferenced unchecked: this relies on dimmedPanel making a child called "Panel", as does
    // the quit question.
    Object& panel = *reminder.find("Panel");
    Object& ask = UiKit::element(panel, "Text", kTop, {780, 240}, {0, -210});
    auto& text = UiKit::label(ask,
                              "You have been driving a while. A review on the store helps the "
                              "game find new drivers.",
                              46, kSoftText, Align::Center, engine::FontRole::Body);
    text.setWrap(true);
    auto& rate =
        kit.button(panel, "Rate", "RATE RUVELTA", UiKit::kYellow, kBottom, {640, 140}, {0, 220});
    UiKit::bindClick(rate, menu, "OpenStorePage");
    UiKit::hideOnClick(rate, reminder);
    auto& later = kit.button(panel, "Later", "LATER", UiKit::kWhite, kBottom, {400, 110}, {0, 70});
    UiKit::bindClick(later, menu, "PlayButtonClickSound");
    UiKit::hideOnClick(later, reminder);
    // Focus starts on RATE, while the back key's table names LATER as this panel's button.
    reminder.add<engine::FocusScope>().mainActions = {&rate.object()};
    reminder.setActive(false);
    return reminder;
}

// YES goes to the BackKey behaviour and NO merely hides the question, so both must exist before
// this is called.
Object& buildQuitQuestion(Object& canvas, const UiKit& kit, Menu& menu, BackKey& back) {
    Object& question = kit.dimmedPanel(canvas, "Quit Question", {760, 560}, "QUIT?");
    Object& panel = *question.find("Panel");
    Object& ask = UiKit::element(panel, "Text", kTop, {680, 90}, {0, -200});
    UiKit::label(ask, "Leave the road for now?", 46, kSoftText, Align::Center,
                 engine::FontRole::Body);
    auto& yes = kit.button(panel, "Yes", "YES", UiKit::kMagenta, kBottom, {300, 130}, {-170, 80});
    UiKit::bindClick(yes, back, "Quit");
    question.add<engine::FocusScope>().mainActions = {&yes.object()};
    auto& no = kit.button(panel, "No", "NO", UiKit::kCyan, kBottom, {300, 130}, {170, 80});
    UiKit::bindClick(no, menu, "PlayButtonClickSound");
    UiKit::hideOnClick(no, question);
    question.setActive(false);
    return question;
}

// The run's shop, opened from the menu's top-left corner (the rewards take the right one);
// the menu's back key closes it.
void buildShop(engine::Scene& scene, Object& canvas, const UiKit& kit, Menu& menu) {
    // Needs Main to exist already, as the SHOP button is placed in it and the lookup below is not
    // checked. Being in Main, the button fades with the rest of the menu.
    ShopPanel shop = ShopPanel::build(scene, canvas, kit, menu);
    // The shop is listed in the canvas's BackKey table, so its loader must leave the key alone;
    // otherwise two behaviours would answer one press.
    shop.loader->handlesBackKey = false;
    auto& open = kit.button(*canvas.find("Main"), "Shop Button", "SHOP", UiKit::kCyan, {0, 1},
                            {250, 100}, {40, -40});
    UiKit::bindClick(open, menu, "PlayButtonClickSound");
    engine::Ref<Object> panel(shop.panel);
    open.onClick().bind([panel] {
        if (Object* p = panel.get()) p->setActive(true);
    });
}

}  // namespace

void MenuScene::build(engine::Scene& scene, const SceneContent& content) {
    Managers::build(scene, content.library);
    RoadLook look = RoadLook::build(scene, content.library, true);
    placeCamera(look);

    // Before the menu, whose wake-up plays the greeting: under the title, over the road.
    CaptionLine::build(scene, content.ui, 1290.0f);
    Object& canvas = scene.create("Canvas");
    canvas.add<engine::Canvas>();
    // Menu and BackKey are added before any button is built, because the builders bind clicks to
    // them.
    auto& menu = canvas.add<Menu>();
    auto& back = canvas.add<BackKey>();
    engine::AnimationPlayer& fades = addMainFades(canvas);

    Object& main = UiKit::stretched(canvas, "Main");
    // The title above and the buttons below need this much room; a larger interface scale
    // shrinks the menu back to it rather than let them meet.
    main.get<engine::RectTransform>()->setFitInParent(0.0f, kMainLeastSize);
    // The alpha keys of "Menu Out" and "Menu In" fade Main and everything in it through this
    // group.
    main.add<engine::CanvasGroup>();
    buildTitle(main);
    buildGemBalance(main, content.ui);
    buildButtons(main, canvas, content.ui, menu, fades);

    menu.reviewReminder = &buildReviewReminder(canvas, content.ui, menu);
    LevelSelectorPanel selector = LevelSelectorPanel::build(scene, canvas, content.ui, menu);
    // LevelSelectorPanel has already bound BACK to hide the panel and play the click sound. These
    // two bindings add the menu's own part: telling Menu, and fading Main back in.
    UiKit::bindClick(*selector.closeButton, menu, "DisableLevelSelector");
    playOnClick(*selector.closeButton, fades, "Menu In");
    menu.levelSelector = selector.panel;
    menu.qualitySlider = SettingsPanel::build(canvas, content.ui).qualitySlider;
    buildShop(scene, canvas, content.ui, menu);
    buildQuitQuestion(canvas, content.ui, menu, back);
    DailyRewardsPanel::build(scene, canvas, main, content.ui);
    // Must follow buildButtons, which creates both this button and the BeatRunMenu on it.
    if (auto* beat = main.find("Beat Run Button"))
        BeatRunPanel::build(scene, canvas, content.ui, *beat->get<BeatRunMenu>());

    back.canvas = &canvas;
    // A row gives a panel's path from the canvas, then its closing button's path from that panel:
    // "Shop/Item Purchase" with "Close" means Shop/Item Purchase/Close. A new panel that the back
    // key should close needs a row here.
    back.panels = {
        {"ReviewReminder", "Panel/Later"},
        {"LevelSelector", "CloseButton"},
        {"BeatRun", "CloseButton"},
        {"Settings", ""},
        {"Settings/Player Name", "Panel/Cancel"},
        {"Settings/Controls", "Panel/Back"},
        {"Shop", "CloseButton"},
        {"Shop/Item Purchase", "Close"},
        {engine::DailyRewardsScreen::kName, engine::DailyRewardsScreen::kCloseButton},
        {"Quit Question", "Panel/No"},
    };
    // Must match the name given in buildQuitQuestion, whose returned reference is not used.
    back.quitQuestion = "Quit Question";
}

}  // namespace game
