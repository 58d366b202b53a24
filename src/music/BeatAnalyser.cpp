// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/BeatAnalyser.h"

#include <algorithm>

#include "engine/audio/AubioLibrary.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/TempoTracker.h"
#include "engine/core/Log.h"
#include "music/BeatMapBuilder.h"
#include "music/BeatMapStore.h"

namespace game {

namespace {

// Beats are found to a fraction of a millisecond at this rate, and its decode and analysis
// cost a quarter of what 44.1 kHz would.
constexpr int kRate = 22050;

// A null flag means the run cannot be cancelled, which is how analyseNow calls in. Relaxed order
// is enough because the flag guards no other data.
bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

void setProgress(std::atomic<float>* progress, float value) {
    if (progress) progress->store(value, std::memory_order_relaxed);
}

}  // namespace

BeatAnalyser::BeatAnalyser(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

// The cancel flag goes first so that a running analysis can give up at its next check. Setting
// stopping under the mutex keeps the worker from missing it between testing its wait condition and
// falling asleep.
BeatAnalyser::~BeatAnalyser() {
    if (job_) job_->cancel = true;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    worker_.stop();
}

// Each request gets a fresh Job, and the one before is only cancelled. The worker may still hold
// that older job, so its late outcome lands in an object these accessors no longer read.
void BeatAnalyser::request(const std::filesystem::path& trackPath) {
    if (job_) job_->cancel = true;
    job_ = std::make_shared<Job>();
    job_->track = trackPath;
    if (!cannotStart_ && !worker_.started()) {
        // The thread gets its own copies of the shared state and the folder, not this object, so
        // work() touches no member of the analyser.
        cannotStart_ = !worker_.start(
            "beat analysis", [shared = shared_, folder = dataFolder_](std::stop_token stop) {
                work(shared, folder, stop);
            });
    }
    // Without a thread the analysis runs here and blocks the caller, so ready() is already true on
    // return. The failure is remembered, and later requests do not try to start the thread again.
    if (cannotStart_) {
        run(*job_, dataFolder_);
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        // There is one slot, not a queue: a newer request replaces one still waiting, which then
        // never runs.
        shared_->next = job_;
    }
    shared_->wake.notify_all();
}

bool BeatAnalyser::ready() const {
    // Pairs with the release store at the end of run(), so a caller that sees true also sees the
    // finished outcome.
    return job_ && job_->done.load(std::memory_order_acquire);
}

float BeatAnalyser::progress() const {
    if (!job_) return 0.0f;
    // Completion is tested first because a failed or cancelled job ends without its own progress
    // reaching 1.
    return ready() ? 1.0f : job_->progress.load(std::memory_order_relaxed);
}

// Empty both while the job runs and after it failed; ready() and error() tell the two apart.
std::optional<BeatMap> BeatAnalyser::result() const {
    if (!ready()) return std::nullopt;
    std::lock_guard lock(job_->mutex);
    return job_->map;
}

std::string BeatAnalyser::error() const {
    if (!ready()) return {};
    std::lock_guard lock(job_->mutex);
    return job_->error;
}

bool BeatAnalyser::fromStore() const {
    if (!ready()) return false;
    std::lock_guard lock(job_->mutex);
    return job_->fromStore;
}

std::optional<BeatMap> BeatAnalyser::analyseNow(const std::filesystem::path& trackPath,
                                                const std::filesystem::path& dataFolder,
                                                std::string* error, bool* fromStore) {
    Outcome outcome = analyse(trackPath, dataFolder, nullptr, nullptr);
    if (error) *error = outcome.error;
    if (fromStore) *fromStore = outcome.fromStore;
    return std::move(outcome.map);
}

void BeatAnalyser::work(const std::shared_ptr<Shared>& shared, const std::filesystem::path& folder,
                        const std::stop_token& stop) {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(shared->mutex);
            // The condition also covers a request posted before the wait began, whose notification
            // found nobody listening.
            shared->wake.wait(
                lock, [&] { return shared->next || shared->stopping || stop.stop_requested(); });
            if (shared->stopping || stop.stop_requested()) return;
            // The move empties the slot; otherwise the next round would find the same job and run
            // it again.
            job = std::move(shared->next);
        }
        // Run outside the lock, so request() can post a new job during a long analysis.
        run(*job, folder);
    }
}

void BeatAnalyser::run(Job& job, const std::filesystem::path& folder) {
    Outcome outcome;
    // A job cancelled while it waited skips the work but is still marked done, with neither a map
    // nor an error.
    if (!job.cancel) outcome = analyse(job.track, folder, &job.cancel, &job.progress);
    {
        std::lock_guard lock(job.mutex);
        job.map = std::move(outcome.map);
        job.error = std::move(outcome.error);
        job.fromStore = outcome.fromStore;
    }
    job.done.store(true, std::memory_order_release);
}

BeatAnalyser::Outcome BeatAnalyser::analyse(const std::filesystem::path& track,
                                            const std::filesystem::path& folder,
                                            const std::atomic<bool>* cancel,
                                            std::atomic<float>* progress) {
    Outcome outcome;
    const auto fail = [&](const std::string& why) {
        outcome.error = track.string() + ": " + why;
        if (!cancelled(cancel)) engine::Log::warning("Beat map: ", outcome.error);
        return outcome;
    };
    // Opened once: the bytes hashed are the very bytes decoded.
    const engine::files::ReadOnlyFile file(track);
    std::string error;
    const auto key = BeatMapStore::keyOf(file, cancel, &error);
    if (!key) return fail(error);
    const BeatMapStore store(folder);
    if (auto map = store.load(*key)) {
        outcome.map = std::move(map);
        outcome.fromStore = true;
        setProgress(progress, 1.0f);
        return outcome;
    }
    auto map = decode(file, track, cancel, progress, error);
    if (!map) return fail(error);
    // A track without a beat is still a result: its map is saved and returned, and the reason goes
    // only to the log. Failures return earlier and are not stored, so a later request tries them
    // again.
    if (map->hasBeat()) {
        engine::Log::info("Beat map: ", track.string(), ": ", map->bpm, " BPM, ", map->beats.size(),
                          " beats, ", map->sections.size(), " sections");
    } else {
        engine::Log::warning("Beat map: ", track.string(), " has no beat to follow (", error, ")");
        error.clear();
    }
    store.save(*key, *map);
    outcome.map = std::move(map);
    setProgress(progress, 1.0f);
    return outcome;
}

std::optional<BeatMap> BeatAnalyser::decode(const engine::files::ReadOnlyFile& file,
                                            const std::filesystem::path& track,
                                            const std::atomic<bool>* cancel,
                                            std::atomic<float>* progress, std::string& error) {
    engine::AudioFileReader reader(kRate, cancel);
    error = reader.open(file, track);
    if (!error.empty()) return std::nullopt;
    engine::TempoTracker tracker(kRate);
    if (!tracker.valid()) {
        const std::string why = engine::AubioLibrary::error();
        error = why.empty() ? "the tempo tracker cannot be made" : why;
        return std::nullopt;
    }
    // Capped like the loop below, so progress is measured against the part that will be analysed.
    const double expected = std::min(reader.duration(), engine::AudioDecoder::kMaxSeconds);
    std::vector<float> stereo;
    std::vector<float> mono;
    for (;;) {
        stereo.clear();
        const auto step = reader.next(stereo, error);
        // Tested before the step is looked at, so a read cut short by cancelling cannot pass for
        // the end of the track and leave a partial map in the store.
        if (cancelled(cancel)) {
            error = "cancelled";
            return std::nullopt;
        }
        // Samples come as left and right pairs: 0.2 and 0.4 become one mono sample of 0.3.
        mono.resize(stereo.size() / 2);
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
        tracker.feed(mono);
        // With 30 of 120 seconds fed this gives 0.25. The 0.99 ceiling leaves 1 for analyse() to
        // set once the map is saved.
        if (expected > 0.0)
            setProgress(progress, static_cast<float>(std::min(0.99, tracker.seconds() / expected)));
        // A read error past the first frames is a truncated file: what came is analysed.
        if (step != engine::AudioFileReader::Step::More) break;
        if (tracker.seconds() >= engine::AudioDecoder::kMaxSeconds) break;
    }
    if (tracker.seconds() <= 0.0) {
        if (error.empty()) error = "no audio could be decoded";
        return std::nullopt;
    }
    // Drops the message of a read that broke off late, so what analyse() logs can only be the
    // builder's reason.
    error.clear();
    return BeatMapBuilder::build(tracker, tracker.seconds(), &error);
}

}  // namespace game
