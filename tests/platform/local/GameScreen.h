// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "platform/TempDataDir.h"

// A game scene whose whole screen is one button, under whatever the services put on top;
// `gameClicks` counts the presses that got through to the game.
struct GameScreen {
    TempDataDir dir;
    engine::Engine engine{dir.config()};
    engine::HeadlessLoop loop{engine};
    int gameClicks = 0;

    explicit GameScreen(float dt) {
        engine.input().setScreenSize({1080, 1920});
        engine.registerScene(0, "Game", [this](engine::Scene& s) {
            engine::Object& canvas = s.create("Canvas");
            canvas.add<engine::Canvas>();
            engine::Object& button = canvas.createChild("Everywhere");
            button.add<engine::RectTransform>().stretch();
            button.add<engine::UiImage>();
            button.add<engine::Button>().onClick().addListener([this] { ++gameClicks; });
        });
        engine.loadSceneNow(0);
        loop.step(1, dt);
    }
    // An object by its path from a root, "Root/Child/...".
    engine::Object* find(const std::string& path) {
        auto slash = path.find('/');
        engine::Object* root = engine.find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->find(path.substr(slash + 1));
    }
    std::string text(const std::string& path) {
        engine::Object* o = find(path);
        return o && o->get<engine::TextLabel>() ? o->get<engine::TextLabel>()->text() : "<none>";
    }
};
