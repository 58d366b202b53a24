// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/MediaModule.h"

#include <dlfcn.h>

#include <system_error>

#include "engine/audio/MediaCodec.h"
#include "engine/core/Log.h"

namespace engine {

// Loads the codec module once and remembers the outcome, good or bad. Callers that arrive during
// the load wait on the mutex and then get the same answer, so a failure is neither retried nor
// logged again.
MediaModule& MediaModule::instance() {
    static MediaModule module(defaultFile());
    return module;
}

std::filesystem::path MediaModule::defaultFile() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Never a guess such as the working folder: code would load from wherever we were started.
    if (ec) return {};
    return (exe.parent_path() / RUVELTA_INSTALLED_MODULES / RUVELTA_MEDIA_MODULE).lexically_normal();
}

MediaCodec* MediaModule::codec() {
    std::lock_guard lock(mutex_);
    if (tried_) return codec_;
    tried_ = true;
    if (file_.empty()) {
        error_ = "cannot find the game's own folder for the audio codecs";
        Log::warning("Audio: ", error_, "; sounds and music stay silent");
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, rather than at
    // its first call during play.
    void* handle = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = MediaCodec* (*)();
    Entry entry = handle ? reinterpret_cast<Entry>(dlsym(handle, "ruvelta_media_codec")) : nullptr;
    if (entry) codec_ = entry();
    if (!codec_) {
        // Read before dlclose(), which could replace the message. It is null when the entry point
        // was found but returned no codec.
        const char* why = dlerror();
        error_ = "cannot load the audio codecs from " + file_.string() + ": " +
                 (why ? why : "the module has no codecs");
        Log::warning("Audio: ", error_, "; sounds and music stay silent");
        if (handle) dlclose(handle);
    }
    return codec_;
}

std::string MediaModule::error() {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace engine
