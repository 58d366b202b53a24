#include "platform/local/FolderReader.h"

#include "engine/audio/TrackFolder.h"

namespace engine {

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
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_) running_->cancel();
        for (auto& job : jobs_) job->cancel();
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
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
    {
        std::lock_guard lock(mutex_);
        for (auto& waiting : jobs_) waiting->cancel();
        jobs_.clear();
        jobs_.push_back(job);
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
    return job;
}

void FolderReader::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            running_.reset();
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = job;
        }
        if (!job->cancelled()) run(*job);
    }
}

void FolderReader::run(Job& job) {
    const std::filesystem::path folder =
        job.folder_.empty() ? UserMusicFolder::find(job.start_) : job.folder_;
    FolderListing listing = FolderListing::read(folder);
    const bool readable = listing.readable();
    {
        std::lock_guard lock(job.mutex_);
        job.listing_ = std::move(listing);
    }
    if (!readable) return;
    // Probing opens every file: the slow half, shown as it grows.
    const TrackFolder::Scan scan = TrackFolder::scan(folder, nullptr, &job.cancel_);
    job.capped_ = scan.capped;
    const int tracks = TrackFolder::playableCount(scan.candidates, &job.cancel_, &job.found_);
    if (job.cancelled()) return;
    std::lock_guard lock(job.mutex_);
    job.tracks_ = tracks;
}

}  // namespace engine
