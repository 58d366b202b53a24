// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/EngineService.h"
#include "engine/core/JsonStore.h"
#include "platform/NotificationService.h"

namespace engine {

// Notifications where the system cannot show them later: the registered channels and the
// pending notifications are kept in the data folder, so a player or a tool can see what
// would have been shown, and when.
class LocalNotifications : public EngineService, public NotificationService {
public:
    static constexpr const char* kFile = "notifications.json";
    // A pending reminder and a few channels; anything larger is not ours.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    explicit LocalNotifications(Engine& engine);

    void registerChannel(const NotificationChannel& channel) override;
    void cancelAll() override;
    void schedule(const Notification& notification, const std::string& channelId) override;

    // The pending notifications as stored: title, text, large icon, channel and fire time.
    const nlohmann::json& pending() const { return pending_; }
    const nlohmann::json& channels() const { return channels_; }

private:
    // The typed fields of each channel and pending notification; how many it skipped.
    std::optional<std::size_t> read(const nlohmann::json& doc);
    void write();

    JsonStore store_;
    nlohmann::json channels_ = nlohmann::json::object();
    nlohmann::json pending_ = nlohmann::json::array();
    bool announced_ = false;
};

}  // namespace engine
