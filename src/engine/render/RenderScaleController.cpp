// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A frame this far over the budget missed its refresh (a paced frame shows a refresh late).
constexpr double kLate = 1.2;
// A frame this far under the budget shows room for more pixels.
constexpr double kQuick = 0.8;
// Late frames in a window that call for a step down: a share of them, and at least a few,
// so that one stall (a scene switch, a busy moment of the machine) changes nothing.
constexpr double kLateShare = 0.05;
constexpr int kFewestLate = 3;
// When most frames of a window are late, the step down is twice as long.
constexpr double kMostlyLate = 0.5;
// Share of quick frames that shows room without a blind try.
constexpr double kQuickShare = 0.9;
// Calm seconds before a step up: with room shown, and without (the display's pacing hides
// the room; a failed try costs a second of late frames, so it is rare).
constexpr double kQuickWait = RenderScaleController::kWindow;
constexpr double kBlindWait = 10.0;
// A step up that made frames late waits twice as long the next time, up to this factor.
constexpr double kMostBackoff = 30.0;
// A step down that cut neither the mean frame time nor the share of late frames by this
// much did not help: the frames' cost is not the scene's pixels.
constexpr double kHelped = 0.05;

// Scales lie on a grid of the up step, so steps back and forth meet the same values.
float onGrid(float scale) {
    const float cells = 1.0f / RenderScaleController::kStepUp;
    return std::round(scale * cells) / cells;
}

}  // namespace

void RenderScaleController::setFloor(float floor) {
    floor_ = std::clamp(onGrid(floor), kStepUp, 1.0f);
    chosen_ = std::max(chosen_, floor_);
}

void RenderScaleController::setBudget(double seconds) {
    if (seconds > 0.0) budget_ = seconds;
}

void RenderScaleController::setFixed(std::optional<float> scale) {
    if (scale && std::isfinite(*scale))
        fixed_ = std::clamp(*scale, kLowestFixed, 1.0f);
    else
        fixed_.reset();
}

bool RenderScaleController::addFrame(double seconds, double busy) {
    if (fixed_ || !(seconds > 0.0)) return false;
    ++frames_;
    elapsed_ += seconds;
    if (seconds > budget_ * kLate) ++late_;
    if (std::min(seconds, busy) < budget_ * kQuick) ++quick_;
    if (elapsed_ < kWindow) return false;
    const float before = chosen_;
    endWindow();
    return chosen_ != before;
}

void RenderScaleController::endWindow() {
    const int lateNeeded = std::max(kFewestLate, static_cast<int>(std::ceil(frames_ * kLateShare)));
    const double window = elapsed_;
    const Window seen{elapsed_ / frames_, static_cast<double>(late_) / frames_};
    const bool tooLate = late_ >= lateNeeded;
    const float stepDown = late_ > frames_ * kMostlyLate ? 2.0f * kStepDown : kStepDown;
    // A stray late frame does not hide room the others show; a blind try wants none.
    const bool roomShown = !tooLate && quick_ >= frames_ * kQuickShare;
    const bool calm = roomShown || late_ == 0;
    elapsed_ = 0.0;
    frames_ = late_ = quick_ = 0;

    if (tooLate) {
        lateWindow(seen, window, stepDown);
        return;
    }
    // The step up held: whatever stopped the ones before has passed.
    if (justRaised_) backoff_ = 1.0;
    justRaised_ = false;
    justLowered_ = false;
    holdingDown_ = false;
    heldDown_ = 0.0;
    if (!calm) {
        calm_ = 0.0;
        return;
    }
    calm_ += window;
    const double wait = (roomShown ? kQuickWait : kBlindWait) * backoff_;
    if (chosen_ < 1.0f && calm_ >= wait) change(std::min(1.0f, onGrid(chosen_ + kStepUp)), true);
}

void RenderScaleController::lateWindow(const Window& seen, double window, float stepDown) {
    // Back to the scale that held, when the step up was what made frames late.
    if (justRaised_) {
        backoff_ = std::min(backoff_ * 2.0, kMostBackoff);
        change(std::max(floor_, onGrid(chosen_ - kStepUp)), false);
        return;
    }
    backoff_ = 1.0;
    if (justLowered_) {
        justLowered_ = false;
        const bool helped = seen.meanSeconds < before_.meanSeconds * (1.0 - kHelped) ||
                            seen.lateShare < before_.lateShare * (1.0 - kHelped);
        if (!helped) {
            // A softer picture for nothing: back to the scale it left, held there, and tried
            // again less and less often, as the machine's load may change.
            change(steppedFrom_, false);
            holdingDown_ = true;
            heldDown_ = 0.0;
            return;
        }
        downBackoff_ = 1.0;
    }
    if (holdingDown_) {
        heldDown_ += window;
        if (heldDown_ < kBlindWait * downBackoff_) return;
        holdingDown_ = false;
        downBackoff_ = std::min(downBackoff_ * 2.0, kMostBackoff);
    }
    const float to = std::max(floor_, onGrid(chosen_ - stepDown));
    if (to < chosen_) {
        steppedFrom_ = chosen_;
        before_ = seen;
        change(to, false);
        justLowered_ = true;
    }
}

void RenderScaleController::change(float to, bool raising) {
    chosen_ = to;
    calm_ = 0.0;
    justRaised_ = raising;
}

}  // namespace engine
