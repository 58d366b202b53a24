// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/FolderReader.h"

#include "engine/audio/TrackFolder.h"

namespace engine {

// Reads folders on one worker thread, so the panel can poll for results instead of waiting for the
// disk. queue() hands a job to work(), and run() fills it in two steps, first the sub-folders and
// then the track count. listing() and tracks() return copies taken under the job's mutex, and stay
// empty until their step is done.
std::optional<FolderListing> FolderReader::Job::listing() const {
    std::lock_guard lock(mutex_);
    return listing_;
}

std::optional<int> FolderReader::Job::tracks() const {
    std::lock_guard lock(mutex_);
    return tracks_;
}

FolderReader::~FolderReader() {
    {
        std::lock_guard lock(shared_->mutex);
        // Set under the mutex that work() holds while testing it, so the wake-up below cannot slip
        // in between its test and its wait.
        shared_->stopping = true;
        if (shared_->running) shared_->running->cancel();
        for (auto& job : shared_->jobs) job->cancel();
        shared_->jobs.clear();
    }
    shared_->wake.notify_all();
    worker_.stop();
}

std::shared_ptr<FolderReader::Job> FolderReader::read(std::filesystem::path folder) {
    auto job = std::make_shared<Job>();
    job->folder_ = std::move(folder);
    return queue(std::move(job));
}

std::shared_ptr<FolderReader::Job> FolderReader::readStart(UserMusicFolder::Environment env) {
    auto job = std::make_shared<Job>();
    job->start_ = std::move(env);
    return queue(std::move(job));
}

std::shared_ptr<FolderReader::Job> FolderReader::queue(std::shared_ptr<Job> job) {
    if (!worker_.started() && !cannotStart_) {
        cannotStart_ =
            !worker_.start("folder browser", [shared = shared_](std::stop_token) { work(shared); });
    }
    if (!worker_.started()) {
        // The listing is quick next to the count, which opens every file: only it is read.
        FolderListing listing = FolderListing::read(folderOf(*job));
        // No count will follow: marked cancelled, the job makes the panel's poll() skip the track
        // line.
        job->cancel();
        std::lock_guard lock(job->mutex_);
        job->listing_ = std::move(listing);
        return job;
    }
    {
        std::lock_guard lock(shared_->mutex);
        // At most one job waits, the newest. The running one goes on unless its owner cancels it,
        // as navigate() does for an unfinished count.
        for (auto& waiting : shared_->jobs) waiting->cancel();
        shared_->jobs.clear();
        shared_->jobs.push_back(job);
    }
    shared_->wake.notify_one();
    return job;
}

void FolderReader::work(const std::shared_ptr<Shared>& shared) {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(shared->mutex);
            // Dropped before the wait, so an idle worker does not keep the last job alive.
            shared->running.reset();
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->stopping) return;
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            shared->running = job;
        }
        if (!job->cancelled()) run(*job);
    }
}

std::filesystem::path FolderReader::folderOf(const Job& job) {
    // An empty folder_ marks a job from readStart(); its search normally runs on the worker too.
    return job.folder_.empty() ? UserMusicFolder::find(job.start_) : job.folder_;
}

void FolderReader::run(Job& job) {
    const std::filesystem::path folder = folderOf(job);
    FolderListing listing = FolderListing::read(folder);
    // Asked before the move below takes the listing's contents.
    const bool readable = listing.readable();
    {
        std::lock_guard lock(job.mutex_);
        job.listing_ = std::move(listing);
    }
    if (!readable) return;
    // Probing opens every file: the slow half, shown as it grows.
    const TrackFolder::Scan scan = TrackFolder::scan(folder, nullptr, &job.cancel_);
    // Set before tracks_ is published under the lock, so whoever sees the count also sees whether
    // it was capped.
    job.capped_ = scan.capped;
    const int tracks = TrackFolder::playableCount(scan.candidates, &job.cancel_, &job.found_);
    // A cancelled count may have stopped partway, so tracks() stays empty rather than giving too
    // low a number.
    if (job.cancelled()) return;
    std::lock_guard lock(job.mutex_);
    job.tracks_ = tracks;
}

}  // namespace engine
