// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/WorkerThread.h"
#include "engine/render/Image.h"

namespace engine {

// The title and the first embedded picture of audio files' tags (ID3v2, Vorbis comments,
// FLAC pictures, MP4 and ASF atoms). The game reads them on a worker thread: the tag reader
// may walk a large file and a cover can be a big JPEG.
class AudioTags : public EngineService {
public:
    // Covers are reduced to fit this many pixels a side before they reach the renderer.
    static constexpr int kMaxCoverSide = 1024;

    // What one file's tags say.
    struct Info {
        // False when the file has no tags the reader understands (not an audio file).
        bool readable = false;
        // The title when the tags carry one; a present title may be empty.
        std::optional<std::string> title;
        // The artist, empty without one.
        std::string artist;
        // The bytes of the first embedded picture; empty without one.
        std::vector<std::uint8_t> picture;
        // That picture decoded and reduced to kMaxCoverSide; nullptr when it does not decode.
        std::shared_ptr<const Image> cover;
        // The picture's own size before any reduction; zero without a cover.
        glm::ivec2 coverSize{0};
        // Why the tags or the picture could not be read; empty otherwise.
        std::string error;
    };

    // A read running on a worker thread (request()); done at a later frame's start, and
    // without a window at the very next one.
    class Request {
    public:
        // True once the read has finished, from the frame after the request on.
        bool isDone() const { return done_; }
        // The tags, once done.
        const Info& info() const { return info_; }

    private:
        friend class AudioTags;
        std::future<Info> work_;
        WorkerThread worker_;
        std::uint64_t frame_ = 0;
        bool done_ = false;
        Info info_;
    };

    // Made on first use through Engine::service<AudioTags>().
    explicit AudioTags(Engine& engine);
    // Waits for reads still running, a bounded time.
    ~AudioTags() override;

    // Reads the tags of `path` and decodes their first picture, on this thread.
    static Info read(const std::filesystem::path& path);
    // Writes `title` and `artist` (when given) and `picture` as the front cover (when not
    // empty) into the tags of `path`; tools and tests make tagged files with it. Empty on
    // success, else why not.
    static std::string write(const std::filesystem::path& path,
                             const std::optional<std::string>& title,
                             const std::vector<std::uint8_t>& picture,
                             const std::string& mimeType = "image/png",
                             const std::optional<std::string>& artist = std::nullopt);

    // read() on a worker thread; on this one when no worker can be started.
    std::shared_ptr<Request> request(std::filesystem::path path);

    // Finishes the reads that are ready.
    void frameBegin() override;

private:
    std::vector<std::shared_ptr<Request>> pending_;
};

}  // namespace engine
