// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;
class Object;
class RectTransform;
class TextLabel;

// The local profile's notice of an unlocked achievement: a card that slides down at the top
// of the screen, in any scene and across scene changes, over the game but under the house
// ad. Achievements unlocked together wait their turn. It takes no presses and no keys.
class AchievementToast : public Behaviour {
    ENGINE_COMPONENT(AchievementToast)
public:
    static constexpr int kSortOrder = 950;
    // Real seconds: sliding in (and out again), and resting in between.
    static constexpr float kSlideSeconds = 0.35f;
    static constexpr float kRestSeconds = 2.8f;

    // Builds the notice in the objects that survive scene changes.
    static AchievementToast& create(Engine& engine);

    // Shows `title` now, or after those already waiting.
    void show(std::string title);
    // The title on the card, empty between cards.
    const std::string& showing() const { return showing_; }
    std::size_t waiting() const { return queue_.size(); }

    void frameStep() override;

private:
    void next();
    void place(float shown) const;

    Ref<RectTransform> card_;
    Ref<TextLabel> title_;
    std::deque<std::string> queue_;
    std::string showing_;
    // Real seconds the current card has shown.
    float shownFor_ = 0.0f;
};

}  // namespace engine
