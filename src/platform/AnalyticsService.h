// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Engine;

// An analytics service that takes custom events with named parameters.
class AnalyticsService {
public:
    using Value = std::variant<std::int64_t, double, bool, std::string>;
    using Parameters = std::map<std::string, Value, std::less<>>;

    virtual ~AnalyticsService() = default;

    // Sends one event; nothing comes back.
    virtual void sendEvent(std::string_view name, const Parameters& parameters) = 0;

    // The engine's analytics: one installed before, or else the local event log.
    static AnalyticsService& of(Engine& engine);
};

}  // namespace engine
