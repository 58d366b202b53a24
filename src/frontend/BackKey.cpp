// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/BackKey.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "platform/AppExit.h"
#include "platform/FolderPicker.h"

namespace game {

// Turns each press of the back key into one step: an open folder picker closes first, then the
// last active entry of `panels`, and with none active the quit question appears. A canvas sorted
// above the menu's holds back the panel and question steps, but not the picker's.
BackKey::BackKey() {
    method("Back", &BackKey::Back);
    method("Quit", &BackKey::Quit);
}

void BackKey::frameStep() {
    if (input().backPressed()) Back();
}

void BackKey::Back() {
    engine::FolderPicker& picker = engine::FolderPicker::of(engine());
    if (picker.isOpen()) {
        picker.close();
        return;
    }
    engine::Object* root = canvas.get();
    if (!root || covered()) return;
    // With two panels active, the first press closes the later one and returns; the next press
    // reaches the earlier one.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        engine::Object* panel = root->find(it->name);
        if (!panel || !panel->activeSelf()) continue;
        engine::Object* close = it->closeButton.empty() ? nullptr : panel->find(it->closeButton);
        // A path that leads to no object, or to one without a Button, ends up here as null, and
        // the panel is hidden directly.
        if (auto* button = close ? close->get<engine::Button>() : nullptr)
            button->click();
        else
            panel->setActive(false);
        return;
    }
    if (engine::Object* question = root->find(quitQuestion)) question->setActive(true);
}

void BackKey::Quit() {
    engine::AppExit::of(engine()).quit();
}

bool BackKey::covered() const {
    const auto* own = canvas ? canvas->get<engine::Canvas>() : nullptr;
    if (!own) return false;
    for (const engine::Canvas* other : engine().findAll<engine::Canvas>()) {
        // A notice that lets presses through (an achievement's) covers nothing.
        const auto* group = other->object().get<engine::CanvasGroup>();
        if (group && !group->blocksRaycasts()) continue;
        // Only a strictly higher order covers: if the menu's canvas has order 5, another at 5
        // leaves it the key and one at 6 takes it.
        if (other != own && other->object().activeInHierarchy() &&
            other->sortOrder() > own->sortOrder())
            return true;
    }
    return false;
}

}  // namespace game
