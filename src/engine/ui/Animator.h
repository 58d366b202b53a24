// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/AnimatorController.h"

namespace engine {

// Runs an animator controller on its object: plays the current state's clip on the
// object's tree (interface elements and scene objects alike), fires its events, follows the
// transitions and keeps the flags. Switching it off freezes everything where it is; on
// enable it starts over from the default state unless a state was played meanwhile.
class Animator final : public Component {
    ENGINE_COMPONENT(Animator)
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) {
        setController(std::move(controller));
    }
    Animator(const Animator&) = default;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Takes the controller's flags with their starting values.
    void setController(std::shared_ptr<const AnimatorController> controller);

    // Plays a state from its start, also when it is already playing.
    void play(std::string_view state);
    void setBool(std::string_view flag, bool value);
    bool getBool(std::string_view flag) const;

    const std::string& currentState() const { return state_; }
    // Seconds into the current state's clip.
    float stateTime() const { return time_; }
    bool isPlaying(std::string_view state) const { return state_ == state; }

    // Runs on real time instead of game time (animations of a paused game).
    bool unscaledTime() const { return unscaled_; }
    void setUnscaledTime(bool on) { unscaled_ = on; }

    // Advances by `dt` seconds; the interface system calls it once per frame.
    void update(float dt);

    void onEnable() override;

private:
    void enter(const std::string& state);
    const AnimatorController::Transition* nextTransition(bool reachedEnd) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<std::pair<std::string, bool>> flags_;
    std::string state_;
    float time_ = 0.0f;
    // The state was just entered: its first update samples time 0 and fires events at 0.
    bool fresh_ = false;
    bool playedWhileOff_ = false;
    bool unscaled_ = false;
    std::uint64_t entries_ = 0;
};

}  // namespace engine
