// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/AnimationClip.h"

namespace engine {

// The graph an animator runs: named states, each playing a clip, boolean flags with their
// starting values, and transitions between states on flags and on a clip's end. Shared by
// every animator (and template copy) that uses it.
class AnimatorController {
public:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };
    struct Condition {
        std::string flag;
        bool value = true;
    };
    struct Transition {
        // "" for a transition from any state (never into the state already playing).
        std::string from;
        std::string to;
        std::vector<Condition> conditions;
        // Waits for the clip of `from` to reach its end.
        bool atEnd = false;
    };

    // The first state added is the default one, entered when the animator starts.
    AnimatorController& addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed = 1.0f);
    AnimatorController& setDefaultState(std::string name);
    AnimatorController& addFlag(std::string name, bool initial = false);
    AnimatorController& addTransition(std::string from, std::string to,
                                      std::vector<Condition> conditions, bool atEnd = false);

    const State* state(std::string_view name) const;
    const std::string& defaultState() const { return default_; }
    const std::vector<std::pair<std::string, bool>>& flags() const { return flags_; }
    const std::vector<Transition>& transitions() const { return transitions_; }

private:
    std::vector<State> states_;
    std::string default_;
    std::vector<std::pair<std::string, bool>> flags_;
    std::vector<Transition> transitions_;
};

}  // namespace engine
