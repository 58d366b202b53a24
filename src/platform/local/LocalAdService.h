// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineService.h"
#include "platform/AdService.h"

namespace engine {

// House ads in place of an ad network: one full-screen ad of our own at a time, on real
// time so a paused game does not freeze it. Its view (HouseAdView) reads the state below
// and calls close() from its close button.
class LocalAdService : public EngineService, public AdService {
public:
    // Seconds from initialisation until the first ad is ready.
    static constexpr double kReadyDelay = 1.0;
    // Length of a house ad; watched to the end it counts as finished.
    static constexpr double kShowSeconds = 5.0;
    // Closing is offered this long after the ad appeared; closing early counts as skipped.
    static constexpr double kClosableAfter = 2.0;

    explicit LocalAdService(Engine& engine);

    void initialize(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view placementId) const override;
    void show(std::string_view placementId, FinishHandler onFinish) override;
    void setHouseOffer(HouseOffer offer) override { offer_ = std::move(offer); }
    // The offer the game set, empty when none.
    const HouseOffer& houseOffer() const { return offer_; }

    // An ad is on screen.
    bool showing() const { return current_.has_value(); }
    // The placement on screen, empty when none.
    std::string placement() const { return current_ ? current_->placement : std::string(); }
    bool testMode() const { return testMode_; }
    // Counts the ads shown; tells one ad from the next.
    std::uint64_t adNumber() const { return shown_; }
    // Whole seconds left on the countdown, 0 when no ad is on screen.
    int secondsLeft() const;
    bool canClose() const;
    // Closes the ad on screen (skipped); false when it cannot be closed yet.
    bool close();

    void frameBegin() override;

private:
    struct Showing {
        std::string placement;
        double shownAt = 0.0;
        FinishHandler onFinish;
    };

    double now() const;
    double elapsed() const;
    void end(ShowResult result);

    bool initialized_ = false;
    bool testMode_ = false;
    double readyAt_ = 0.0;
    std::uint64_t shown_ = 0;
    std::optional<Showing> current_;
    HouseOffer offer_;
    // Ads that could not be shown hear so at the start of the next frame.
    std::vector<FinishHandler> failed_;
};

}  // namespace engine
