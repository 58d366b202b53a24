// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace engine {

class MediaCodec;

// The module holding the audio codecs, loaded on first use (a decode worker's, normally)
// rather than with the game: its libraries would add tens of milliseconds before the first
// frame. Without it the game plays silently after one log line.
class MediaModule {
public:
    explicit MediaModule(std::filesystem::path file) : file_(std::move(file)) {}
    // The module stays loaded: decoder threads may outlive any owner.
    ~MediaModule() = default;
    MediaModule(const MediaModule&) = delete;
    MediaModule& operator=(const MediaModule&) = delete;

    // The one the game's decoders and encoders use, from defaultFile().
    static MediaModule& instance();
    // Beside the executable where the install puts it (the build tree mirrors that); empty
    // when the executable's own path cannot be read.
    static std::filesystem::path defaultFile();

    // The codecs, loading the module on the first call; nullptr when it cannot be loaded,
    // which is logged once and then told by error(). Safe from any thread.
    MediaCodec* codec();
    // Why the module could not be loaded; empty while it is loaded or not yet tried.
    std::string error();
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::mutex mutex_;
    bool tried_ = false;
    MediaCodec* codec_ = nullptr;
    std::string error_;
};

}  // namespace engine
