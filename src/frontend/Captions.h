// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Settings;
class TextLabel;
}  // namespace engine

namespace game {

// Short text for what the player would hear: every spoken clip and the run's important cues,
// for a player who plays without sound. One line at a time, gone after `showSeconds`.
class Captions : public engine::Behaviour {
    ENGINE_COMPONENT(Captions)
public:
    static engine::Ref<Captions> instance;
    static constexpr const char* kSetting = "Captions";
    static constexpr const char* kShieldLost = "[shield lost]";
    static constexpr const char* kBoostReady = "[boost ready]";

    engine::Ref<engine::TextLabel> text;
    // Shown while a caption is.
    engine::Ref<engine::Object> box;
    // Real seconds, so a caption also leaves a paused run.
    double showSeconds = 2.0;

    void awake() override;
    void frameStep() override;

    // The stored choice; with none stored, on exactly when the effects are muted.
    static bool enabled(const engine::Settings& settings);
    // The caption of the effect named `effect`, or empty when it has none.
    static std::string_view forEffect(std::string_view effect);
    // The effect `effect` was played: its caption shows, if it has one and captions are on.
    static void heard(std::string_view effect);
    // A cue with no sound of its own shows `caption`, if captions are on.
    static void cue(std::string_view caption);

    // The caption on screen, or empty.
    const std::string& shown() const { return shown_; }

private:
    void show(std::string_view caption);
    void hide();

    std::string shown_;
    double shownAt_ = 0.0;
};

}  // namespace game
