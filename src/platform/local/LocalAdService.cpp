// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalAdService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/local/HouseAdView.h"

namespace engine {

// Runs one house ad at a time, measured on real time since startup. After initialize() and a short
// delay, show() records the ad and opens its view; the ad then ends through close() or, when its
// time is up, through frameBegin(). Both go through end(), which frees the slot and reports the
// result to the caller's handler.
LocalAdService::LocalAdService(Engine& engine) : EngineService(engine) {}

double LocalAdService::now() const {
    return engine().time().realtimeSinceStartup;
}

double LocalAdService::elapsed() const {
    return current_ ? now() - current_->shownAt : 0.0;
}

void LocalAdService::initialize(std::string_view gameId, bool testMode) {
    if (initialized_) return;
    if (gameId.empty()) Log::warning("ads: initialised without a game id");
    initialized_ = true;
    testMode_ = testMode;
    readyAt_ = now() + kReadyDelay;
    // The id stays out of the log.
    Log::info("ads: house ads initialised", testMode ? " in test mode" : "");
}

bool LocalAdService::isReady(std::string_view placementId) const {
    return initialized_ && !placementId.empty() && !current_ && now() >= readyAt_;
}

void LocalAdService::show(std::string_view placementId, FinishHandler onFinish) {
    if (!isReady(placementId)) {
        Log::warning("ads: no ad ready for placement \"", placementId, "\"");
        failed_.push_back(std::move(onFinish));
        return;
    }
    current_ = Showing{std::string(placementId), now(), std::move(onFinish)};
    // The ad and its number must be in place before the view opens, because the view reads both
    // while it is built.
    ++shown_;
    HouseAdView::open(engine(), *this);
}

int LocalAdService::secondsLeft() const {
    if (!current_) return 0;
    // Rounding up shows 5 at 4.9 seconds left and keeps 1 on screen until the time is up.
    return static_cast<int>(std::ceil(std::max(0.0, kShowSeconds - elapsed())));
}

bool LocalAdService::canClose() const {
    return current_ && elapsed() >= kClosableAfter;
}

bool LocalAdService::close() {
    if (!canClose()) return false;
    // A close after the full five seconds but before frameBegin() ends the ad still counts as
    // finished.
    end(elapsed() >= kShowSeconds ? ShowResult::Finished : ShowResult::Skipped);
    return true;
}

// Needs an ad on screen, as current_ is used unchecked; both callers test that first.
void LocalAdService::end(ShowResult result) {
    // The handler may show the next ad, so the screen is free before it runs.
    FinishHandler onFinish = std::move(current_->onFinish);
    current_.reset();
    if (onFinish) onFinish(result);
}

void LocalAdService::frameBegin() {
    // The list is emptied before the handlers run, so one that calls show() and fails again is
    // queued for the next frame and does not grow the list being walked.
    auto failed = std::exchange(failed_, {});
    for (auto& onFinish : failed)
        if (onFinish) onFinish(ShowResult::Failed);
    if (current_ && elapsed() >= kShowSeconds) end(ShowResult::Finished);
}

}  // namespace engine
