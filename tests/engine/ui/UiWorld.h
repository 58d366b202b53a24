// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// A headless engine with one scene holding a canvas, built by `build`, for a given screen.
struct UiWorld {
    explicit UiWorld(std::function<void(engine::Object& canvas)> build,
                     glm::vec2 screen = {1080.0f, 1920.0f}) {
        engine.input().setScreenSize(screen);
        engine.registerScene(0, "UI", [build](engine::Scene& s) {
            engine::Object& canvas = s.create("Canvas");
            canvas.add<engine::Canvas>();
            if (build) build(canvas);
        });
        engine.loadSceneNow(0);
        loop.step(1);
    }

    engine::UiSystem& ui() { return engine.service<engine::UiSystem>(); }
    engine::Object& find(const std::string& path) { return *engine.find("Canvas")->find(path); }

    // Presses at `p` for one frame, then releases there.
    void tap(glm::vec2 p) {
        loop.hold(p);
        loop.step(1);
        loop.release();
        loop.step(1);
    }
    // The element's rectangle on the screen: x, y, width, height in pixels.
    glm::vec4 bounds(const std::string& path) {
        const engine::UiNode* n = ui().nodeOf(find(path));
        return n ? n->screenBounds() : glm::vec4(-1.0f);
    }

    engine::Engine engine;
    engine::HeadlessLoop loop{engine};
};

// A child element with a rectangle placed at `anchor` (anchors and pivot together).
inline engine::Object& element(engine::Object& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 size, glm::vec2 position = glm::vec2(0.0f)) {
    engine::Object& o = parent.createChild(name);
    o.add<engine::RectTransform>().place(anchor, size, position);
    return o;
}
