// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/AnimatorController.h"

namespace engine {

// Builds the graph by appending to vectors, each call returning the controller so that calls
// chain. Names are stored unchecked, so a transition or the default may name a state that is added
// later.
AnimatorController& AnimatorController::addState(std::string name,
                                                 std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    // Tested before the push and before `name` is moved from. The first state added replaces a
    // default set earlier, so setDefaultState() has to come after it.
    if (states_.empty()) default_ = name;
    states_.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string name) {
    default_ = std::move(name);
    return *this;
}

AnimatorController& AnimatorController::addFlag(std::string name, bool initial) {
    flags_.emplace_back(std::move(name), initial);
    return *this;
}

AnimatorController& AnimatorController::addTransition(std::string from, std::string to,
                                                      std::vector<Condition> conditions,
                                                      bool atEnd) {
    transitions_.push_back({std::move(from), std::move(to), std::move(conditions), atEnd});
    return *this;
}

// With duplicate names the first added wins. The pointer goes into `states_`, so a later
// addState() can leave it dangling.
const AnimatorController::State* AnimatorController::state(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace engine
