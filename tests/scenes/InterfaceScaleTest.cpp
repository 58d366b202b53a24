// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RunPictures.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kScales[] = {1.0f, 1.25f, 1.5f};
// Pixels two texts may share (antialiased rims) before they count as overlapping.
constexpr float kSlack = 1.0f;

struct PlacedText {
    std::string path;
    std::string text;
    glm::vec4 box;
    bool whole;
};

std::string pathOf(const engine::Object& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

bool under(const engine::Object* o, const engine::Object& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

bool inside(glm::vec4 box, glm::vec4 area) {
    return box.x >= area.x - kSlack && box.y >= area.y - kSlack &&
           box.x + box.z <= area.x + area.z + kSlack && box.y + box.w <= area.y + area.w + kSlack;
}

bool overlap(glm::vec4 a, glm::vec4 b) {
    return a.x + a.z > b.x + kSlack && b.x + b.z > a.x + kSlack && a.y + a.w > b.y + kSlack &&
           b.y + b.w > a.y + kSlack;
}

// Every text shown under `root`, where the layout puts it; texts scrolled out of their view
// or faded out are not shown.
// The screen box of the view of the scrolling panel `o` lies in; zero width: none.
glm::vec4 scrollViewOf(engine::UiSystem& ui, const engine::Object& o) {
    for (const engine::Object* p = o.parent(); p; p = p->parent()) {
        const auto* scroll = p->get<engine::ScrollView>();
        if (!scroll || !scroll->viewport()) continue;
        if (const engine::UiNode* view = ui.nodeOf(scroll->viewport()->object()))
            return view->screenBounds();
    }
    return glm::vec4(0.0f);
}

std::vector<PlacedText> textsUnder(engine::Engine& e, const engine::Object& root) {
    auto& ui = e.service<engine::UiSystem>();
    std::vector<PlacedText> out;
    for (const engine::CanvasLayout& layout : ui.layouts())
        for (const engine::UiNode& n : layout.nodes()) {
            const auto* label = n.object->get<engine::TextLabel>();
            if (!label || !label->enabled() || label->text().empty() || !under(n.object, root))
                continue;
            if (n.alpha * label->color().a < 0.05f) continue;
            const engine::TextLabel::Extent extent = label->extent(ui.fonts(), n);
            if (n.clip.z > 0.0f && !overlap(extent.box, n.clip)) continue;
            // A scrolling panel's rows out of its view are scrolled to, not lost.
            if (const glm::vec4 view = scrollViewOf(ui, *n.object);
                view.z > 0.0f && !inside(extent.box, view))
                continue;
            out.push_back({pathOf(*n.object), label->text(), extent.box, extent.whole});
        }
    return out;
}

// One screen of the game, opened on the engine by `open` (over the screen before it in its
// session), its texts those under `root`.
struct Screen {
    const char* name;
    std::function<void(engine::Engine&, engine::OffscreenLoop&)> open;
    const char* root;
};

// Screens met one after another in one scene, on one engine.
struct Session {
    int scene;
    int level;
    std::vector<Screen> screens;
};

engine::Object& canvasAt(engine::Engine& e, const std::string& path) {
    engine::Object* o = e.find("Canvas")->find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
}

// Game time passes in long frames: the layout is what is checked, and drawing is slow.
void wait(engine::OffscreenLoop& loop, float seconds) {
    constexpr float kFrame = 0.1f;
    loop.step(static_cast<int>(std::ceil(seconds / kFrame)), kFrame);
}

void show(engine::Engine& e, engine::OffscreenLoop& loop, const std::string& path) {
    canvasAt(e, path).setActive(true);
    wait(loop, 0.5f);
}

// A run well on, so the HUD's figures are as long as they get.
void longRun(engine::Engine&, engine::OffscreenLoop&) {
    game::Game::instance->currentLevel.winningScore = 100'000;
    game::Game::instance->score = 12'345;
}

// The game's screens as a player meets them.
const std::vector<Session>& sessions() {
    static const std::vector<Session> all = {
        {game::kMenuScene,
         4,
         {
             {"menu", [](auto&, auto& loop) { wait(loop, 1.0f); }, "Main"},
             {"settings", [](auto& e, auto& l) { show(e, l, "Settings"); }, "Settings"},
             {"settings-end",
              [](auto& e, auto& l) {
                  // Flung past its last row, the panel settles with that row in view.
                  canvasAt(e, "Settings").template get<engine::ScrollView>()->setScrollOffset(1e5f);
                  wait(l, 1.5f);
              },
              "Settings"},
             {"controls", [](auto& e, auto& l) { show(e, l, "Settings/Controls"); },
              "Settings/Controls"},
             {"levels",
              [](auto& e, auto& l) {
                  canvasAt(e, "Settings").setActive(false);
                  show(e, l, "LevelSelector");
              },
              "LevelSelector"},
             {"shop",
              [](auto& e, auto& l) {
                  canvasAt(e, "LevelSelector").setActive(false);
                  show(e, l, "Shop");
              },
              "Shop"},
         }},
        {game::kGarageScene, 4, {{"garage", [](auto&, auto& loop) { wait(loop, 0.5f); }, ""}}},
        {game::kGameScene, 1, {{"tutorial", [](auto&, auto& loop) { wait(loop, 3.5f); }, ""}}},
        {game::kGameScene,
         4,
         {
             {"hud",
              [](auto& e, auto& loop) {
                  longRun(e, loop);
                  wait(loop, 1.5f);
              },
              ""},
             {"pause",
              [](auto&, auto& loop) {
                  game::Game::instance->Pause();
                  wait(loop, 0.5f);
              },
              "PauseMenu"},
         }},
        {game::kGameScene,
         4,
         {{"result",
           [](auto&, auto& loop) {
               wait(loop, 0.5f);
               game::Player::instance->End();
               wait(loop, 2.0f);
           },
           "LoseMenu"}}},
    };
    return all;
}

// Every text of `root` at each interface scale: whole, inside the window and apart.
void expectTextsApart(engine::Engine& engine, engine::OffscreenLoop& loop, const Screen& screen,
                      glm::ivec2 size) {
    const engine::Object& root =
        *screen.root ? canvasAt(engine, screen.root) : *engine.find("Canvas");
    for (float scale : kScales) {
        engine.service<engine::UiSystem>().setInterfaceScale(scale);
        const std::string at = std::string(screen.name) + " at " + std::to_string(size.x) + "x" +
                               std::to_string(size.y) + " x" + std::to_string(scale);
        if (std::getenv("RUVELTA_PICTURES")) {
            char name[64];
            std::snprintf(name, sizeof name, "scale-%s-%dx%d-%03d", screen.name, size.x, size.y,
                          static_cast<int>(scale * 100));
            scene_test::shoot(loop, name, 2);
        } else {
            loop.step(2);
        }
        const auto texts = textsUnder(engine, root);
        EXPECT_FALSE(texts.empty()) << at;
        const glm::vec4 window(0.0f, 0.0f, size.x, size.y);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const PlacedText& a = texts[i];
            EXPECT_TRUE(a.whole) << at << ": \"" << a.text << "\" is cut (" << a.path << ")";
            EXPECT_TRUE(inside(a.box, window))
                << at << ": \"" << a.text << "\" leaves the window (" << a.path << ")";
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(a.box, texts[j].box))
                    << at << ": \"" << a.text << "\" overlaps \"" << texts[j].text << "\" ("
                    << a.path << ", " << texts[j].path << ")";
        }
    }
    engine.service<engine::UiSystem>().setInterfaceScale(1.0f);
}

class InterfaceScale : public ::testing::TestWithParam<glm::ivec2> {};

// At every interface scale each text of each screen shows whole, inside the window and
// clear of every other text, taking the boxes from the laid-out interface.
TEST_P(InterfaceScale, EveryTextShowsWholeInsideTheWindowAndApart) {
    const glm::ivec2 size = GetParam();
    for (const Session& session : sessions()) {
        TempDataDir dir;
        auto engine = std::make_unique<engine::Engine>(dir.config());
        engine->settings().setFloat("Quality", 0.2f);
        engine->settings().setString("PlayerName", "Tester");
        game::registerScenes(*engine);
        std::string error;
        auto loop = engine::OffscreenLoop::create(*engine, size, &error);
        if (!loop) GTEST_SKIP() << "no offscreen GL: " << error;
        engine->loadSceneNow(session.scene);
        // A rich player (long gem figures); a fresh one starts on the first level, with its
        // tutorial.
        game::DataManager::instance->playerData.Gems = 123'456;
        if (session.level != 1) {
            game::DataManager::instance->playerData.currentLevel = session.level;
            engine->loadSceneNow(session.scene);
        }
        loop->step(2);
        for (const Screen& screen : session.screens) {
            screen.open(*engine, *loop);
            expectTextsApart(*engine, *loop, screen, size);
        }
        loop.reset();
        engine.reset();
        engine::Log::setEnabled(true);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, InterfaceScale,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(800, 600),
                                           glm::ivec2(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace
