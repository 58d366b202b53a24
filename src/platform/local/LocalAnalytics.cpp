#include "platform/local/LocalAnalytics.h"

#include <fstream>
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

    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > 0 && size + line.size() > kRotateBytes) {
        std::filesystem::path old = file;
        old += ".1";
        std::string error;
        // Without rotation the line is not written: the log never grows past its cap.
        if (!files::moveFile(file, old, &error)) {
            fail(Log::join("cannot rotate ", file.string(), ": ", error));
            return;
        }
    }
    if (append(file, line))
        failureLogged_ = false;
    else
        fail(Log::join("cannot write ", file.string()));
}

void LocalAnalytics::fail(const std::string& why) {
    if (!failureLogged_) Log::warning("analytics: ", why, "; events are dropped");
    failureLogged_ = true;
}

bool LocalAnalytics::append(const std::filesystem::path& file, const std::string& line) {
    std::string error;
    files::createDirectories(file.parent_path(), &error);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line;
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace engine
