/*
 * Loads and saves one JSON object as a whole file, treating a missing file as normal and an
 * unusable one as something to set aside. Both load() and a caller that dislikes the content go
 * through discard().
 */
#include "platform/local/JsonStore.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

JsonStore::JsonStore(std::filesystem::path file, std::string what)
    : file_(std::move(file)), what_(std::move(what)) {}

std::optional<nlohmann::json> JsonStore::load() {
    if (file_.empty() || !files::exists(file_)) return std::nullopt;
    auto text = files::readText(file_);
    if (!text) {
        discard("it cannot be read");
        return std::nullopt;
    }
    // The false turns exceptions off, so bad text comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        discard("it is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

void JsonStore::discard(const std::string& reason) {
    // Kept aside rather than overwritten, so a bad file can still be looked at.
    std::filesystem::path aside = file_;
    // Appends to the full name: "a.json" becomes "a.json.corrupt".
    aside += ".corrupt";
    std::string error;
    if (!files::moveFile(file_, aside, &error))
        Log::warning(what_, ": cannot move ", file_.string(), " aside: ", error);
    Log::warning(what_, ": ", file_.string(), " was reset because ", reason, " (old copy in ",
                 aside.filename().string(), ")");
}

bool JsonStore::save(const nlohmann::json& doc) {
    if (file_.empty()) return false;
    std::string error;
    files::createDirectories(file_.parent_path(), &error);
    if (!files::writeFileAtomic(file_, doc.dump(1) + "\n", &error)) {
        // Logged for the first failure in a row; a successful save rearms the warning.
        if (!failureLogged_) Log::warning(what_, ": cannot write ", file_.string(), ": ", error);
        failureLogged_ = true;
        return false;
    }
    failureLogged_ = false;
    return true;
}

}  // namespace engine
