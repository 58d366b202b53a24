// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// As near the process's start as static set-up comes.
const Clock::time_point gStart = Clock::now();

double secondsSinceStart() {
    return std::chrono::duration<double>(Clock::now() - gStart).count();
}

struct Held {
    Log::Level level;
    std::string line;
    double at;
};

std::atomic<bool> gEnabled{true};
std::atomic<bool> gVerbose{false};
// Guards the sink and the run's waiting line; worker threads (decoding, loading) log too.
std::mutex gMutex;
Log::Sink gSink;
std::optional<Log::RunFacts> gWaiting;
double gWaitingSince = 0.0;
std::vector<Held> gHeld;

void emit(Log::Level level, const std::string& line, double at) {
    if (gSink) {
        gSink(level, line);
        return;
    }
    std::fprintf(stderr, "[%8.3f] %s%s\n", at, level == Log::Level::Warning ? "warning: " : "",
                 line.c_str());
}

std::string orUnknown(const std::string& fact) {
    return fact.empty() ? "unknown" : fact;
}

// Writes the waiting first line and what waited behind it; with gMutex held.
void release() {
    if (!gWaiting) return;
    const Log::RunFacts& f = *gWaiting;
    emit(Log::Level::Info,
         "ruvelta " + f.version + "; GL: " + orUnknown(f.gl) + "; audio: " + orUnknown(f.audio) +
             "; data folder: " + f.dataFolder + "; asset folder: " + f.assetFolder,
         secondsSinceStart());
    gWaiting.reset();
    for (const Held& h : gHeld) emit(h.level, h.line, h.at);
    gHeld.clear();
}

// Whether the waiting line has all it waits for, or has waited long enough.
bool due() {
    return gWaiting && ((!gWaiting->gl.empty() && !gWaiting->audio.empty()) ||
                        secondsSinceStart() - gWaitingSince > Log::kFactWait);
}

}  // namespace

void Log::setEnabled(bool enabled) {
    gEnabled = enabled;
}

bool Log::enabled() {
    return gEnabled;
}

void Log::setVerbose(bool verbose) {
    gVerbose = verbose;
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(gMutex);
    gSink = std::move(sink);
}

void Log::beginRun(RunFacts facts) {
    std::lock_guard lock(gMutex);
    release();
    gWaiting = std::move(facts);
    gWaitingSince = secondsSinceStart();
    if (due()) release();
}

void Log::runFact(Fact fact, std::string value) {
    std::lock_guard lock(gMutex);
    if (!gWaiting) return;
    std::string& slot = fact == Fact::Gl ? gWaiting->gl : gWaiting->audio;
    if (slot.empty()) slot = std::move(value);
    if (due()) release();
}

void Log::endRun() {
    std::lock_guard lock(gMutex);
    release();
}

void Log::write(Level level, const std::string& line) {
    // Switched off, the log keeps its warnings: a bad file or setting must still be heard of.
    if (!gEnabled && !gVerbose && level == Level::Info) return;
    std::lock_guard lock(gMutex);
    if (gWaiting) {
        gHeld.push_back({level, line, secondsSinceStart()});
        if (due()) release();
        return;
    }
    emit(level, line, secondsSinceStart());
}

}  // namespace engine
