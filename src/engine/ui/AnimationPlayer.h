// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/AnimationClip.h"

namespace engine {

// Plays named clips once on its object's tree, one at a time, holding the last frame.
class AnimationPlayer final : public Component {
    ENGINE_COMPONENT(AnimationPlayer)
public:
    AnimationPlayer() = default;
    AnimationPlayer(const AnimationPlayer&) = default;

    void add(std::shared_ptr<const AnimationClip> clip) { clips_.push_back(std::move(clip)); }
    // Played from the start each time the object is enabled ("" for none).
    void setPlayOnEnable(std::string name) { playOnEnable_ = std::move(name); }

    // Plays the named clip from its start; false (and a warning) when there is none.
    bool play(std::string_view name);
    void stop() { current_.reset(); }
    bool isPlaying() const { return current_ != nullptr; }
    bool isPlaying(std::string_view name) const { return current_ && current_->name() == name; }

    // Runs on real time instead of game time (animations of a paused game).
    bool unscaledTime() const { return unscaled_; }
    void setUnscaledTime(bool on) { unscaled_ = on; }

    // Advances by `dt` seconds; the interface system calls it once per frame.
    void update(float dt);

    void onEnable() override;

private:
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::shared_ptr<const AnimationClip> current_;
    std::string playOnEnable_;
    float time_ = 0.0f;
    bool fresh_ = false;
    bool unscaled_ = false;
};

}  // namespace engine
