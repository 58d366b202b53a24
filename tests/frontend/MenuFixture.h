// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "frontend/Menu.h"
#include "platform/AppExit.h"
#include "platform/FolderPicker.h"
#include "platform/TempDataDir.h"
#include "platform/WebPageOpener.h"
#include "run/RunStats.h"
#include "scenes/SceneCatalog.h"

// A folder dialog the test answers itself.
struct FakeFolderPicker : engine::EngineService, engine::FolderPicker {
    explicit FakeFolderPicker(engine::Engine& e) : engine::EngineService(e) {}
    void open(std::string_view t, std::string_view c, ChosenHandler onChosen) override {
        title = t;
        confirm = c;
        handler = std::move(onChosen);
        shown = true;
    }
    bool isOpen() const override { return shown; }
    void close() override {
        shown = false;
        ++closes;
    }
    // The player confirms `path`.
    void choose(const std::string& path) {
        shown = false;
        if (handler) handler(path);
    }
    std::string title, confirm;
    ChosenHandler handler;
    bool shown = false;
    int closes = 0;
};

// Records the addresses instead of starting a browser.
struct FakeWebPageOpener : engine::EngineService, engine::WebPageOpener {
    explicit FakeWebPageOpener(engine::Engine& e) : engine::EngineService(e) {}
    bool open(std::string_view url) override {
        opened.emplace_back(url);
        return succeeds;
    }
    bool succeeds = true;
    std::vector<std::string> opened;
};

struct FakeAppExit : engine::EngineService, engine::AppExit {
    explicit FakeAppExit(engine::Engine& e) : engine::EngineService(e) {}
    void quit() override { ++quits; }
    int quits = 0;
};

// The real game from its first scene into the menu, on a fresh data folder with the stored
// settings the case asks for, and the outside world faked. The splash switches the plain
// log lines off for the process; they come back afterwards.
struct MenuRun {
    static constexpr float kDt = 1.0f / 60.0f;

    TempDataDir dir;
    std::optional<engine::Engine> engine;
    std::optional<engine::HeadlessLoop> loop;
    FakeFolderPicker* picker = nullptr;
    FakeWebPageOpener* opener = nullptr;
    FakeAppExit* exit = nullptr;

    explicit MenuRun(const std::function<void(engine::Settings&)>& stored = {}) {
        game::Menu::shownReviewReminder = false;
        const engine::EngineConfig config = dir.config();
        engine::Settings settings(dir.path / config.settingsFile);
        settings.setFloat("Quality", 0.2f);
        // The name question answered, so the settings open on their own controls.
        settings.setString("PlayerName", "Tester");
        if (stored) stored(settings);
        settings.save();
        engine.emplace(config);
        engine->service<game::RunStats>();
        // Installed before anything asks for the platform's own.
        picker = &engine->service<FakeFolderPicker>();
        opener = &engine->service<FakeWebPageOpener>();
        exit = &engine->service<FakeAppExit>();
        game::registerScenes(*engine);
        engine->loadSceneNow(game::kSplashScene);
        loop.emplace(*engine);
        waitForMenu();
    }
    ~MenuRun() {
        loop.reset();
        engine.reset();
        engine::Log::setEnabled(true);
    }
    int scene() const { return engine->activeScene()->index(); }
    void waitForMenu() {
        for (int i = 0; i < 600 && scene() != game::kMenuScene; ++i) loop->step(1, kDt);
        ASSERT_EQ(scene(), game::kMenuScene);
        loop->step(1, kDt);
    }
    // Leaves for the menu again, as a run's MENU does.
    void reenter() {
        engine->loadScene(game::kMenuScene);
        loop->step(2, kDt);
    }
    int plays(const std::string& sound) { return engine->service<game::RunStats>().sounds[sound]; }
    engine::Object& canvas() const { return *engine->find("Canvas"); }
    engine::Object& at(const std::string& path) const {
        engine::Object* o = canvas().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) const { return at(path).activeInHierarchy(); }
    game::Menu& menu() const { return *canvas().get<game::Menu>(); }
    void click(const std::string& path) { at(path).get<engine::Button>()->click(); }
    // Presses and releases the pointer over the element, as a player would.
    void tap(const std::string& path) {
        const engine::UiNode* node = engine->service<engine::UiSystem>().nodeOf(at(path));
        ASSERT_NE(node, nullptr) << path << " is not on screen";
        const glm::vec4 b = node->screenBounds();
        loop->hold({b.x + b.z * 0.5f, b.y + b.w * 0.5f});
        loop->step(1, kDt);
        loop->release();
        loop->step(1, kDt);
    }
    void back() {
        loop->pressBack();
        loop->step(1, kDt);
    }
    engine::Settings reread() const { return engine::Settings(dir.path / "settings.json"); }
};
