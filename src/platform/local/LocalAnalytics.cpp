// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "platform/local/UtcClock.h"

namespace engine {

LocalAnalytics::LocalAnalytics(Engine& engine) : EngineService(engine) {}

std::filesystem::path LocalAnalytics::logFile() const {
    const auto& dir = engine().folders().dataDir;
    return dir.empty() ? std::filesystem::path() : dir / kLogFile;
}

void LocalAnalytics::sendEvent(std::string_view name, const Parameters& parameters) {
    if (engine().settings().getInt(kEnabledSetting, 1) == 0) return;
    std::filesystem::path file = logFile();
    if (file.empty()) return;

    nlohmann::json params = nlohmann::json::object();
    for (const auto& entry : parameters) {
        const std::string& key = entry.first;
        std::visit([&](const auto& v) { params[key] = v; }, entry.second);
    }
    nlohmann::json event = {{"name", name}, {"parameters", params}, {"time", UtcClock::now()}};
    // Invalid UTF-8 in a name or value is replaced rather than failing the event.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string error;
    // Anything but a regular file (a folder, a FIFO) in the log's place is set aside once,
    // like any store's unusable file, and a fresh log begins.
    const std::optional<std::uintmax_t> regularSize = files::fileSize(file);
    if (!regularSize && files::exists(file)) {
        auto aside = files::moveAside(file, &error);
        Log::warning("analytics: ", file.string(), " is not a regular file; ",
                     aside ? "moved it aside as " + aside->filename().string()
                           : "cannot move it aside: " + error);
    }
    const std::uintmax_t size = regularSize.value_or(0);
    if (size > 0 && size + line.size() > kRotateBytes) {
        std::filesystem::path old = file;
        old += ".1";
        // Without rotation the line is not written: the log never grows past its cap.
        if (!files::moveFile(file, old, &error)) {
            fail(Log::join("cannot rotate ", file.string(), ": ", error));
            return;
        }
    }
    files::createDirectories(file.parent_path(), &error);
    if (files::appendLine(file, line, &error))
        failureLogged_ = false;
    else
        fail(error);
}

void LocalAnalytics::fail(const std::string& why) {
    if (!failureLogged_) Log::warning("analytics: ", why, "; events are dropped");
    failureLogged_ = true;
}

}  // namespace engine
