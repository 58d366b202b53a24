// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSampleRate = 48000.0f;
// Seconds for the gain to come most of the way back after a peak: slow enough not to
// pump on every kick, quick enough that an effect does not duck the music for long.
constexpr float kReleaseSeconds = 0.12f;
constexpr float kReleaseSnap = 1e-3f;

float dbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace

Limiter::Limiter()
    : releaseRate_(1.0f - std::exp(-1.0f / (kReleaseSeconds * kSampleRate))),
      kneeStart_(dbToGain(kCeilingDb - kKneeDb / 2.0f)),
      ceiling_(dbToGain(kCeilingDb)) {
    need_.fill(1.0f);
    released_.fill(1.0f);
    releasedSum_ = static_cast<double>(kLookAhead);
}

float Limiter::neededGain(float peak) const {
    if (!(peak > kneeStart_)) return 1.0f;
    // Soft knee of an infinite-ratio limiter: out = in - (in - start)^2 / (2 × knee) inside
    // the knee, the ceiling above it.
    const float in = 20.0f * std::log10(peak);
    const float over = in - (kCeilingDb - kKneeDb / 2.0f);
    const float out = over < kKneeDb ? in - over * over / (2.0f * kKneeDb) : kCeilingDb;
    return std::min(1.0f, dbToGain(out - in));
}

// Minimum need over the last kLookAhead + 1 frames, with `need` entered for frame `at`.
float Limiter::slidingMinimum(std::size_t at, float need) {
    const std::size_t mask = kRing - 1;
    need_[at & mask] = need;
    while (queueTail_ != queueHead_ && need_[queue_[(queueTail_ - 1) & mask] & mask] >= need) {
        --queueTail_;
    }
    queue_[queueTail_++ & mask] = at;
    while (queue_[queueHead_ & mask] + kLookAhead < at) ++queueHead_;
    return need_[queue_[queueHead_ & mask] & mask];
}

void Limiter::queueAlone(std::size_t at) {
    need_[at & (kRing - 1)] = 1.0f;
    queue_[queueHead_ & (kRing - 1)] = at;
    queueTail_ = queueHead_ + 1;
}

float Limiter::gainFor(std::size_t at, float need) {
    quiet_ = need == 1.0f ? std::min(quiet_ + 1, kLookAhead + 1) : 0;
    // The frame leaving now is kLookAhead old; the minimum covers it and every frame up to
    // the newest, so a peak is seen before it leaves. With none among them it is 1.
    float low = 1.0f;
    if (quiet_ > kLookAhead)
        queueAlone(at);
    else
        low = slidingMinimum(at, need);
    release_ = std::min(low, release_ + (1.0f - release_) * releaseRate_);
    // Each step back covers a share of what is left, which in float stops short of 1 for
    // good (at about 1 - 2e-4): from close by, the rest is one step, smoothed by the average
    // below, so quiet audio after a peak passes untouched again.
    if (low == 1.0f && release_ > 1.0f - kReleaseSnap) release_ = 1.0f;
    // The average of the last kLookAhead released gains never exceeds the need of the frame
    // leaving, since each of them already saw that frame coming.
    releasedSum_ += static_cast<double>(release_) - released_[releasedAt_];
    released_[releasedAt_] = release_;
    releasedAt_ = releasedAt_ + 1 == kLookAhead ? 0 : releasedAt_ + 1;
    rested_ = quiet_ > kLookAhead && release_ == 1.0f ? std::min(rested_ + 1, kLookAhead + 1) : 0;
    return std::min(1.0f, static_cast<float>(releasedSum_ / kLookAhead));
}

std::size_t Limiter::passQuiet(float* data, std::size_t frames) {
    const std::size_t mask = kRing - 1;
    // Nothing in the look-ahead needs turning down and the gain is back at 1: while the
    // frames stay below the knee the minimum and the average stay as they are, so a run of
    // them only goes through the delay. Up to the delay's free room at a time, in groups
    // of frames first (a non-finite sample is not below the knee).
    const std::size_t most = std::min(frames, kRing - kLookAhead);
    constexpr std::size_t kGroup = 8;
    std::size_t n = 0;
    for (; n + kGroup <= most; n += kGroup) {
        bool loud = false;
        for (std::size_t k = 0; k < 2 * kGroup; ++k)
            loud |= !(std::fabs(data[2 * n + k]) <= kneeStart_);
        if (loud) break;
    }
    while (n < most && std::fabs(data[2 * n]) <= kneeStart_ &&
           std::fabs(data[2 * n + 1]) <= kneeStart_)
        ++n;
    if (n == 0) return 0;
    // Into the delay, then out of it kLookAhead frames back: the room left keeps the frames
    // still to leave from being overwritten.
    const std::size_t in = written_ & mask;
    const std::size_t inFirst = std::min(n, kRing - in);
    std::copy_n(data, 2 * inFirst, delay_.data() + 2 * in);
    std::copy_n(data + 2 * inFirst, 2 * (n - inFirst), delay_.data());
    const std::size_t out = (written_ + kRing - kLookAhead) & mask;
    const std::size_t outFirst = std::min(n, kRing - out);
    const float g = lastGain_;
    const auto leave = [this, g](const float* from, float* to, std::size_t samples) {
        for (std::size_t k = 0; k < samples; ++k)
            to[k] = std::clamp(from[k] * g, -ceiling_, ceiling_);
    };
    leave(delay_.data() + 2 * out, data, 2 * outFirst);
    leave(delay_.data(), data + 2 * outFirst, 2 * (n - outFirst));
    written_ += n;
    queueAlone(written_ - 1);
    return n;
}

void Limiter::process(float* data, std::size_t frames) {
    const std::size_t mask = kRing - 1;
    std::size_t i = 0;
    while (i < frames) {
        if (rested_ > kLookAhead) {
            const std::size_t n = passQuiet(data + 2 * i, frames - i);
            i += n;
            if (n > 0) continue;
        }
        float l = data[2 * i];
        float r = data[2 * i + 1];
        // A broken voice must not silence the bus for good through the gain's memory.
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        const std::size_t at = written_++;
        delay_[2 * (at & mask)] = l;
        delay_[2 * (at & mask) + 1] = r;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        float g = lastGain_;
        if (peak > kneeStart_ || rested_ <= kLookAhead)
            g = gainFor(at, neededGain(peak));
        else
            queueAlone(at);
        const std::size_t out = (at + kRing - kLookAhead) & mask;
        data[2 * i] = std::clamp(delay_[2 * out] * g, -ceiling_, ceiling_);
        data[2 * i + 1] = std::clamp(delay_[2 * out + 1] * g, -ceiling_, ceiling_);
        lastGain_ = g;
        ++i;
    }
}

}  // namespace engine
