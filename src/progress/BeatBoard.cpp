// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/BeatBoard.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "progress/DailyChallenge.h"

namespace game {

namespace {

// Keeps the best run per track and difficulty in memory, loaded from a JSON store on construction
// and written back only by save(). Tracks are looked up by a key that KeyReader computes from the
// file's content, either in steps or at once through trackKey(). Loading and record() apply the
// same checks to key, score, stars and date, and both end in trim(), which holds the number of
// tracks to its limit. A caller that records a run must call save() for it to last.
constexpr std::size_t kChunk = 64 * 1024;

// Returns -1 for a missing, non-integer, negative or too large value, so callers need only test
// for a negative result.
int count(const nlohmann::json& value, const char* name) {
    const auto it = value.find(name);
    if (it == value.end() || !it->is_number_integer()) return -1;
    const auto n = it->get<std::int64_t>();
    return n < 0 || n > std::numeric_limits<int>::max() ? -1 : static_cast<int>(n);
}

bool isDay(const std::string& date) {
    // The level count of 1 is a filler, as only the date is used. Comparing with the rewritten
    // date admits just the spelling that DailyChallenge itself produces.
    const auto day = DailyChallenge::forDate(date, 1);
    return day && day->date == date;
}

// Sixteen hex digits, a dash and the size in bytes.
bool isKey(std::string_view key) {
    // The length test comes first: it keeps key[16] in range and leaves at least one digit after
    // the dash. Upper-case hex is refused.
    return key.size() > 17 && key.size() < 40 && key[16] == '-' &&
           key.substr(0, 16).find_first_not_of("0123456789abcdef") == std::string::npos &&
           key.substr(17).find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

BeatBoard::KeyReader::KeyReader(const std::filesystem::path& track)
    : file_(std::make_unique<engine::files::ReadOnlyFile>(track)) {
    // A file that does not open is done at once, so step() returns true without touching it and
    // key() stays empty.
    if (!file_->isOpen()) {
        error_ = track.string() + ": " + file_->error();
        done_ = true;
    }
}

bool BeatBoard::KeyReader::step(std::size_t bytes) {
    std::array<std::uint8_t, kChunk> buffer;
    while (!done_ && bytes > 0) {
        // The count of bytes hashed so far doubles as the read offset, so each step resumes where
        // the last one stopped.
        const std::ptrdiff_t n =
            file_->readAt(buffer.data(), std::min(bytes, kChunk), hash_.size());
        if (n < 0) {
            error_ = std::string("cannot read it: ") + std::strerror(errno);
            done_ = true;
            break;
        }
        // Only a read of nothing marks the end. A 100-byte file given step(100) is fully hashed
        // but not yet done; the next step with a budget above zero finds the end and sets the key.
        if (n == 0) {
            // As the beat map's store names the track.
            key_ = hash_.key();
            done_ = true;
            break;
        }
        hash_.add(buffer.data(), static_cast<std::size_t>(n));
        bytes -= std::min(bytes, static_cast<std::size_t>(n));
    }
    // Releases the file as soon as it is finished, so a list of finished readers holds no files
    // open.
    if (done_) file_.reset();
    return done_;
}

std::string BeatBoard::trackKey(const std::filesystem::path& track, std::string* error) {
    KeyReader reader(track);
    while (!reader.step(std::numeric_limits<std::size_t>::max())) {
    }
    if (error) *error = reader.error();
    return reader.key();
}

BeatBoard::BeatBoard(std::filesystem::path file)
    : store_(std::move(file), "beat board", kMaxFileBytes) {
    store_.load([this](const nlohmann::json& doc) { return read(doc); });
}

std::optional<std::size_t> BeatBoard::read(const nlohmann::json& doc) {
    const auto tracks = doc.find("tracks");
    // No value at all means the document has the wrong shape; a number means it was read, with
    // that many entries skipped.
    if (tracks == doc.end() || !tracks->is_object()) return std::nullopt;
    std::size_t skipped = 0;
    for (const auto& [key, results] : tracks->items()) {
        if (!isKey(key) || !results.is_object()) {
            ++skipped;
            continue;
        }
        for (const auto& [difficulty, run] : results.items()) {
            const int score = run.is_object() ? count(run, "score") : -1;
            const int stars = run.is_object() ? count(run, "stars") : -1;
            const auto date = run.is_object() ? run.find("date") : run.end();
            if (score < 0 || stars < 0 || stars > 3 || date == run.end() || !date->is_string() ||
                !isDay(date->get<std::string>())) {
                ++skipped;
                continue;
            }
            // The track is created only here, once a run has passed every check, so a track with
            // no valid run never takes a place.
            tracks_[key][difficulty] = {score, stars, date->get<std::string>()};
        }
    }
    trim();
    return skipped;
}

bool BeatBoard::record(const std::string& key, std::string_view difficulty, const Entry& run) {
    if (!isKey(key) || difficulty.empty() || run.score < 0 || run.stars < 0 || run.stars > 3 ||
        !isDay(run.date))
        return false;
    // This may create the track, but a new one has no result to lose against, so the early return
    // below cannot leave it empty.
    Results& results = tracks_[key];
    const auto it = results.find(difficulty);
    if (it != results.end() && (it->second.score > run.score ||
                                (it->second.score == run.score && it->second.stars >= run.stars)))
        return false;
    results[std::string(difficulty)] = run;
    trim();
    return true;
}

void BeatBoard::trim() {
    while (tracks_.size() > kKeptTracks) {
        // The track whose latest run is the oldest goes.
        auto oldest = tracks_.begin();
        // Sorts after every real date, so the first track looked at always replaces it.
        std::string oldestDay = "9999-99-99";
        for (auto it = tracks_.begin(); it != tracks_.end(); ++it) {
            std::string latest;
            for (const auto& [difficulty, e] : it->second) latest = std::max(latest, e.date);
            if (latest < oldestDay) {
                oldestDay = latest;
                oldest = it;
            }
        }
        tracks_.erase(oldest);
    }
}

std::optional<BeatBoard::Entry> BeatBoard::best(std::string_view key,
                                                std::string_view difficulty) const {
    const auto track = tracks_.find(key);
    if (track == tracks_.end()) return std::nullopt;
    const auto it = track->second.find(difficulty);
    return it == track->second.end() ? std::nullopt : std::optional<Entry>(it->second);
}

bool BeatBoard::save() {
    // Starts as an object, not null, so that an empty board is written in the shape read()
    // accepts.
    nlohmann::json tracks = nlohmann::json::object();
    for (const auto& [key, results] : tracks_)
        for (const auto& [difficulty, e] : results)
            tracks[key][difficulty] = {{"score", e.score}, {"stars", e.stars}, {"date", e.date}};
    return store_.save({{"tracks", tracks}});
}

}  // namespace game
