// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/DailyResult.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "music/AudioManager.h"
#include "platform/Clipboard.h"
#include "progress/DailyBoard.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/DailyRun.h"
#include "run/Game.h"
#include "run/Player.h"

namespace game {

namespace {

constexpr int kWeek = 7;

// Only exactly one star takes the singular, so a failed run reads "0 STARS".
std::string describe(const DailyBoard::Entry& e) {
    return std::to_string(e.score) + "   " + std::to_string(e.gems) + " GEMS   " +
           std::to_string(e.stars) + (e.stars == 1 ? " STAR" : " STARS") +
           (e.assisted ? "   ASSISTED" : "");
}

void setText(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.get()) l->setText(text);
}

}  // namespace

DailyResult::DailyResult() {
    method("CopyShareLine", &DailyResult::CopyShareLine);
}

// The panel's visibility and the screen's fit are set on each enable, while `recorded_` keeps a
// screen that is enabled again from recording the same run twice.
void DailyResult::onEnable() {
    const bool daily = DailyRun::active(engine()) != nullptr;
    if (engine::Object* c = content.get()) c->setActive(daily);
    engine::Object* screen = object().parent();
    // The larger value is taken per axis, so the minimum size can grow here but never shrink: 800
    // x 600 against 700 x 900 gives 800 x 900.
    if (auto* rect = daily && screen ? screen->get<engine::RectTransform>() : nullptr)
        rect->setFitInParent(rect->fitMargin(), glm::max(rect->minimumSize(), screenWithBoard));
    if (daily && !recorded_) showBoard();
}

void DailyResult::showBoard() {
    const DailyChallenge& day = *DailyRun::active(engine());
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    if (!game) return;
    // Set only once the game is found, so an enable without one leaves the run to be recorded
    // later. A failed save after this point isn't tried again.
    recorded_ = true;
    const int winning = game->currentLevel.winningScore;
    // A level with no winning score never counts as completed; without the first test a score of 0
    // would pass and earn stars.
    const bool completed = winning > 0 && game->score >= winning;
    const int hits = player ? player->hits : 0;
    DailyBoard::Entry run{day.date, game->score, player ? player->collectedGems : 0,
                          completed ? LevelManager::starsForHits(hits) : 0, game->assists.any()};

    const std::filesystem::path& folder = engine().folders().dataDir;
    std::optional<DailyBoard::Entry> today, week;
    // With no data folder nothing is read or written, and this run stands as the best of both the
    // day and the week.
    if (folder.empty()) {
        today = week = run;
    } else {
        // The run's gems reach the balance on disk before the board shows them: a board
        // result whose gems the saved balance lacks would say the player was paid.
        DataManager* data = DataManager::instance.get();
        // Having no data manager counts as saved. If the save fails, the run stays off the board,
        // but earlier entries are still read and shown below.
        const bool recordSaved = !data || data->Save();
        DailyBoard board(folder / kBoardFile, DailyChallenge::todayUtc());
        if (recordSaved && board.record(run)) board.save();
        // Both lookups go by the challenge's date, not the clock's, so a run that ends after
        // midnight UTC is still compared with the day it was played for.
        today = board.best(day.date);
        week = board.bestOfDays(day.date, kWeek);
    }
    // The day has no entry when this run was not recorded and no earlier one exists; the run's own
    // figures then fill the line.
    setText(todayText, "TODAY  " + (today ? describe(*today) : describe(run)));
    setText(weekText, week ? "7 DAYS  " + std::to_string(week->score) + "  ON " + week->date +
                                 (week->assisted ? "  ASSISTED" : "")
                           : std::string("7 DAYS  -"));
    const std::string key = settings().getString(kCheckKeySetting, kDefaultCheckKey);
    // The shared line carries this run's score, even when the day's best shown above it is higher.
    shareLine_ = DailyChallenge::shareLine(key, day.date, game->currentLevel.id, game->score,
                                           game->assists.shareMark());
    setText(shareText, shareLine_);
}

// Does nothing until showBoard has built the line.
void DailyResult::CopyShareLine() {
    if (shareLine_.empty()) return;
    const bool copied = engine::Clipboard::of(engine()).copy(shareLine_);
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PlaySoundEffect(copied ? "Button Click" : "Error", 1.0f);
    // A failed copy puts the caption back to "COPY", so "COPIED" from an earlier press doesn't
    // linger.
    setText(copyCaption, copied ? "COPIED" : "COPY");
}

}  // namespace game
