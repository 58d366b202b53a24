// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// A local audio file being decoded on a worker thread (AudioSystem::requestClip). It
// reports done at a frame start, never in the frame that made it; without a window, always
// in the very next frame.
class AudioRequest {
public:
    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // The decoded clip, once done without error.
    const std::shared_ptr<AudioClip>& clip() const { return result_.clip; }
    // Why there is no clip; empty while running and on success.
    const std::string& error() const { return result_.error; }
    // Waits for the decode to finish and reports done at once (for a clip needed now).
    void wait();

private:
    friend class AudioSystem;

    std::string url_;
    std::future<DecodeResult> work_;
    std::uint64_t frame_ = 0;
    bool done_ = false;
    DecodeResult result_;
};

}  // namespace engine
