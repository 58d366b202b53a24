// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class TextLabel;
}  // namespace engine

namespace game {

// The day's challenge does not start cold: a card names the day's level, its track and the
// time until the next challenge, and any press dismisses it; then a countdown runs to the
// start. The run stands still (time scale 0, no pause button) until the countdown ends. It
// shows only when the player started the challenge from the menu.
class DailyIntro : public engine::Behaviour {
    ENGINE_COMPONENT(DailyIntro)
public:
    enum class Phase { Off, Card, Countdown };

    engine::Ref<engine::Object> card;
    engine::Ref<engine::TextLabel> dateText;
    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<engine::TextLabel> trackText;
    engine::Ref<engine::TextLabel> nextText;
    engine::Ref<engine::Object> countdown;
    engine::Ref<engine::TextLabel> countdownText;
    // Real seconds of the countdown, one number a second.
    float countdownSeconds = 3.0f;

    void start() override;
    void frameStep() override;

    Phase phase() const { return phase_; }

private:
    void showCard();
    void updateCard();
    void startCountdown();
    void finish();
    void holdRun(bool hold) const;

    Phase phase_ = Phase::Off;
    float left_ = 0.0f;
};

}  // namespace game
