// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/EngineService.h"
#include "platform/AnalyticsService.h"

namespace engine {

// Analytics without a server: one JSON line per event (name, parameters, UTC time) in
// the data folder, with the previous megabyte kept beside it.
class LocalAnalytics : public EngineService, public AnalyticsService {
public:
    // Stored setting (int, default 1): 0 drops every event.
    static constexpr const char* kEnabledSetting = "AnalyticsEnabled";
    static constexpr const char* kLogFile = "analytics.jsonl";
    // The log is moved to "<name>.1" before it would grow past this many bytes.
    static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

    explicit LocalAnalytics(Engine& engine);

    void sendEvent(std::string_view name, const Parameters& parameters) override;

    std::filesystem::path logFile() const;

private:
    // Logged once per streak of failures.
    void fail(const std::string& why);

    bool failureLogged_ = false;
};

}  // namespace engine
