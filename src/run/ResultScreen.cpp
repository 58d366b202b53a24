// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/ResultScreen.h"

#include <charconv>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/BeatRun.h"
#include "run/DailyRun.h"
#include "run/Game.h"
#include "run/Player.h"
#include "services/AdManager.h"

namespace game {

namespace {

// Runs the lose menu as a chain of one-way flags that frameStep advances once the game has ended.
// The counters have no state of their own here: their progress is read back from the text of the
// player's two result labels. ShowButtons only raises a flag, and revealButtons acts on it when
// both labels have reached their final values and no pointer is held. From the next frame on,
// layOut keeps the rows packed, while the key focus and the ad manager's turn each wait out their
// own delay from the moment of the reveal.
int labelNumber(const engine::TextLabel* label) {
    if (!label) return 0;
    const std::string& text = label->text();
    int value = 0;
    // Reads the leading digits only, so "120 m" gives 120; text that does not start with a number
    // leaves the value at 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool shown(const engine::Ref<engine::Object>& o) {
    return o && o->activeSelf();
}

void setShown(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}

// The next level exists and the player has opened it, by this run or an earlier one. The
// day's challenge and a Beat Run have no next level.
bool nextLevelOpen(const Game& game, engine::Engine& e) {
    // The game's own flag wins over every check below, including the one for the daily challenge
    // and the Beat Run.
    if (game.showNextLevelButton) return true;
    if (DailyRun::active(e) || BeatRun::active(e)) return false;
    const DataManager* data = DataManager::instance.get();
    const LevelManager* levels = LevelManager::instance.get();
    if (!data || !levels) return false;
    const int id = game.currentLevel.id;
    // With five levels, ids 1 to 4 have a next one; level 3 then needs unlockedLevel to be 4 or
    // more.
    return id >= 1 && id < static_cast<int>(levels->levels.size()) &&
           data->playerData.unlockedLevel > id;
}

}  // namespace

ResultScreen::ResultScreen() {
    method("ShowButtons", &ResultScreen::ShowButtons);
}

// Reads the record at the start of the scene, because the end of the run may save a new one over
// it.
void ResultScreen::start() {
    if (const DataManager* data = DataManager::instance.get())
        previousBest_ = data->playerData.HighestScore;
    if (engine::FocusScope* scope = focus.get()) scope->setEnabled(false);
}

void ResultScreen::ShowButtons() {
    buttonsDue_ = true;
}

// Without a game or a player there is nothing to wait for, so the count passes as finished and
// cannot hold the buttons back.
bool ResultScreen::countedUp() const {
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    if (!game || !player) return true;
    return labelNumber(player->FinalScoreText.get()) >= game->score &&
           labelNumber(player->FinalGemsText.get()) >= player->collectedGems;
}

// Writes to the same labels that countedUp reads, so the later checks of the same frame already
// see the count as finished.
void ResultScreen::finishCounters() const {
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    if (!game || !player) return;
    if (engine::TextLabel* score = player->FinalScoreText.get())
        score->setText(std::to_string(game->score));
    if (engine::TextLabel* gems = player->FinalGemsText.get())
        gems->setText(std::to_string(player->collectedGems));
}

// A click, a touch or Enter; never Space, which is the boost a player may still be pressing
// as the car crashes.
bool ResultScreen::skipPressed() const {
    return input().pointerPressed() || input().keyPressed(engine::Key::Enter);
}

void ResultScreen::frameStep() {
    const Game* game = Game::instance.get();
    if (!game || !game->ended) return;
    if (!assistsShown_) {
        assistsShown_ = true;
        if (engine::TextLabel* label = assistsText.get()) label->setText(game->assists.label());
    }
    if (!buttonsShown_ && !countedUp() && skipPressed()) finishCounters();
    const Player* player = Player::instance.get();
    // Strictly greater: with a best of 500, a run of 500 celebrates nothing, and one of 620 does
    // so on the first frame its label shows 501 or more.
    if (!bestShown_ && game->score > previousBest_ && player &&
        labelNumber(player->FinalScoreText.get()) > previousBest_)
        celebrateBest();
    const double now = time().realtimeSinceStartup;
    if (!buttonsShown_) {
        // Not under a held pointer: its release must not click a button that appeared
        // beneath it.
        if (buttonsDue_ && countedUp() && !input().pointerHeld()) revealButtons();
        return;
    }
    // The x3 offer goes once watched: the rows below it close up.
    layOut();
    // Both delays count from shownAt_, so with 0.5 and 1.5 seconds the keys come half a second
    // after the buttons and the ad call a second after the keys.
    if (!focused_ && now - shownAt_ >= focusDelay) {
        focused_ = true;
        if (engine::FocusScope* scope = focus.get()) scope->setEnabled(true);
    }
    if (!adAllowed_ && now - shownAt_ >= adDelay) {
        adAllowed_ = true;
        if (AdManager* ads = AdManager::instance.get()) ads->ResultShown();
    }
}

void ResultScreen::celebrateBest() {
    bestShown_ = true;
    setShown(newBest, true);
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("WinSound");
}

void ResultScreen::revealButtons() {
    buttonsShown_ = true;
    shownAt_ = time().realtimeSinceStartup;
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    setShown(restartButton, true);
    setShown(nextLevelButton, game && nextLevelOpen(*game, engine()));
    setShown(tripleGemsReward, player && player->collectedGems > 0);
    // The three buttons skipped here were decided above; switching them on with the rest would
    // undo that choice.
    for (const Row& row : rows)
        for (const auto& button : row.buttons)
            if (button && button != restartButton && button != nextLevelButton &&
                button != tripleGemsReward)
                button->setActive(true);
    // Must come before the first layOut, which works out the panel from these two values.
    if (auto* rect = panel ? panel->get<engine::RectTransform>() : nullptr) {
        panelSize_ = rect->sizeDelta();
        panelAt_ = rect->anchoredPosition();
    }
    layOut();
}

// Compares the number of visible buttons with the last pass and moves nothing while it is the
// same; the starting -1 makes the first pass go through.
void ResultScreen::layOut() {
    int showing = 0;
    for (const Row& row : rows)
        for (const auto& button : row.buttons)
            if (shown(button)) ++showing;
    if (showing == rowsShown_) return;
    rowsShown_ = showing;
    float y = firstRowY;
    int closed = 0;
    for (const Row& row : rows) {
        std::vector<engine::RectTransform*> line;
        float total = 0.0f;
        for (const auto& button : row.buttons) {
            auto* rect = shown(button) ? button->get<engine::RectTransform>() : nullptr;
            if (!rect) continue;
            line.push_back(rect);
            total += rect->sizeDelta().x;
        }
        // A closed row leaves y alone, so the next row takes its place.
        if (line.empty()) {
            ++closed;
            continue;
        }
        if (line.size() == 1) {
            line.front()->setSizeDelta({width, line.front()->sizeDelta().y});
            total = width;
        }
        total += gap * static_cast<float>(line.size() - 1);
        // Two buttons 330 wide with a gap of 40 total 700: x starts at -350 and their centres land
        // at -185 and 185.
        float x = -total * 0.5f;
        for (engine::RectTransform* rect : line) {
            const float w = rect->sizeDelta().x;
            rect->setAnchoredPosition({x + w * 0.5f, y});
            x += w + gap;
        }
        y -= rowStep;
    }
    auto* rect = panel ? panel->get<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // Two closed rows at a step of 160 cut 320 from the height and lift the panel by 160, which
    // keeps the top edge of a centred panel in place. Starting from the stored size keeps repeated
    // passes from adding up.
    const float cut = rowStep * static_cast<float>(closed);
    rect->setSizeDelta(panelSize_ - glm::vec2(0.0f, cut));
    rect->setAnchoredPosition(panelAt_ + glm::vec2(0.0f, cut * 0.5f));
}

}  // namespace game
