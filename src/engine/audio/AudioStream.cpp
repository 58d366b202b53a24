// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioStream.h"

#include <algorithm>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"

namespace engine {

// Decodes a file on a worker thread into a bounded ring that read() copies from; both sides meet
// under mutex_ and wait on changed_. The worker sleeps until a first read calls restartAt(). Each
// restart or stop bumps generation_, and a decode carrying an older number gives up at its next
// push() or finish(). Reads that move forward free ring space, which lets a worker blocked on a
// full ring go on.
AudioStream::AudioStream(std::shared_ptr<const files::ReadOnlyFile> file,
                         std::filesystem::path path, int sampleRate, std::size_t estimatedFrames)
    : file_(std::move(file)),
      path_(std::move(path)),
      sampleRate_(sampleRate),
      frames_(estimatedFrames) {
    worker_.start("music stream", [this](const std::stop_token& stop) { work(stop); });
}

AudioStream::~AudioStream() {
    // Ends a read of the file that is waiting on the disk; the worker then sees the stop.
    cancel_ = true;
    worker_.requestStop();
    worker_.join();
}

AudioStream::Read AudioStream::read(std::size_t from, std::size_t count, float* out, bool wait) {
    std::unique_lock lock(mutex_);
    // A broken file that was stopped ends at once, without a new ring; while still running, the
    // frames decoded before the break are handed out first.
    if (broken_ && !running_) return {0, true};
    if (!running_ || from < base_) {
        restartAt(from);
    } else {
        release(from);
    }
    // A waiting read needs count to fit in the ring, as size_ cannot grow past its capacity.
    if (wait) changed_.wait(lock, [&] { return size_ >= count || ended_; });
    const std::size_t n = std::min(count, size_);
    const std::size_t cap = capacity();
    const std::size_t firstPart = std::min(n, cap - head_);
    std::copy_n(ring_.data() + head_ * kChannels, firstPart * kChannels, out);
    std::copy_n(ring_.data(), (n - firstPart) * kChannels, out + firstPart * kChannels);
    // The copied frames stay in the ring until a later read releases them. With 600 left after the
    // end, a read of 512 is not yet ended; the next, 512 further on, gives 88 and is.
    Read result{n, ended_ && n == size_};
    if (!result.ended && n < count) underruns_ += count - n;
    return result;
}

void AudioStream::stop() {
    std::vector<float> freed;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        running_ = false;
        ended_ = false;
        base_ = size_ = head_ = 0;
        // Swapped out so that the memory is freed after the lock is let go.
        freed.swap(ring_);
    }
    changed_.notify_all();
}

// The caller holds mutex_. The new decode still begins at the file's first frame; push() drops
// what comes before `frame`.
void AudioStream::restartAt(std::size_t frame) {
    ++generation_;
    running_ = true;
    ended_ = broken_;
    base_ = frame;
    size_ = head_ = 0;
    if (ring_.empty()) {
        ring_.assign(static_cast<std::size_t>(kRingSeconds * sampleRate_) * kChannels, 0.0f);
    }
    changed_.notify_all();
}

// The caller holds mutex_ and has checked that upTo is not below base_, or the unsigned
// subtraction would wrap. Past the ring's end it empties the ring, and push() skips up to the new
// base_.
void AudioStream::release(std::size_t upTo) {
    const std::size_t drop = std::min(upTo - base_, size_);
    head_ = (head_ + drop) % capacity();
    size_ -= drop;
    base_ = upTo;
    if (drop > 0) changed_.notify_all();
}

void AudioStream::work(const std::stop_token& stop) {
    std::uint64_t done = 0;
    for (;;) {
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            // Comparing with `done` keeps a finished generation from being decoded again, while a
            // restart made during decode() is picked up at once.
            const bool wanted = changed_.wait(
                lock, stop, [&] { return running_ && !broken_ && generation_ != done; });
            if (!wanted) return;
            generation = generation_;
        }
        decode(stop, generation);
        done = generation;
    }
}

void AudioStream::decode(const std::stop_token& stop, std::uint64_t generation) {
    AudioFileReader reader(sampleRate_, &cancel_);
    std::string error = reader.open(*file_, path_);
    if (!error.empty()) {
        finish(generation, 0, error);
        return;
    }
    std::vector<float> chunk;
    std::size_t at = 0;
    for (;;) {
        chunk.clear();
        const AudioFileReader::Step step = reader.next(chunk, error);
        const std::size_t n = chunk.size() / kChannels;
        // Pushed before the step is looked at, so frames that came with the last step are kept.
        if (!push(stop, generation, at, chunk.data(), n)) return;
        at += n;
        if (step != AudioFileReader::Step::More) {
            finish(generation, at, step == AudioFileReader::Step::Failed ? error : "");
            return;
        }
    }
}

bool AudioStream::push(const std::stop_token& stop, std::uint64_t generation, std::size_t at,
                       const float* data, std::size_t count) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Tested again after each wait and before the ring is touched, because stop() empties it.
        if (stop.stop_requested() || generation != generation_) return false;
        // Frames before the ring's end were skipped by the reader (a start past 0).
        const std::size_t end = base_ + size_;
        // With the ring ending at 1000, a chunk of 500 at 800 loses its first 200 frames. If only
        // 100 then fit, the end moves to 1100 and the next pass trims those too, until nothing is
        // left.
        if (at + count <= end) return true;
        if (at < end) {
            data += (end - at) * kChannels;
            count -= end - at;
            at = end;
        }
        const std::size_t cap = capacity();
        if (size_ == cap) {
            changed_.wait(lock, stop, [&] { return size_ < cap || generation != generation_; });
            continue;
        }
        const std::size_t n = std::min(cap - size_, count);
        const std::size_t slot = (head_ + size_) % cap;
        const std::size_t firstPart = std::min(n, cap - slot);
        std::copy_n(data, firstPart * kChannels, ring_.data() + slot * kChannels);
        std::copy_n(data + firstPart * kChannels, (n - firstPart) * kChannels, ring_.data());
        size_ += n;
        changed_.notify_all();
    }
}

void AudioStream::finish(std::uint64_t generation, std::size_t total, const std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // A late finish from an older decode must not end or break the one that replaced it.
        if (generation != generation_) return;
        // A file cut short after it was opened reads as an ordinary end, a second or more
        // before the length its container gave; said once, as every loop would end there.
        const bool cutShort = error.empty() && !toldShort_ &&
                              total + static_cast<std::size_t>(sampleRate_) < frames_.load();
        // At 48000 Hz with 480000 frames stated, an end at 431999 is told and one at 432000 is
        // not; a stated length of 0 never is.
        toldShort_ = toldShort_ || cutShort;
        // Told before the end is marked, so whoever sees the track end has the reason too;
        // once a track, so holding the lock for it costs nothing.
        if (cutShort) {
            Log::warning("Audio: ", path_.string(), " ends after ",
                         static_cast<double>(total) / sampleRate_,
                         " s, short of its stated length; the track ends there");
        }
        ended_ = true;
        frames_ = std::max(total, base_ + size_);
        if (!error.empty()) {
            broken_ = true;
            failure_ = error;
        }
    }
    changed_.notify_all();
}

std::string AudioStream::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace engine
