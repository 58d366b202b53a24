// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::atomic<bool> gEnabled{true};
std::atomic<bool> gVerbose{false};
std::mutex gSinkMutex;
Log::Sink gSink;
}  // namespace

void Log::setEnabled(bool enabled) { gEnabled = enabled; }

bool Log::enabled() { return gEnabled; }

void Log::setVerbose(bool verbose) { gVerbose = verbose; }

void Log::setSink(Sink sink) {
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}

void Log::write(Level level, const std::string& line) {
    // Switched off, the log keeps its warnings: a bad file or setting must still be heard of.
    if (!gEnabled && !gVerbose && level == Level::Info) return;
    // Worker threads (decoding, loading) log too.
    std::lock_guard lock(gSinkMutex);
    if (gSink) {
        gSink(level, line);
        return;
    }
    std::fprintf(stderr, "%s%s\n", level == Level::Warning ? "warning: " : "", line.c_str());
}

}  // namespace engine
