// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// A video-ad service: ready placements that show full screen and report how they ended.
class AdService {
public:
    // How a shown ad ended; only a finished one earns a reward.
    enum class ShowResult { Failed, Skipped, Finished };
    using FinishHandler = std::function<void(ShowResult)>;
    // What the game would like a regular ad of the service's own (a house ad) to offer the
    // player; services that fill every placement from outside ignore it.
    struct HouseOffer {
        std::string title;
        std::string text;
    };

    virtual ~AdService() = default;

    // Starts the service for the game registered as `gameId`; `testMode` shows test ads.
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    // True when an ad of `placementId` can be shown now.
    virtual bool isReady(std::string_view placementId) const = 0;
    // Shows an ad of `placementId`; `onFinish` (may be empty) hears how it ended, in a later
    // frame when it could not be shown.
    virtual void show(std::string_view placementId, FinishHandler onFinish) = 0;
    // The offer of the next house ads, until another one is set.
    virtual void setHouseOffer(HouseOffer offer) { (void)offer; }

    // The engine's ad service: one installed before, or else the local house ads.
    static AdService& of(Engine& engine);
};

}  // namespace engine
