/*
 * Holds the registered channels and pending notifications as JSON and saves both together when
 * either changes. The constructor reads the stored state back, so entries from an earlier run are
 * still pending. schedule() only adds to the list, and an entry stays there even after its fire
 * time until cancelAll() empties it.
 */
#include "platform/local/LocalNotifications.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/IsoTime.h"

namespace engine {

namespace {

std::filesystem::path fileIn(const Engine& engine) {
    const auto& dir = engine.folders().dataDir;
    // An empty path stands for having no data folder; joining the name to it would point into the
    // working directory.
    return dir.empty() ? std::filesystem::path() : dir / LocalNotifications::kFile;
}

}  // namespace

LocalNotifications::LocalNotifications(Engine& engine)
    : EngineService(engine), store_(fileIn(engine), "notifications", kMaxFileBytes) {
    // Only the parts of the right shape are kept; the next write drops the rest.
    store_.load([this](const nlohmann::json& doc) -> std::optional<std::size_t> {
        std::size_t skipped = 0;
        // A missing key leaves the empty default and is not counted, while a value of the wrong
        // type leaves the default and counts as skipped.
        if (auto c = doc.find("channels"); c != doc.end())
            c->is_object() ? void(channels_ = *c) : void(++skipped);
        if (auto p = doc.find("pending"); p != doc.end())
            p->is_array() ? void(pending_ = *p) : void(++skipped);
        return skipped;
    });
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
    // Registering an id again replaces its whole record, so repeating the call does not pile up
    // channels.
    channels_[channel.id] = {{"name", channel.name},
                             {"description", channel.description},
                             {"importance", channel.importance},
                             {"canBypassDnd", channel.canBypassDnd},
                             {"canShowBadge", channel.canShowBadge},
                             {"enableLights", channel.enableLights},
                             {"enableVibration", channel.enableVibration},
                             {"lockScreenVisibility", channel.lockScreenVisibility}};
    write();
}

void LocalNotifications::cancelAll() {
    if (pending_.empty()) return;
    pending_ = nlohmann::json::array();
    write();
}

void LocalNotifications::schedule(const Notification& notification, const std::string& channelId) {
    // An unknown channel brings only a warning; the notification is still stored under that id.
    if (!channels_.contains(channelId))
        Log::warning("notifications: no channel \"", channelId, "\" registered");
    const std::string fire = IsoTime::local(notification.fireTime);
    // Added without looking for an equal entry, so scheduling the same reminder twice stores it
    // twice.
    pending_.push_back({{"title", notification.title},
                        {"text", notification.text},
                        {"largeIcon", notification.largeIcon},
                        {"channel", channelId},
                        {"fireTime", fire}});
    write();
    if (!announced_)
        Log::info("notifications: no desktop notifications here; \"", notification.title,
                  "\" is kept in ", store_.file().string(), " for ", fire);
    announced_ = true;
}

void LocalNotifications::write() {
    store_.save({{"channels", channels_}, {"pending", pending_}});
}

}  // namespace engine
