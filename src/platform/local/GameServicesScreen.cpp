// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/GameServicesScreen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/local/ScreenStyle.h"

namespace engine {

namespace {

using namespace screen_style;
// Builds a full-screen list of either the leaderboard's scores or the achievements, and takes it
// down when the service's state moves on. open() assembles the object tree in one batch, has
// fillLeaderboard() or fillAchievements() add the rows, and stamps the component with the
// service's current screen and opening number. frameStep() compares those two values with the
// service and destroys the object on a mismatch. The close button and a back press only ask the
// service to close, and removal follows from that comparison. Rows are filled once, so a screen
// already open does not pick up later changes.
const glm::vec4 kGold{1.0f, 0.8f, 0.3f, 1.0f};
const glm::vec4 kDim{1.0f, 1.0f, 1.0f, 0.45f};
constexpr glm::vec2 kRowSize{960, 150};

TextLabel& label(Object& parent, const char* name, std::string text, float size, glm::vec2 anchor,
                 glm::vec2 box, glm::vec2 position, glm::vec4 color,
                 TextLabel::Align align = TextLabel::Align::Left, FontRole font = FontRole::Body) {
    auto& l = RectTransform::placedChild(parent, name, anchor, box, position)
                  .add<TextLabel>(std::move(text), size, font);
    l.setColor(color);
    l.setAlignment(align);
    return l;
}

// One plate of the list; the grid places it.
Object& row(Object& content, const std::string& name, UiSystem& ui) {
    return rowPlate(content, name, kRowSize, ui).object();
}

// The date part of an ISO 8601 time.
std::string day(const std::string& iso) {
    // Ten characters cover YYYY-MM-DD, so "2030-05-01T12:00:00Z" gives "2030-05-01". An empty or
    // shorter string comes back whole, because position 0 is valid for a string of any length.
    return iso.substr(0, 10);
}

}  // namespace

// `services` is read only during this call, while `engine` is kept by the close button's listener
// and has to outlive it. The returned component sits on the new root object, so the reference is
// good only until frameStep() destroys that object.
GameServicesScreen& GameServicesScreen::open(Engine& engine, const LocalGameServices& services) {
    UiSystem& ui = engine.service<UiSystem>();
    // Whatever the service reports other than Leaderboard is built as the achievements list.
    bool leaderboard = services.screen() == LocalGameServices::Screen::Leaderboard;
    const std::string title = leaderboard ? (services.catalogue().leaderboardTitle.empty()
                                                 ? std::string("Leaderboard")
                                                 : services.catalogue().leaderboardTitle)
                                          : std::string("Achievements");
    // There is no return between this and endBatch(), which keeps the two calls paired; an early
    // exit added below would have to end the batch first.
    engine.beginBatch();
    Object& root = engine.persistentScene().create("GameServicesScreen");
    root.add<Canvas>().setSortOrder(kSortOrder);
    // Keys and a gamepad move through its controls too.
    root.add<FocusScope>();
    root.add<RectTransform>().stretch();
    Object& backdrop = root.createChild("Backdrop");
    backdrop.add<RectTransform>().stretch();
    // Opaque: even a few percent of the menu's bright buttons show through the list.
    backdrop.add<UiImage>(Sprite{}, glm::vec4(glm::vec3(kBackdrop), 1.0f));

    label(root, "Title", title, 96.0f, {0.5f, 1.0f}, {1000, 140}, {0, -130}, kAccent,
          TextLabel::Align::Center, FontRole::Heading);
    label(root, "Player", services.userName(), 48.0f, {0.5f, 1.0f}, {1000, 80}, {0, -230}, kDim,
          TextLabel::Align::Center);

    Object& view = root.createChild("Scroll View");
    view.add<RectTransform>().stretch(60, 260, 60, 320);
    Object& viewport = view.createChild("Viewport");
    viewport.add<RectTransform>().stretch();
    viewport.add<RectMask>();
    auto& rect = listContent(viewport, kRowSize, 20.0f);
    Object& content = rect.object();
    auto& scroll = view.add<ScrollView>();
    scroll.setViewport(Ref<RectTransform>(viewport.get<RectTransform>()));
    scroll.setContent(Ref<RectTransform>(&rect));
    if (leaderboard)
        fillLeaderboard(content, services, ui);
    else
        fillAchievements(content, services, ui);

    Object& close = RectTransform::placedChild(root, "Close", {0.5f, 0.0f}, {420, 130}, {0, 130});
    auto& plate = close.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), kAccent);
    plate.setType(UiImage::Type::Sliced);
    label(close, "Label", "CLOSE", 56.0f, {0.5f, 0.5f}, {420, 130}, {0, 0},
          glm::vec4(0.04f, 0.03f, 0.1f, 1.0f), TextLabel::Align::Center, FontRole::Heading);
    // The service is looked up again at the press instead of being captured: `services` is const
    // here, and it may no longer be registered by then.
    close.add<Button>().onClick().addListener([&engine] {
        if (auto* s = engine.findService<LocalGameServices>()) s->closeScreen();
    });

    GameServicesScreen& screen = root.add<GameServicesScreen>();
    // frameStep() needs both values to recognise its own screen. Left at the default None, screen_
    // would not match an open leaderboard or achievements screen, and the object would be
    // destroyed on its first step.
    screen.screen_ = services.screen();
    screen.opening_ = services.screenOpening();
    engine.endBatch();
    return screen;
}

void GameServicesScreen::fillLeaderboard(Object& content, const LocalGameServices& services,
                                         UiSystem& ui) {
    // The rank is the position in this list. Nothing is sorted here, and equal scores still get
    // different ranks: two entries of 500 in front show as 1 and 2.
    const auto& scores = services.leaderboard().scores(services.catalogue().leaderboardId);
    if (scores.empty()) {
        Object& r = row(content, "Empty", ui);
        label(r, "Text", "No scores yet: finish a run", 48.0f, {0.5f, 0.5f}, {900, 120}, {0, 0},
              kDim, TextLabel::Align::Center);
    }
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto& e = scores[i];
        Object& r = row(content, "Rank " + std::to_string(i + 1), ui);
        glm::vec4 rankColor = i == 0 ? kGold : kWhite;
        label(r, "Rank", std::to_string(i + 1), 56.0f, {0.0f, 0.5f}, {140, 120}, {30, 0}, rankColor,
              TextLabel::Align::Center, FontRole::Heading);
        label(r, "Player", e.player, 44.0f, {0.0f, 0.5f}, {440, 60}, {200, 22}, kWhite);
        label(r, "Date", day(e.date), 36.0f, {0.0f, 0.5f}, {440, 50}, {200, -30}, kDim);
        label(r, "Score", std::to_string(e.score), 64.0f, {1.0f, 0.5f}, {300, 120}, {-50, 0},
              kAccent, TextLabel::Align::Right, FontRole::Heading);
    }
}

void GameServicesScreen::fillAchievements(Object& content, const LocalGameServices& services,
                                          UiSystem& ui) {
    // The catalogue decides which rows appear and in what order, so recorded progress for an id it
    // does not list is not shown.
    for (const auto& a : services.catalogue().achievements) {
        auto p = services.achievements().progress(a.id);
        Object& r = row(content, a.id, ui);
        Object& icon = RectTransform::placedChild(r, "Icon", {0.0f, 0.5f}, {100, 100}, {40, 0});
        icon.add<UiImage>(ui.sprite(p.unlocked ? SpriteShape::Star : SpriteShape::Lock),
                          p.unlocked ? kGold : kDim);
        label(r, "Title", a.title, 48.0f, {0.0f, 0.5f}, {480, 64}, {170, 26},
              p.unlocked ? kWhite : kDim, TextLabel::Align::Left, FontRole::Heading);
        label(r, "Description", a.description, 34.0f, {0.0f, 0.5f}, {480, 50}, {170, -30}, kDim);
        std::string state;
        // Being unlocked wins over the step count, so a finished incremental achievement shows its
        // date and not "10 / 10". With 3 of 10 steps the text is "3 / 10"; a locked one without
        // steps reads "Locked".
        if (p.unlocked)
            state = "Unlocked " + day(p.unlockedAt);
        else if (a.totalSteps > 0)
            state = std::to_string(p.steps) + " / " + std::to_string(a.totalSteps);
        else
            state = "Locked";
        label(r, "Progress", state, 34.0f, {1.0f, 0.5f}, {260, 90}, {-30, 20},
              p.unlocked ? kGold : kWhite, TextLabel::Align::Right);
        // The test for a positive total also protects the division below from a zero divisor.
        if (a.totalSteps > 0 && !p.unlocked) {
            Object& bar = RectTransform::placedChild(r, "Bar", {1.0f, 0.5f}, {240, 18}, {-40, -34});
            bar.add<UiImage>(Sprite{}, kRow);
            // The fill has the full size of the bar; how much of it shows is set by the fill
            // amount, not by its width.
            auto& fill = RectTransform::placedChild(bar, "Fill", {0.5f, 0.5f}, {240, 18})
                             .add<UiImage>(Sprite{}, kAccent);
            fill.setType(UiImage::Type::Filled);
            fill.setFill(UiImage::FillMethod::Horizontal, 0);
            // The cast comes before the division, so 3 of 10 steps gives 0.3; dividing the
            // integers would give 0.
            fill.setFillAmount(static_cast<float>(p.steps) / a.totalSteps);
        }
    }
}

void GameServicesScreen::frameStep() {
    auto* services = engine().findService<LocalGameServices>();
    // The opening number catches the same kind of screen being opened again, where screen() alone
    // would still match. Returning right after destroy() keeps an outdated screen from passing a
    // back press on to the service.
    if (!services || services->screen() != screen_ || services->screenOpening() != opening_) {
        engine().destroy(object());
        return;
    }
    // The object is not destroyed here: a later step does that once the service no longer reports
    // this screen and opening.
    if (input().backPressed()) services->closeScreen();
}

}  // namespace engine
