// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class FocusScope;
class Object;
}  // namespace engine

namespace game {

// The order in which the lose menu shows the run once it has ended: the counters count up
// (a press finishes them at once), a new best is celebrated as the score passes it, then
// the buttons show (RETRY always, NEXT LEVEL whenever the next level is open, the triple-
// gems offer only after a run that earned gems), then the keys get their focus, and only
// then may a regular ad that the run made due cover the screen.
class ResultScreen : public engine::Behaviour {
    ENGINE_COMPONENT(ResultScreen)
public:
    // One line of buttons: those shown share it, centred `gap` apart; one shown alone takes
    // the whole `width`. A line with nothing shown closes up.
    struct Row {
        std::vector<engine::Ref<engine::Object>> buttons;
    };

    // Scene data: the lines from the top, where the first one sits, and how far apart.
    std::vector<Row> rows;
    float firstRowY = 0.0f;
    float rowStep = 160.0f;
    float width = 700.0f;
    float gap = 40.0f;
    // The panel behind the counters and buttons: it loses a row's height at its foot for
    // each row that closes up.
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Object> nextLevelButton;
    engine::Ref<engine::Object> restartButton;
    engine::Ref<engine::Object> tripleGemsReward;
    // Shown with its sound once the counted score passes the best before this run.
    engine::Ref<engine::Object> newBest;
    // The menu's panel for the keys, off until the buttons have shown for `focusDelay`.
    engine::Ref<engine::FocusScope> focus;
    // Real seconds.
    float focusDelay = 0.5f;
    // Real seconds the shown result stays before a due regular ad may come.
    float adDelay = 1.5f;

    ResultScreen();

    void start() override;
    void frameStep() override;

    // The buttons are due (the lose menu's reveal, 1.2 s after the crash); they show once
    // the counters have finished.
    void ShowButtons();
    // The best score before this run.
    int previousBest() const { return previousBest_; }

private:
    bool countedUp() const;
    void finishCounters() const;
    bool skipPressed() const;
    void revealButtons();
    void layOut();
    void celebrateBest();

    int previousBest_ = 0;
    bool buttonsDue_ = false;
    bool buttonsShown_ = false;
    bool bestShown_ = false;
    bool focused_ = false;
    bool adAllowed_ = false;
    // The panel as built, before rows closed up; and how many rows were shown last.
    glm::vec2 panelSize_{0.0f};
    glm::vec2 panelAt_{0.0f};
    int rowsShown_ = -1;
    double shownAt_ = 0.0;
};

}  // namespace game
