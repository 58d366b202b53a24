// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/SaveCommand.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/DataFolderLock.h"
#include "progress/PlayerDataFile.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Converts a player record to JSON and back for the command line. One table of fields drives both
// directions: showing loads the file and runs each field's reader, while writing parses the JSON,
// runs the matching writers on a new record and saves the result. Arguments, JSON and list sizes
// are checked before the folder lock is taken, and the lock lives until the save has returned.
// JSON goes to the output stream, messages go to the error stream, and the returned number tells
// the caller how it went.
constexpr int kFileError = 1;
constexpr int kUsageError = 2;

// Reads or writes one field of the record as JSON; `write` names what was wrong, or
// returns nothing when the value fits.
struct Field {
    // Serves both as the key shown and as the key matched on writing. The pointer is kept, not the
    // text, so it must outlive the table, as string literals do.
    const char* name;
    std::function<Json(const PlayerData&)> read;
    // The returned text is printed right after the quoted key, so it has to read on from it, as in
    // "must be an integer".
    std::function<std::optional<std::string>(const Json&, PlayerData&)> write;
};

// Leaves `out` untouched unless the value fits.
std::optional<std::string> toInt(const Json& value, int& out) {
    // A number written as 1.0 is refused here, because the library parses it as a float.
    if (!value.is_number_integer()) return "must be an integer";
    // Unsigned values get their own comparison: read as signed 64-bit, 18446744073709551615 would
    // become -1 and pass the range check.
    if (value.is_number_unsigned()
            ? value.get<std::uint64_t>() > INT32_MAX
            : value.get<std::int64_t>() < INT32_MIN || value.get<std::int64_t>() > INT32_MAX) {
        return "must fit in 32 bits";
    }
    out = value.get<int>();
    return std::nullopt;
}

Field intField(const char* name, int PlayerData::*member) {
    return {name, [member](const PlayerData& d) { return Json(d.*member); },
            [member](const Json& v, PlayerData& d) { return toInt(v, d.*member); }};
}

Field boolField(const char* name, bool PlayerData::*member) {
    return {name, [member](const PlayerData& d) { return Json(d.*member); },
            [member](const Json& v, PlayerData& d) -> std::optional<std::string> {
                if (!v.is_boolean()) return "must be true or false";
                d.*member = v.get<bool>();
                return std::nullopt;
            }};
}

// Built once, on the first call. The order of the entries is the order of the keys in the shown
// JSON, since the ordered JSON type keeps insertion order.
const std::vector<Field>& fields() {
    static const std::vector<Field> all = {
        intField("currentLevel", &PlayerData::currentLevel),
        intField("unlockedLevel", &PlayerData::unlockedLevel),
        intField("HighestScore", &PlayerData::HighestScore),
        intField("Gems", &PlayerData::Gems),
        boolField("InitialShield", &PlayerData::InitialShield),
        boolField("DoubleShield", &PlayerData::DoubleShield),
        boolField("BoostDuration", &PlayerData::BoostDuration),
        boolField("PowerupCollection", &PlayerData::PowerupCollection),
        boolField("BoostingCombo", &PlayerData::BoostingCombo),
        boolField("GemsMultiplier", &PlayerData::GemsMultiplier),
        boolField("ComboProtector", &PlayerData::ComboProtector),
        boolField("Cannon", &PlayerData::Cannon),
        {"purchasedCars", [](const PlayerData& d) { return Json(d.purchasedCars.items()); },
         [](const Json& v, PlayerData& d) -> std::optional<std::string> {
             if (!v.is_array()) return "must be an array of strings";
             // Filled apart from the record, so a bad entry leaves the record's list alone, and a
             // good array replaces that list instead of adding to it. Capacity and version come
             // from the pushes: five names give a capacity of 8 and a version of 5.
             SavedList<std::string> cars;
             for (const auto& car : v) {
                 if (!car.is_string()) return "must be an array of strings";
                 cars.push_back(car.get<std::string>());
             }
             d.purchasedCars = std::move(cars);
             return std::nullopt;
         }},
        {"selectedCar", [](const PlayerData& d) { return Json(d.selectedCar); },
         [](const Json& v, PlayerData& d) -> std::optional<std::string> {
             if (!v.is_string()) return "must be a string";
             d.selectedCar = v.get<std::string>();
             return std::nullopt;
         }},
        {"levelHits", [](const PlayerData& d) { return Json(d.levelHits.items()); },
         [](const Json& v, PlayerData& d) -> std::optional<std::string> {
             if (!v.is_array()) return "must be an array of integers";
             SavedList<int> hits;
             for (const auto& entry : v) {
                 int value = 0;
                 // A returned value means failure; toInt's own wording is dropped for one that
                 // speaks of the whole array.
                 if (toInt(entry, value)) return "must be an array of 32-bit integers";
                 hits.push_back(value);
             }
             d.levelHits = std::move(hits);
             return std::nullopt;
         }},
    };
    return all;
}

int show(const std::string& file, std::ostream& out, std::ostream& err) {
    auto result = PlayerDataFile::load(file);
    switch (result.status) {
        case PlayerDataFile::Status::Missing:
            err << "ruvelta save: no save file at " << file << "\n";
            return kFileError;
        case PlayerDataFile::Status::Unreadable:
        case PlayerDataFile::Status::Corrupt:
            err << "ruvelta save: " << file << " holds no readable record: " << result.error
                << "\n";
            return kFileError;
        case PlayerDataFile::Status::Loaded:
            break;
    }
    Json json = Json::object();
    for (const auto& field : fields()) json[field.name] = field.read(result.data);
    // Names the file holds are not checked for valid UTF-8; replace what is not.
    out << json.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
}

int write(const std::string& file, const std::string& text, std::ostream& err) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into a usage error.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        err << "ruvelta save: the record must be a JSON object\n";
        return kUsageError;
    }
    // The record already in the file is not read, so a key left out takes the new record's value,
    // not the file's.
    PlayerData data;
    for (const auto& [key, value] : json.items()) {
        const Field* field = nullptr;
        for (const auto& f : fields()) {
            if (key == f.name) field = &f;
        }
        // Refusing unknown keys keeps a misspelled one from silently leaving its field at the
        // starting value.
        if (!field) {
            err << "ruvelta save: \"" << key << "\" is no field of the record\n";
            return kUsageError;
        }
        if (auto problem = field->write(value, data)) {
            err << "ruvelta save: \"" << key << "\" " << *problem << "\n";
            return kUsageError;
        }
    }
    // The limit applies to capacity, not to the item count. Growing from empty, a list reaches
    // exactly 65536 slots and passes; item 65537 doubles that to 131072 and is refused.
    for (const auto& [name, capacity] : {std::pair{"purchasedCars", data.purchasedCars.capacity()},
                                         std::pair{"levelHits", data.levelHits.capacity()}}) {
        if (capacity > PlayerDataFile::kMaxListCapacity) {
            err << "ruvelta save: \"" << name << "\" has too many items for a save\n";
            return kUsageError;
        }
    }
    // A game running on the file's folder would overwrite this record with its own at its
    // next save; it is held against the game starting meanwhile, too.
    const std::filesystem::path path(file);
    // A bare file name has no parent path, so the current folder is used. The lock must stay a
    // named local, because its scope is what spans the save below.
    const engine::DataFolderLock lock(path.has_parent_path() ? path.parent_path() : ".",
                                      engine::DataFolderLock::Create::OnlyWhenPresent);
    // Only this state stops the write; with any other the save goes ahead.
    if (lock.state() == engine::DataFolderLock::State::InUse) {
        err << "ruvelta save: the data folder " << lock.inUse()
            << "; close that game before writing its save\n";
        return engine::DataFolderLock::kInUseExitStatus;
    }
    std::string error;
    if (!PlayerDataFile::save(file, data, &error)) {
        err << "ruvelta save: " << error << "\n";
        return kFileError;
    }
    return 0;
}

}  // namespace

// Word counts must match exactly, so JSON that the shell has split at its spaces ends in the usage
// text.
int runSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 2 && args[0] == "show") return show(args[1], out, err);
    if (args.size() == 3 && args[0] == "write") return write(args[1], args[2], err);
    err << "usage: ruvelta save show FILE\n"
           "       ruvelta save write FILE JSON\n";
    return kUsageError;
}

}  // namespace game
