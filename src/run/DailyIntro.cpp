// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/DailyIntro.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/TextLabel.h"
#include "music/AudioManager.h"
#include "run/DailyRun.h"
#include "run/Game.h"

namespace game {

namespace {

void setText(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.get()) l->setText(text);
}

void show(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* object = o.get()) object->setActive(on);
}

// A pointer press, a key or the back action all count, so the card can be dismissed from any of
// these inputs.
bool anyPress(const engine::Input& in) {
    return in.pointerPressed() || in.keysPressed().any() || in.backPressed();
}

}  // namespace

// Hides both panels before deciding, so a run without an introduction leaves the phase at Off and
// frameStep returns at once.
void DailyIntro::start() {
    DailyRun* run = engine().findService<DailyRun>();
    const bool introduce = run && run->introduce && DailyRun::active(engine());
    show(card, false);
    show(countdown, false);
    if (!introduce) return;
    // Once: a retry of the day's run starts at once.
    run->introduce = false;
    showCard();
}

// Needs an active challenge, as it dereferences it unchecked; start has tested for one before
// calling.
void DailyIntro::showCard() {
    const DailyChallenge& day = *DailyRun::active(engine());
    phase_ = Phase::Card;
    show(card, true);
    setText(dateText, day.date);
    setText(levelText, "LEVEL " + std::to_string(day.level));
    holdRun(true);
    updateCard();
}

// Runs on every frame the card is up, so the wait keeps counting down and the track's name
// replaces the placeholder once music is set.
void DailyIntro::updateCard() {
    const AudioManager* audio = AudioManager::instance.get();
    const auto& music = audio ? audio->currentMusic : nullptr;
    setText(trackText, "Track: " + (music ? music->name : std::string("the day's track")));
    const long long wait = DailyChallenge::secondsToNext(std::chrono::system_clock::now());
    setText(nextText, "Next challenge in " + DailyChallenge::waitText(wait));
}

// Releasing sets the time scale to 1 and doesn't restore an earlier value.
void DailyIntro::holdRun(bool hold) const {
    engine().time().timeScale = hold ? 0.0f : 1.0f;
    // No pausing a run that stands still already: its resume would keep it standing.
    if (Game* game = Game::instance.get()) show(game->pauseButton, !hold);
}

void DailyIntro::startCountdown() {
    phase_ = Phase::Countdown;
    left_ = countdownSeconds;
    show(card, false);
    show(countdown, true);
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Button Click");
}

// The phase goes to Off as the run is released; otherwise frameStep would set the time scale back
// to 0 on the next frame.
void DailyIntro::finish() {
    phase_ = Phase::Off;
    show(countdown, false);
    holdRun(false);
}

void DailyIntro::frameStep() {
    if (phase_ == Phase::Off) return;
    // Whatever started with the scene keeps still until the countdown ends.
    engine().time().timeScale = 0.0f;
    if (phase_ == Phase::Card) {
        updateCard();
        if (anyPress(input())) startCountdown();
        return;
    }
    // Real time: the game's own clock stands still.
    left_ -= time().unscaledDeltaTime;
    if (left_ <= 0.0f) {
        finish();
        return;
    }
    // Rounding up shows 3 for the whole first second of a three second countdown and 1 for the
    // last; 0 never shows, as the check above has already finished.
    const int number = static_cast<int>(std::ceil(left_));
    setText(countdownText, std::to_string(number));
    // Each number pops in large and settles.
    const float into = static_cast<float>(number) - left_;
    // The extra size fades out over the first quarter second of each number: with 2.9 left, the
    // number is 3, `into` is 0.1 and the scale is 1 + 0.6 * 0.6 = 1.36; from 2.75 down it stays at
    // 1 until the next number.
    const float scale = 1.0f + 0.6f * std::max(0.0f, 1.0f - into * 4.0f);
    if (engine::Object* o = countdown.get()) o->setLocalScale({scale, scale, 1.0f});
}

}  // namespace game
