// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioVoice;
class CanvasGroup;
class Object;
}  // namespace engine

namespace game {

// Shows the now-playing card large for a few seconds whenever a track starts, then shrinks
// it to a small chip in its corner; the card hides while any of `panels` is open, so it
// never shows through a menu or a teaching page. Fades through the card's canvas group.
class NowPlayingCard : public engine::Behaviour {
    ENGINE_COMPONENT(NowPlayingCard)
public:
    std::vector<engine::Ref<engine::Object>> panels;
    // Anchored positions (canvas units) and scale of the large card and of the chip.
    glm::vec2 largePosition{0.0f};
    glm::vec2 chipPosition{0.0f};
    float chipScale = 0.5f;
    // Real seconds the card stays large after a track starts, counted while it is shown.
    float largeSeconds = 4.0f;
    // Real seconds the card takes to shrink or grow.
    float resizeSeconds = 0.4f;

    void start() override;
    void frameStep() override;

    // 0 while large, 1 as a chip.
    float shrunk() const { return shrunk_; }
    bool hidden() const;

private:
    // Whether the music voice started a track since the last frame.
    bool trackStarted();
    void place();

    engine::Ref<engine::CanvasGroup> group_;
    engine::Ref<engine::AudioVoice> voice_;
    double lastTrackTime_ = 0.0;
    float largeLeft_ = 0.0f;
    float shrunk_ = 0.0f;
};

}  // namespace game
