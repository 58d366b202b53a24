// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/WorkerThread.h"

namespace engine {

// A track decoded a little ahead of where it plays, on its own worker thread, into a ring
// of a few seconds: a long track costs the same memory as a short one. The mixer reads it
// from one voice at a time; reading from an earlier place restarts the decode.
class AudioStream {
public:
    static constexpr int kChannels = 2;
    // Seconds of decoded sound held ahead of the play position.
    static constexpr double kRingSeconds = 2.0;

    // What a read gave: `frames` frames from where it was asked; `ended` when the track is
    // over after them.
    struct Read {
        std::size_t frames = 0;
        bool ended = false;
    };

    // `estimatedFrames` is the container's idea of the length, used until the decode has
    // reached the real end.
    // `file` is `path` opened, decoded from its descriptor at every restart.
    AudioStream(std::shared_ptr<const files::ReadOnlyFile> file, std::filesystem::path path,
                int sampleRate, std::size_t estimatedFrames);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // False when its worker could not be started: the stream then never gives a frame.
    bool started() const { return worker_.started(); }
    // The track's length in frames: the estimate until the decode reached its end.
    std::size_t frames() const { return frames_.load(std::memory_order_relaxed); }

    // Copies the frames from absolute frame `from` on, at most `count`, into `out` (two
    // floats a frame) and lets the frames before `from` go. With `wait` it blocks until
    // they are decoded or the track ends; without, it gives what is there (an underrun
    // when that is short of `count` before the end).
    Read read(std::size_t from, std::size_t count, float* out, bool wait);
    // Frees the ring and the decoder until the next read.
    void stop();
    // Frames a read without waiting could not give, over the stream's life.
    std::size_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // Why the file could not be read on (gone, replaced, damaged); empty while it can. A
    // stream that broke plays what it decoded and then only ends: its player says so and
    // plays something else.
    std::string failure() const;

private:
    void work(const std::stop_token& stop);
    // Decodes from the start of the file until restarted, stopped or at the end.
    void decode(const std::stop_token& stop, std::uint64_t generation);
    // Appends decoded frames starting at absolute frame `at`; false when the decode
    // should stop (restarted, stopped, or the stream is going).
    bool push(const std::stop_token& stop, std::uint64_t generation, std::size_t at,
              const float* data, std::size_t count);
    void finish(std::uint64_t generation, std::size_t total, const std::string& error);
    void restartAt(std::size_t frame);
    void release(std::size_t upTo);
    std::size_t capacity() const { return ring_.size() / kChannels; }

    const std::shared_ptr<const files::ReadOnlyFile> file_;
    const std::filesystem::path path_;
    const int sampleRate_;
    std::atomic<std::size_t> frames_;
    std::atomic<std::size_t> underruns_{0};
    std::atomic<bool> cancel_{false};

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    // Frames [base_, base_ + size_) sit in the ring from slot head_ on.
    std::vector<float> ring_;
    std::size_t base_ = 0;
    std::size_t size_ = 0;
    std::size_t head_ = 0;
    // Bumped on every restart and stop: a decode of an older generation gives up.
    std::uint64_t generation_ = 0;
    bool running_ = false;
    bool ended_ = false;
    // A file that broke is not tried again: a looping track would otherwise reopen it and
    // fail every frame.
    bool broken_ = false;
    std::string failure_;
    bool toldShort_ = false;
    // Last: it starts once everything it reads is made, and the stream waits for it to end
    // whatever that costs, because it reads the stream's own members.
    WorkerThread worker_;
};

}  // namespace engine
