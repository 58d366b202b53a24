// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerThread.h"

namespace engine {

namespace {
// Frames mixed per call when there is no device; a third of a second fits in four.
constexpr std::size_t kScratchFrames = 4096;
// Real seconds between attempts to open a missing or lost output.
constexpr double kReopenInterval = 3.0;
}  // namespace

AudioSystem::AudioSystem(Engine& engine)
    : EngineService(engine),
      mixer_(kSampleRate),
      device_(mixer_),
      scratch_(kScratchFrames * AudioClip::kChannels),
      history_(VoiceState::kHistory) {
    // Finding the output can take a tenth of a second (a sound server that does not answer,
    // drivers tried in turn): it is not worth holding the first frame for.
    if (AudioDevice::windowed()) {
        wantDevice_ = true;
        openFrom_ = engine.time().frameCount + 2;
    }
}

AudioSystem::~AudioSystem() {
    if (opening_.valid()) opening_.wait();
    // The queue stops its decodes and ends the waits of the ones it had not begun.
    queue_.reset();
    for (auto& request : pending_) {
        if (request->work_.valid()) request->work_.wait();
    }
    device_.close();
}

void AudioSystem::openDevice() {
    wantDevice_ = true;
    if (opening_.valid()) {
        deviceTried(opening_.get());
        return;
    }
    firstAttempt_ = true;
    deviceTried(device_.open());
}

void AudioSystem::deviceTried(bool opened) {
    const bool first = std::exchange(firstAttempt_, false);
    if (opened) {
        device_.start();
        Log::runFact(Log::Fact::Audio, device_.description());
        if (!first) Log::info("Audio: playing on the default output again");
        return;
    }
    Log::runFact(Log::Fact::Audio, "none (" + device_.lastError() + "); playing silently");
    // An output may still come (a server started, a headset plugged in): it is looked for
    // as after a loss, quietly.
    if (first) {
        Log::warning("Audio: no output device (", device_.lastError(),
                     "); playing silently and trying again every few seconds");
    }
    nextReopen_ = engine().time().realtimeSinceStartup + kReopenInterval;
}

void AudioSystem::frameBegin() {
    checkDevice();
    if (!hasDevice()) mixByFrameTime(engine().time().unscaledDeltaTime);
    finishRequests();
}

void AudioSystem::checkDevice() {
    if (!wantDevice_) return;
    if (opening_.valid()) {
        if (opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            deviceTried(opening_.get());
        return;
    }
    const double now = engine().time().realtimeSinceStartup;
    if (device_.isOpen()) {
        if (device_.isAlive()) return;
        Log::warning("Audio: the output device went away; switching to the default one");
        device_.close();
        nextReopen_ = now;
    }
    if (now < nextReopen_ || engine().time().frameCount < openFrom_) return;
    tryDevice();
}

void AudioSystem::tryDevice() {
    // In a window a try runs on a worker: with no output each one would stall a frame.
    // Without one nothing waits on the frame, and the same run opens at the same frame.
    if (AudioDevice::windowed())
        opening_ = runAsync("Audio", [this] {
            const bool opened = device_.open();
            AudioDevice::releaseThread();
            return opened;
        });
    else
        deviceTried(device_.open());
}

void AudioSystem::mixByFrameTime(float seconds) {
    framesOwed_ += static_cast<double>(std::max(seconds, 0.0f)) * mixer_.sampleRate();
    auto frames = static_cast<std::size_t>(framesOwed_);
    framesOwed_ -= static_cast<double>(frames);
    while (frames > 0) {
        const std::size_t n = std::min(frames, kScratchFrames);
        // Without a window nothing waits on the frame, so a stream that has not caught up
        // is waited for: the same run then hears the same sound every time.
        mixer_.mix(scratch_.data(), n, !AudioDevice::windowed());
        frames -= n;
    }
}

std::vector<std::filesystem::path> AudioSystem::assetFiles(std::string_view folder) {
    // An engine made without folders (tests, tools) uses the usual asset location.
    std::filesystem::path assets = engine().folders().assetDir;
    if (assets.empty()) assets = Folders::defaultAssetDir();
    const std::filesystem::path dir = assets / folder;
    std::string error;
    auto entries = files::listDirectory(dir, &error);
    if (!entries) {
        Log::warning("Audio: cannot list the asset folder ", dir.string(), ": ", error);
        return {};
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& e : *entries) {
        if (!e.isDirectory) paths.push_back(e.path);
    }
    return paths;
}

std::shared_ptr<AudioRequest> AudioSystem::requestClip(std::string url) {
    return startRequest(std::move(url), false);
}

std::shared_ptr<AudioRequest> AudioSystem::requestStream(std::string url) {
    return startRequest(std::move(url), true);
}

std::shared_ptr<AudioRequest> AudioSystem::startRequest(std::string url, bool stream) {
    auto request = std::make_shared<AudioRequest>();
    request->url_ = url;
    request->frame_ = engine().time().frameCount;
    constexpr std::string_view kScheme = "file://";
    std::string path;
    if (url.starts_with(kScheme)) {
        path = url.substr(kScheme.size());
        if (path.starts_with("localhost/")) path.erase(0, std::string_view("localhost").size());
    }
    if (path.empty()) {
        std::promise<DecodeResult> refused;
        refused.set_value({nullptr, "Cannot load '" + url + "': only file:// addresses work"});
        request->work_ = refused.get_future();
    } else {
        // A quarter of the cores at most: the frame, the renderer and the scenes' content
        // builders need the rest.
        if (!queue_) {
            queue_ = std::make_unique<DecodeQueue>(
                mixer_.sampleRate(), std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u));
        }
        request->work_ = stream ? queue_->openStream(path) : queue_->decode(path);
    }
    pending_.push_back(request);
    return request;
}

void AudioSystem::waitForRequests() {
    for (auto& request : pending_) request->wait();
    pending_.clear();
}

void AudioSystem::finishRequests() {
    const std::uint64_t frame = engine().time().frameCount;
    std::erase_if(pending_, [&](const std::shared_ptr<AudioRequest>& r) {
        if (r->done_) return true;
        if (r->frame_ >= frame) return false;
        // Without a window no frame is on screen to hold up, so the decode is waited for:
        // headless runs then see every track start in the same frame each time.
        if (AudioDevice::windowed() &&
            r->work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return false;
        }
        r->wait();
        return true;
    });
}

void AudioSystem::getSpectrum(const AudioVoice& voice, std::span<float> out) {
    ENGINE_ASSERT(out.size() == Spectrum::kBins, "the spectrum has 512 bins");
    static_assert(VoiceState::kHistory == Spectrum::kSize);
    mixer_.copyHistory(voice.state(), history_.data());
    spectrum_.compute(history_.data(), out.data());
    if (gainVoice_ != &voice.state()) {
        spectrumGain_.reset();
        gainVoice_ = &voice.state();
    }
    spectrumGain_.apply(out.data(), out.size(), engine().time().unscaledDeltaTime);
}

}  // namespace engine
