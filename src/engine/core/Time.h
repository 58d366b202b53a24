// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks for the current frame.
struct Time {
    // Game clock, seconds of scaled time since start.
    double time = 0.0;
    // Game time of this frame (the physics step length inside physics steps).
    float deltaTime = 0.0f;
    // Real time of this frame, clamped like the game frame.
    float unscaledDeltaTime = 0.0f;
    // Seconds of real time since start.
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;
    // Game seconds per real second: 1 normal, 0 paused.
    float timeScale = 1.0f;
    // A second dial under the time scale, which the game's own dials leave alone: a slower
    // game for a player who needs one. Game time = real time × timeScale × clockRate.
    float clockRate = 1.0f;
    float fixedDeltaTime = 0.02f;
    // Game clock of the last physics step: what the bodies' positions show lags `time` by
    // the game time not yet stepped.
    double fixedTime = 0.0;
    // Longest real frame the clocks accept, in seconds.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Frames per second the window loop aims for; -1 means the display's rate.
    int targetFrameRate = -1;
};

}  // namespace engine
