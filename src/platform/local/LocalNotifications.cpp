// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalNotifications.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/IsoTime.h"

namespace engine {

namespace {

// Stands in for system notifications by recording them in a JSON file. The constructor reads back
// earlier channels and pending entries, checking each against a table of field names and types.
// After that the two JSON members hold the current state, and registerChannel(), schedule() and
// cancelAll() change them and save the whole document through write(). Nothing here waits for a
// fire time or removes an entry once it has passed.
std::filesystem::path fileIn(const Engine& engine) {
    const auto& dir = engine.folders().dataDir;
    return dir.empty() ? std::filesystem::path() : dir / LocalNotifications::kFile;
}

enum class Kind { Text, Whole, Flag };
// One key that a stored entry must have, and the type its value must be.
struct Field {
    const char* name;
    Kind kind;
};

// Keep in step with registerChannel(). A field written there but not listed here is lost at the
// next load, and one listed here but absent from a stored channel gets that channel skipped.
constexpr Field kChannelFields[] = {{"name", Kind::Text},
                                    {"description", Kind::Text},
                                    {"importance", Kind::Whole},
                                    {"canBypassDnd", Kind::Flag},
                                    {"canShowBadge", Kind::Flag},
                                    {"enableLights", Kind::Flag},
                                    {"enableVibration", Kind::Flag},
                                    {"lockScreenVisibility", Kind::Whole}};
// The same agreement holds with the entries schedule() writes.
constexpr Field kPendingFields[] = {{"title", Kind::Text},
                                    {"text", Kind::Text},
                                    {"largeIcon", Kind::Text},
                                    {"channel", Kind::Text},
                                    {"fireTime", Kind::Text}};

bool fits(const nlohmann::json& value, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return value.is_string();
        case Kind::Whole:
            // Whole numbers must fit in 32 signed bits: 2147483647 passes, 2147483648 does not.
            // 3.0 is refused too, as the JSON library reads it as floating point.
            return value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
                   value.get<std::int64_t>() <= INT32_MAX;
        case Kind::Flag:
            return value.is_boolean();
    }
    return false;
}

// Only the fields `fields` names, each of its own type; nothing when one is missing or of
// another type. Whatever else the file holds there is left behind.
template <std::size_t N>
std::optional<nlohmann::json> typed(const nlohmann::json& value, const Field (&fields)[N]) {
    if (!value.is_object()) return std::nullopt;
    nlohmann::json out = nlohmann::json::object();
    for (const Field& field : fields) {
        const auto it = value.find(field.name);
        // One bad field refuses the whole entry, so whatever is loaded has all its fields.
        if (it == value.end() || !fits(*it, field.kind)) return std::nullopt;
        out[field.name] = *it;
    }
    return out;
}

}  // namespace

LocalNotifications::LocalNotifications(Engine& engine)
    : EngineService(engine), store_(fileIn(engine), "notifications", kMaxFileBytes) {
    // channels_ and pending_ already hold their empty object and array here, as member
    // initializers run before the constructor body.
    store_.load([this](const nlohmann::json& doc) { return read(doc); });
}

// Does not return nullopt: a document with neither key counts as readable with nothing skipped.
std::optional<std::size_t> LocalNotifications::read(const nlohmann::json& doc) {
    // Only the entries of the right shape are kept; the next write drops the rest.
    std::size_t skipped = 0;
    if (auto c = doc.find("channels"); c != doc.end() && c->is_object()) {
        for (const auto& [id, channel] : c->items()) {
            if (auto kept = typed(channel, kChannelFields))
                channels_[id] = std::move(*kept);
            else
                ++skipped;
        }
    } else if (c != doc.end()) {
        // A section of the wrong type counts as one skipped item, however much it holds; an absent
        // section counts as none.
        ++skipped;
    }
    if (auto p = doc.find("pending"); p != doc.end() && p->is_array()) {
        for (const auto& notification : *p) {
            if (auto kept = typed(notification, kPendingFields))
                pending_.push_back(std::move(*kept));
            else
                ++skipped;
        }
    } else if (p != doc.end()) {
        ++skipped;
    }
    return skipped;
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
    // Registering an id again replaces all of its stored fields.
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
    // With nothing pending the file is left unwritten.
    if (pending_.empty()) return;
    // Must stay an array, even when empty, for read() to accept the section next time.
    pending_ = nlohmann::json::array();
    write();
}

void LocalNotifications::schedule(const Notification& notification, const std::string& channelId) {
    // An unknown channel only earns a warning; the notification is still stored under that id.
    if (!channels_.contains(channelId))
        Log::warning("notifications: no channel \"", channelId, "\" registered");
    const std::string fire = IsoTime::local(notification.fireTime);
    // Appended without looking for duplicates, so scheduling the same notification twice keeps two
    // entries until cancelAll().
    pending_.push_back({{"title", notification.title},
                        {"text", notification.text},
                        {"largeIcon", notification.largeIcon},
                        {"channel", channelId},
                        {"fireTime", fire}});
    write();
    // Logged for the first notification this object schedules; later ones are stored silently.
    if (!announced_)
        Log::info("notifications: no desktop notifications here; \"", notification.title,
                  "\" is kept in ", store_.file().string(), " for ", fire);
    announced_ = true;
}

void LocalNotifications::write() {
    store_.save({{"channels", channels_}, {"pending", pending_}}, JsonStore::Layout::Compact);
}

}  // namespace engine
