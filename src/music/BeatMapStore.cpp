// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/BeatMapStore.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/ContentHash.h"
#include "engine/core/JsonStore.h"

namespace game {

namespace {

using Kind = BeatMap::SectionKind;
using nlohmann::json;

// Longer than any track the decoder keeps, with room to spare.
constexpr double kMaxDuration = 24.0 * 3600.0;

// These names are the file format: kindOf must accept each one, or a map saved here is refused
// when it is loaded.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Drop:
            return "drop";
        case Kind::Break:
            return "break";
        case Kind::Normal:
            break;
    }
    return "normal";
}

// The match is exact, and an unknown name refuses the whole map instead of falling back to a
// normal section.
std::optional<Kind> kindOf(const json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& name = value.get_ref<const std::string&>();
    if (name == "normal") return Kind::Normal;
    if (name == "drop") return Kind::Drop;
    if (name == "break") return Kind::Break;
    return std::nullopt;
}

std::optional<double> number(const json& value, double low, double high) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // Both bounds are allowed. NaN needs its own test, since it compares false with either bound
    // and would pass as in range.
    if (!std::isfinite(v) || v < low || v > high) return std::nullopt;
    return v;
}

std::optional<int> whole(const json& value, int low, int high) {
    if (!value.is_number_integer()) return std::nullopt;
    // Read at 64 bits so that a number too large for int is refused rather than cut down to one
    // that fits. A float such as 3.0 has already been turned away.
    const auto v = value.get<std::int64_t>();
    if (v < low || v > high) return std::nullopt;
    return static_cast<int>(v);
}

// Beats as [time, bar, beatInBar, strength, loudness], in time order, bars never falling.
bool readBeats(const json& beats, BeatMap& map) {
    if (!beats.is_array()) return false;
    for (const auto& entry : beats) {
        if (!entry.is_array() || entry.size() != 5) return false;
        // The limits come from the map itself, so its duration and beatsPerBar must be set before
        // this runs. With 4 beats per bar, beatInBar may be 0 to 3.
        const auto time = number(entry[0], 0.0, map.duration);
        const auto bar = whole(entry[1], 0, 1 << 24);
        const auto inBar = whole(entry[2], 0, map.beatsPerBar - 1);
        const auto strength = number(entry[3], 0.0, 1.0);
        const auto loudness = number(entry[4], 0.0, 1.0);
        if (!time || !bar || !inBar || !strength || !loudness) return false;
        // Two beats at the same time are refused, while a bar number may repeat or skip ahead.
        if (!map.beats.empty() && (*time <= map.beats.back().time || *bar < map.beats.back().bar))
            return false;
        map.beats.push_back(
            {*time, *bar, *inBar, static_cast<float>(*strength), static_cast<float>(*loudness)});
    }
    // An empty array passes, so a track found to have no beat is remembered too and not analysed
    // again.
    return true;
}

// Sections as [start, end, kind, energy], covering [0, duration] without gaps.
bool readSections(const json& sections, BeatMap& map) {
    if (!sections.is_array() || sections.empty()) return false;
    double at = 0.0;
    for (const auto& entry : sections) {
        if (!entry.is_array() || entry.size() != 4) return false;
        const auto start = number(entry[0], 0.0, map.duration);
        const auto end = number(entry[1], 0.0, map.duration);
        const auto kind = kindOf(entry[2]);
        const auto energy = number(entry[3], 0.0, 1.0);
        // The exact comparison works because a section's end and the next one's start are written
        // from the same double. With a duration of 40, [0, 12.5] then [12.5, 40] passes; a second
        // start of 12.6 leaves a gap and fails.
        if (!start || !end || !kind || !energy || *start != at || *end < *start) return false;
        map.sections.push_back({*start, *end, *kind, static_cast<float>(*energy)});
        at = *end;
    }
    return at == map.duration;
}

}  // namespace

BeatMapStore::BeatMapStore(const std::filesystem::path& dataFolder)
    : folder_(dataFolder / "beatmaps") {}

// The key depends on the bytes and not the path, so a renamed or moved track still finds its map.
std::optional<std::string> BeatMapStore::keyOf(const engine::files::ReadOnlyFile& file,
                                               const std::atomic<bool>* cancel,
                                               std::string* error) {
    if (!file.isOpen()) {
        if (error) *error = "not a readable file: " + file.error();
        return std::nullopt;
    }
    engine::ContentHash hash;
    std::vector<std::uint8_t> chunk(std::size_t{1} << 20);
    for (;;) {
        // Tested before each read, so a cancel waits for one chunk of 1 MiB at most. Relaxed order
        // is enough, as no other data is read on the strength of the flag.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            if (error) *error = "cancelled";
            return std::nullopt;
        }
        // The bytes hashed so far are the next offset, so a short read simply continues where it
        // stopped.
        const std::ptrdiff_t got = file.readAt(chunk.data(), chunk.size(), hash.size());
        if (got < 0) {
            if (error) *error = "cannot read the file";
            return std::nullopt;
        }
        if (got == 0) break;
        hash.add(chunk.data(), static_cast<std::size_t>(got));
    }
    return hash.key();
}

std::filesystem::path BeatMapStore::fileOf(const std::string& key) const {
    return folder_ / (key + ".json");
}

std::optional<BeatMap> BeatMapStore::load(const std::string& key) const {
    engine::JsonStore store(fileOf(key), "beat map", kMaxFileBytes);
    std::optional<BeatMap> map;
    store.load([&map](const json& doc) -> std::optional<std::size_t> {
        // Another version's map is no fault of the file: it is simply made again.
        if (doc.contains("version") && doc["version"] != kVersion) return 0;
        map = fromJson(doc);
        // Nothing marks the document as refused, unlike the 0 for another version; the caller of
        // load() gets no map either way.
        if (!map) return std::nullopt;
        return 0;
    });
    return map;
}

bool BeatMapStore::save(const std::string& key, const BeatMap& map) const {
    engine::JsonStore store(fileOf(key), "beat map", kMaxFileBytes);
    return store.save(toJson(map), engine::JsonStore::Layout::Compact);
}

// Beats and sections are stored by position, so the order here must match the indices in readBeats
// and readSections. Swapping strength and loudness would still load, both being 0 to 1, so a
// change of layout needs a new kVersion.
json BeatMapStore::toJson(const BeatMap& map) {
    json beats = json::array();
    for (const auto& b : map.beats)
        beats.push_back({b.time, b.bar, b.beatInBar, b.strength, b.loudness});
    json sections = json::array();
    for (const auto& s : map.sections)
        sections.push_back({s.start, s.end, kindName(s.kind), s.energy});
    return {{"version", kVersion}, {"duration", map.duration},
            {"bpm", map.bpm},      {"beatsPerBar", map.beatsPerBar},
            {"beats", beats},      {"sections", sections}};
}

std::optional<BeatMap> BeatMapStore::fromJson(const json& doc) {
    // The object test comes first because value() throws on any other type. A missing field
    // becomes null, which the checks below refuse.
    if (!doc.is_object() || doc.value("version", json()) != kVersion) return std::nullopt;
    const auto duration = number(doc.value("duration", json()), 0.0, kMaxDuration);
    // Zero is allowed, since a map without beats keeps a bpm of 0.
    const auto bpm = number(doc.value("bpm", json()), 0.0, 1000.0);
    const auto perBar = whole(doc.value("beatsPerBar", json()), 1, 16);
    if (!duration || !bpm || !perBar) return std::nullopt;
    BeatMap map;
    map.duration = *duration;
    map.bpm = static_cast<float>(*bpm);
    map.beatsPerBar = *perBar;
    // A failure partway leaves some beats or sections in the local map, which is dropped whole.
    if (!readBeats(doc.value("beats", json()), map) ||
        !readSections(doc.value("sections", json()), map))
        return std::nullopt;
    return map;
}

}  // namespace game
