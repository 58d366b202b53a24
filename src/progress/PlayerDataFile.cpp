// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/PlayerDataFile.h"

#include <map>

#include "engine/core/Files.h"
#include "progress/NrbfReader.h"
#include "progress/NrbfWriter.h"

namespace game {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using Value = NrbfGraph::Value;
using Object = NrbfGraph::Object;

// Turns a PlayerData into the bytes of a serialized object stream and back, and moves those bytes
// to and from disk. Encoding writes a fixed sequence of records with NrbfWriter, using preset ids
// so that a reference can name an object whose record comes later. Decoding lets NrbfReader build
// a graph, from which Mapper picks the members by name and stops at the first mismatch. Loading
// and saving wrap these two in file access, and loading tells a missing file, an unreadable one
// and one with bad contents apart.
constexpr std::string_view kStringListType =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kIntListType =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// Ids in the order the formatter hands them out: the root, its library, the members that
// are objects, then the two item arrays; item strings take the ids after those.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kCarsId = 3;
constexpr std::int32_t kSelectedCarId = 4;
constexpr std::int32_t kHitsId = 5;
constexpr std::int32_t kCarItemsId = 6;
constexpr std::int32_t kHitItemsId = 7;
constexpr std::int32_t kFirstFreeId = 8;

// For members held as raw numbers. The primitive type goes into the class record; the empty class
// name is not written for this kind of member.
NrbfWriter::Member intMember(std::string_view name) {
    return {name, BinaryType::Primitive, PrimitiveType::Int32, {}};
}
NrbfWriter::Member boolMember(std::string_view name) {
    return {name, BinaryType::Primitive, PrimitiveType::Boolean, {}};
}

// Writes a list as a system class record with three members. The items member is only a reference,
// so the caller still has to write the array record with itemsId afterwards. The size is the
// number of items in use; the capacity shows only in the length of that array.
void writeListHeader(NrbfWriter& out, std::int32_t id, std::string_view type,
                     NrbfWriter::Member items, std::int32_t itemsId, std::int32_t size,
                     std::int32_t version) {
    out.classWithMembersAndTypes(id, type, {items, intMember("_size"), intMember("_version")}, 0);
    out.reference(itemsId);
    out.int32(size);
    out.int32(version);
}

// Maps the graph onto the record by member name; any mismatch is an error naming it.
class Mapper {
public:
    // Keeps a reference and no copy, so the graph must outlive the mapper.
    explicit Mapper(const NrbfGraph& graph) : graph_(graph) {}

    // Fills a local record and hands it out only when each member was read, so a caller gets no
    // half-filled one. The chain stops at the first failure, whose reason error() then gives.
    // Members of the root that are not asked for here are ignored.
    std::optional<PlayerData> run() {
        const Object* root = graph_.root();
        if (!root || root->kind != Object::Kind::Class ||
            root->name != PlayerDataFile::kClassName) {
            return fail("the root object is no " + std::string(PlayerDataFile::kClassName));
        }
        // Must be set before the chain below, because member() looks names up through it.
        root_ = root;
        PlayerData data;
        bool ok = integer("currentLevel", data.currentLevel) &&
                  integer("unlockedLevel", data.unlockedLevel) &&
                  integer("HighestScore", data.HighestScore) && integer("Gems", data.Gems) &&
                  boolean("InitialShield", data.InitialShield) &&
                  boolean("DoubleShield", data.DoubleShield) &&
                  boolean("BoostDuration", data.BoostDuration) &&
                  boolean("PowerupCollection", data.PowerupCollection) &&
                  boolean("BoostingCombo", data.BoostingCombo) &&
                  boolean("GemsMultiplier", data.GemsMultiplier) &&
                  boolean("ComboProtector", data.ComboProtector) &&
                  boolean("Cannon", data.Cannon) &&
                  stringList("purchasedCars", data.purchasedCars) &&
                  text(member("selectedCar"), "selectedCar", data.selectedCar) &&
                  intList("levelHits", data.levelHits);
        if (!ok) return std::nullopt;
        return data;
    }

    const std::string& error() const { return error_; }

private:
    // Keeps the first reason given and drops later ones, so the message names the original cause.
    // The return value lets a function with an optional result fail in one statement; failed and
    // none do the same for bool and pointer results.
    std::nullopt_t fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return std::nullopt;
    }
    bool failed(const std::string& why) {
        fail(why);
        return false;
    }

    const Object* none(const std::string& why) {
        fail(why);
        return nullptr;
    }

    // Returns null for a missing member and has recorded the reason by then, so callers just pass
    // the failure on.
    const Value* member(const char* name) {
        const Value* value = root_->member(name);
        if (!value) fail(std::string("member ") + name + " is missing");
        return value;
    }

    bool integer(const char* name, int& out) {
        const Value* value = member(name);
        if (!value) return false;
        // A value of another primitive type is refused, not converted, even if its number would
        // fit.
        if (!value->isPrimitive(PrimitiveType::Int32))
            return failed(std::string(name) + " is no Int32");
        out = static_cast<int>(value->integer);
        return true;
    }

    bool boolean(const char* name, bool& out) {
        const Value* value = member(name);
        if (!value) return false;
        if (!value->isPrimitive(PrimitiveType::Boolean)) {
            return failed(std::string(name) + " is no Boolean");
        }
        out = value->integer != 0;
        return true;
    }

    // Takes a value instead of a name so that it serves both a member of the root and an item of a
    // list; `what` is used only in the message. A null value comes from member(), which has
    // already recorded why.
    bool text(const Value* value, const std::string& what, std::string& out) {
        if (!value) return false;
        const Object* object = graph_.resolve(*value);
        if (!object || object->kind != Object::Kind::String) return failed(what + " is no string");
        out = object->text;
        return true;
    }

    // A generic list object: its item array and count. Items past the count are ignored.
    const Object* list(const char* name, std::int32_t& size, std::int32_t& version) {
        const Value* value = member(name);
        if (!value) return nullptr;
        const Object* object = graph_.resolve(*value);
        std::string what(name);
        // The class name is not compared: an object counts as a list when it has the three members
        // looked up below and both numbers are Int32.
        if (!object || object->kind != Object::Kind::Class) return none(what + " is no list");
        const Value* items = object->member("_items");
        const Value* sizeValue = object->member("_size");
        const Value* versionValue = object->member("_version");
        if (!items || !sizeValue || !versionValue ||
            !sizeValue->isPrimitive(PrimitiveType::Int32) ||
            !versionValue->isPrimitive(PrimitiveType::Int32)) {
            return none(what + " is no list");
        }
        const Object* array = graph_.resolve(*items);
        if (!array || array->kind != Object::Kind::Array) {
            return none(what + " has no item array");
        }
        // The limit applies to the length of the array, so unused slots count towards it as well.
        if (array->values.size() > std::size_t(PlayerDataFile::kMaxListCapacity)) {
            return none(what + " is too long");
        }
        // Callers index the array up to size without a check of their own, so this must hold
        // before it is returned. With 4 slots, sizes 0 to 4 pass, while -1 and 5 are refused.
        if (sizeValue->integer < 0 || sizeValue->integer > std::int64_t(array->values.size())) {
            return none(what + " counts more items than it holds");
        }
        size = static_cast<std::int32_t>(sizeValue->integer);
        version = static_cast<std::int32_t>(versionValue->integer);
        return array;
    }

    // Gathers the items in a local vector and replaces `out` only after the last one was read, so
    // a bad item leaves `out` as it was.
    bool stringList(const char* name, SavedList<std::string>& out) {
        std::int32_t size = 0, version = 0;
        const Object* array = list(name, size, version);
        if (!array) return false;
        std::vector<std::string> items(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!text(&array->values[i], std::string(name) + " item " + std::to_string(i),
                      items[i])) {
                return false;
            }
        }
        // The array length is passed on as the capacity, next to the version, so that encode can
        // write both again as they were read.
        out = SavedList<std::string>(std::move(items),
                                     static_cast<std::int32_t>(array->values.size()), version);
        return true;
    }

    // Works like stringList, except that the numbers sit in the array slots themselves and need no
    // resolving to objects.
    bool intList(const char* name, SavedList<int>& out) {
        std::int32_t size = 0, version = 0;
        const Object* array = list(name, size, version);
        if (!array) return false;
        std::vector<int> items(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!array->values[i].isPrimitive(PrimitiveType::Int32)) {
                return failed(std::string(name) + " item " + std::to_string(i) + " is no Int32");
            }
            items[i] = static_cast<int>(array->values[i].integer);
        }
        out = SavedList<int>(std::move(items), static_cast<std::int32_t>(array->values.size()),
                             version);
        return true;
    }

    const NrbfGraph& graph_;
    const Object* root_ = nullptr;
    std::string error_;
};

}  // namespace

std::vector<std::uint8_t> PlayerDataFile::encode(const PlayerData& data) {
    NrbfWriter out;
    out.header(kRootId);
    out.library(kLibraryId, kLibraryName);
    // The order of this table fixes the order of the values written after it. A new member needs
    // its entry here, its value at the same position below and a line in Mapper::run.
    out.classWithMembersAndTypes(kRootId, kClassName,
                                 {intMember("currentLevel"),
                                  intMember("unlockedLevel"),
                                  intMember("HighestScore"),
                                  intMember("Gems"),
                                  boolMember("InitialShield"),
                                  boolMember("DoubleShield"),
                                  boolMember("BoostDuration"),
                                  boolMember("PowerupCollection"),
                                  boolMember("BoostingCombo"),
                                  boolMember("GemsMultiplier"),
                                  boolMember("ComboProtector"),
                                  boolMember("Cannon"),
                                  {"purchasedCars", BinaryType::SystemClass, {}, kStringListType},
                                  {"selectedCar", BinaryType::String, {}, {}},
                                  {"levelHits", BinaryType::SystemClass, {}, kIntListType}},
                                 kLibraryId);
    // Values carry neither name nor type, so a reader matches them to the table by position. The
    // four integers come first, then the eight booleans.
    for (int v : {data.currentLevel, data.unlockedLevel, data.HighestScore, data.Gems}) {
        out.int32(v);
    }
    for (bool v :
         {data.InitialShield, data.DoubleShield, data.BoostDuration, data.PowerupCollection,
          data.BoostingCombo, data.GemsMultiplier, data.ComboProtector, data.Cannon}) {
        out.boolean(v);
    }
    out.reference(kCarsId);
    // The string object stands in the member's place and brings its own id, while the two lists
    // around it are only referred to and follow once the root's values are complete.
    out.objectString(kSelectedCarId, data.selectedCar);
    out.reference(kHitsId);

    const auto& cars = data.purchasedCars;
    const auto& hits = data.levelHits;
    // These are the objects behind the references to ids 3 and 5. Each refers onward to its item
    // array, 6 or 7, which is written further down.
    writeListHeader(out, kCarsId, kStringListType, {"_items", BinaryType::StringArray, {}, {}},
                    kCarItemsId, static_cast<std::int32_t>(cars.size()), cars.version());
    writeListHeader(out, kHitsId, kIntListType,
                    {"_items", BinaryType::PrimitiveArray, PrimitiveType::Int32, {}}, kHitItemsId,
                    static_cast<std::int32_t>(hits.size()), hits.version());

    // A name written before is written again as a reference to its first copy. The
    // formatter uses up an id on such a reference unless it repeats the item just before.
    std::map<std::string, std::int32_t, std::less<>> written{{data.selectedCar, kSelectedCarId}};
    std::int32_t nextId = kFirstFreeId;
    const std::string* previous = nullptr;
    out.arraySingleString(kCarItemsId, cars.capacity());
    for (const auto& car : cars) {
        // emplace leaves an existing entry alone, so `it` leads to the id of the first copy. With
        // "Default Car" selected and the cars "Default Car", "A", "A", "B", the first becomes a
        // reference to 4 and uses up id 8, "A" is written with id 9, its repeat refers to 9 and
        // uses up nothing, and "B" gets id 10.
        auto [it, fresh] = written.emplace(car, nextId);
        if (fresh) {
            out.objectString(nextId++, car);
        } else {
            // The first item has no item before it, so a repeat of the selected car there does use
            // up an id.
            if (!previous || *previous != car) ++nextId;
            out.reference(it->second);
        }
        previous = &car;
    }
    // The array record promised capacity elements, so the unused slots have to be filled. One car
    // in a capacity of 4 leaves 3 nulls, and a full list adds no record.
    out.nulls(std::int64_t(cars.capacity()) - std::int64_t(cars.size()));

    out.arraySinglePrimitive(kHitItemsId, hits.capacity(), PrimitiveType::Int32);
    for (int v : hits) out.int32(v);
    // Elements of a primitive array are raw values without records, so an unused slot is written
    // out as a zero of four bytes. Two hits in a capacity of 4 are followed by two zeros.
    for (std::int64_t i = std::int64_t(hits.size()); i < hits.capacity(); ++i) out.int32(0);
    out.messageEnd();
    return out.bytes();
}

std::optional<PlayerData> PlayerDataFile::decode(std::span<const std::uint8_t> bytes,
                                                 std::string* error) {
    // Refuses an oversized input before any parsing. load passes the same limit to the file read,
    // but decode can also be called with bytes from elsewhere.
    if (bytes.size() > kMaxFileBytes) {
        if (error) *error = "the file is too large for a save";
        return std::nullopt;
    }
    // Collects the reason from whichever stage fails, the reader or the mapper, so that `error`
    // may be null and is written only on failure.
    std::string why;
    auto graph = NrbfReader::read(bytes, &why);
    std::optional<PlayerData> data;
    if (graph) {
        Mapper mapper(*graph);
        data = mapper.run();
        if (!data) why = mapper.error();
    }
    if (!data && error) *error = why;
    return data;
}

// Each outcome has its own status. A missing file returns the result just as it was constructed,
// with no error set here, while a file that was read but cannot be decoded becomes Corrupt.
PlayerDataFile::LoadResult PlayerDataFile::load(const std::filesystem::path& path) {
    LoadResult result;
    engine::files::StoredFile stored = engine::files::readStoredFile(path, kMaxFileBytes);
    switch (stored.status) {
        case engine::files::StoredFile::Status::Missing:
            return result;
        case engine::files::StoredFile::Status::Unusable:
            result.status = Status::Unreadable;
            result.error = stored.error;
            return result;
        case engine::files::StoredFile::Status::Read:
            break;
    }
    // The reason goes straight into the result. The record is moved in only on success, so after a
    // failure result.data keeps its initial value.
    auto data = decode(stored.bytes, &result.error);
    if (!data) {
        result.status = Status::Corrupt;
        return result;
    }
    result.status = Status::Loaded;
    result.data = std::move(*data);
    return result;
}

// Writes to the path at the end of a chain of links, not to the link itself. If the chain cannot
// be followed, it returns before anything is encoded or written.
bool PlayerDataFile::save(const std::filesystem::path& path, const PlayerData& data,
                          std::string* error) {
    const auto target = linkTarget(path, error);
    if (!target) return false;
    auto bytes = encode(data);
    return engine::files::writeFileAtomic(*target, bytes.data(), bytes.size(), error);
}

std::optional<std::filesystem::path> PlayerDataFile::linkTarget(const std::filesystem::path& path,
                                                                std::string* error) {
    namespace fs = std::filesystem;
    // As many links as the system itself follows before it calls a chain a loop.
    constexpr int kMaxLinks = 40;
    fs::path at = path;
    // Up to 40 links are followed, and the last pass still checks where the 40th one leads. A
    // longer chain is reported as a loop, under the path the caller gave.
    for (int i = 0; i <= kMaxLinks; ++i) {
        std::error_code ec;
        // With an error code the status query does not throw. A path that does not exist yet is no
        // link, so it is returned as it stands and a first save can create the file there.
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            if (error) *error = "cannot read the link " + at.string() + ": " + ec.message();
            return std::nullopt;
        }
        // A relative target counts from the directory of the link, not from the working directory:
        // /a/save pointing to ../b/save becomes /a/../b/save.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    if (error) *error = path.string() + " is a loop of links";
    return std::nullopt;
}

}  // namespace game
