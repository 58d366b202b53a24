// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace engine {

// Chooses the scale the 3D scene is drawn at from the real frame times, so that frames keep
// to the display's refresh: a step down after a second with several late frames, a step up
// after a second of frames with room to spare, or after a longer calm when the refresh paces
// every frame and the room cannot be seen. Each new scale is held at least a second; a step
// up that made frames late is tried again only after twice the wait. A step down that made
// frames no faster is undone and held, since the frames' cost lies elsewhere.
class RenderScaleController {
public:
    // The lowest scale it may choose (the top is 1).
    void setFloor(float floor);
    float floor() const { return floor_; }
    // Seconds one frame may take (one refresh of the display).
    void setBudget(double seconds);
    double budget() const { return budget_; }
    // A fixed scale (clamped to 0.5-1) that replaces the chosen one; nullopt lets it choose.
    void setFixed(std::optional<float> scale);
    bool fixed() const { return fixed_.has_value(); }
    // Counts one frame that came `seconds` after the one before, `busy` of them spent
    // working rather than waiting for the frame's turn (pass `seconds` when unknown); true
    // when the scale changed.
    bool addFrame(double seconds, double busy);
    // The scale to draw at, from the floor (or 0.5 when fixed) to 1.
    float scale() const { return fixed_ ? *fixed_ : chosen_; }

    // Seconds of frames each decision looks at, and the shortest hold of a new scale.
    static constexpr double kWindow = 1.0;
    static constexpr float kStepDown = 0.1f;
    static constexpr float kStepUp = 0.05f;
    static constexpr float kLowestFixed = 0.5f;

private:
    // What a counted window showed.
    struct Window {
        double meanSeconds = 0.0;
        double lateShare = 0.0;
    };
    void endWindow();
    void lateWindow(const Window& seen, double window, float stepDown);
    void change(float to, bool raising);

    float floor_ = 0.5f;
    double budget_ = 1.0 / 60.0;
    std::optional<float> fixed_;
    float chosen_ = 1.0f;
    // The window being counted.
    double elapsed_ = 0.0;
    int frames_ = 0;
    int late_ = 0;
    int quick_ = 0;
    // Seconds of windows in a row with no late frame, and the factor on the wait before a
    // step up (doubled by each step up that made frames late).
    double calm_ = 0.0;
    double backoff_ = 1.0;
    // The last change was a step up, and the window after it has not ended yet.
    bool justRaised_ = false;
    // The last change was a step down from `steppedFrom_`, taken after the window `before_`.
    bool justLowered_ = false;
    float steppedFrom_ = 1.0f;
    Window before_;
    // Steps down are held off after one that did not help: seconds held so far, and the
    // factor on the wait before the next try.
    bool holdingDown_ = false;
    double heldDown_ = 0.0;
    double downBackoff_ = 1.0;
};

}  // namespace engine
