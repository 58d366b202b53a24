// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Input frames read from a stream per pass: a block of output at any usual pitch.
constexpr std::size_t kStreamPass = 2048;
}  // namespace

// Sums the playing voices into one interleaved stereo block and limits the result. mix() holds the
// mutex throughout and sends each voice to mixStream() or mixVoice(), which add their sound to the
// block, advance the voice's position and record its history. The voices are borrowed pointers, so
// each must be removed before its state is freed. All streams share one scratch buffer, which
// works because they are mixed one after another under that mutex.
Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate), streamFrames_(kStreamPass * AudioClip::kChannels) {
    busVolume_.fill(1.0f);
}

void Mixer::add(VoiceState* voice) {
    std::lock_guard<std::mutex> hold(mutex_);
    // A voice listed twice would be mixed twice and advance at double speed.
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void Mixer::remove(VoiceState* voice) {
    std::lock_guard<std::mutex> hold(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::setBusVolume(int bus, float volume) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (bus >= 0 && bus < kBuses) busVolume_[bus] = std::clamp(volume, 0.0f, 1.0f);
}

// Takes no lock: mix() already holds the mutex when it gets here through the voice mixers, and
// locking again would deadlock.
float Mixer::busVolume(int bus) const {
    return bus >= 0 && bus < kBuses ? busVolume_[bus] : 0.0f;
}

// Needs room in `out` for the whole ring. The lock keeps mix() from advancing the history halfway
// through the copy.
void Mixer::copyHistory(const VoiceState& voice, float* out) {
    std::lock_guard<std::mutex> hold(mutex_);
    // Oldest first: from the write position to the end of the ring, then its start.
    const auto at = static_cast<std::ptrdiff_t>(voice.historyAt & (VoiceState::kHistory - 1));
    out = std::copy(voice.history.begin() + at, voice.history.end(), out);
    std::copy(voice.history.begin(), voice.history.begin() + at, out);
}

void Mixer::mix(float* out, std::size_t frames, bool waitForStreams) {
    std::fill(out, out + frames * AudioClip::kChannels, 0.0f);
    std::lock_guard<std::mutex> hold(mutex_);
    for (VoiceState* voice : voices_) {
        if (!voice->playing || voice->paused) continue;
        if (AudioStream* stream = voice->clip ? voice->clip->stream.get() : nullptr) {
            mixStream(*voice, *stream, out, frames, waitForStreams);
        } else {
            mixVoice(*voice, out, frames);
        }
    }
    // Runs even when no voice plays, so that the tail still in its delay comes out.
    limiter_.process(out, frames);
}

namespace {

float valueOf(float v) {
    return v;
}
float valueOf(std::int16_t v) {
    return AudioClip::toFloat(v);
}

template <class Sample>
void playFrames(VoiceState& v, const Sample* s, std::size_t length, float gain, float* out,
                std::size_t frames) {
    const double step = std::max(v.pitch, 0.0f);
    const std::size_t mask = VoiceState::kHistory - 1;
    double pos = v.position;
    std::size_t at = v.historyAt;
    // An empty clip ends at once, so the sample pointer, which is null without a clip, is never
    // read.
    bool ended = length == 0;
    std::size_t i = 0;
    if (step == 1.0 && pos < static_cast<double>(length) && pos == std::floor(pos)) {
        // At its own speed from a whole frame the voice plays its frames as they are: the
        // interpolation would add nothing.
        const auto k = static_cast<std::size_t>(pos);
        // Stops at the clip's end and leaves the rest of the block to the loop below. With 1000
        // frames, position 900 and a 512-frame block, 100 frames are copied here; the loop then
        // ends the voice, or wraps to 0 and fills the other 412.
        for (const std::size_t n = std::min(frames, length - k); i < n; ++i) {
            const float left = valueOf(s[2 * (k + i)]);
            out[2 * i] += left * gain;
            out[2 * i + 1] += valueOf(s[2 * (k + i) + 1]) * gain;
            v.history[at] = left;
            at = (at + 1) & mask;
        }
        pos += static_cast<double>(i);
    }
    for (; i < frames && !ended; ++i) {
        if (pos >= static_cast<double>(length)) {
            if (!v.loop || length == 0) {
                ended = true;
                break;
            }
            // Keeps the overshoot so a loop stays in time: 1000.5 in a clip of 1000 frames becomes
            // 0.5.
            pos = std::fmod(pos, static_cast<double>(length));
        }
        // Linear interpolation between neighbouring frames: pitch resamples like a record;
        // a loop's last frame leads into its first.
        const std::size_t k = static_cast<std::size_t>(pos);
        // Without looping the last frame is its own neighbour, which avoids reading past the clip.
        const std::size_t k1 = k + 1 < length ? k + 1 : (v.loop ? 0 : k);
        const float f = static_cast<float>(pos - static_cast<double>(k));
        const float l0 = valueOf(s[2 * k]), l1 = valueOf(s[2 * k1]);
        const float r0 = valueOf(s[2 * k + 1]), r1 = valueOf(s[2 * k1 + 1]);
        const float left = l0 + (l1 - l0) * f;
        const float right = r0 + (r1 - r0) * f;
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        // The left channel before gain, so the history does not depend on volume or bus.
        v.history[at] = left;
        at = (at + 1) & mask;
        pos += step;
    }
    v.historyAt = at;
    if (!ended && v.loop && length > 0) pos = std::fmod(pos, static_cast<double>(length));
    // Also catches a voice that reached its end exactly with the block, so it stops reporting as
    // playing now rather than one block later.
    if (ended || pos >= static_cast<double>(length)) {
        v.playing = false;
        v.paused = false;
        v.position = 0.0;
    } else {
        v.position = pos;
    }
}

}  // namespace

void Mixer::mixVoice(VoiceState& v, float* out, std::size_t frames) {
    const AudioClip* clip = v.clip.get();
    const float gain = std::clamp(v.volume, 0.0f, 1.0f) * busVolume(v.bus);
    // 16-bit samples win when the clip has them. No clip becomes a length of 0, which makes
    // playFrames() end the voice.
    if (clip && !clip->pcm16.empty())
        playFrames(v, clip->pcm16.data(), clip->frames(), gain, out, frames);
    else
        playFrames(v, clip ? clip->samples.data() : nullptr, clip ? clip->frames() : 0, gain, out,
                   frames);
}

void Mixer::put(VoiceState& v, float left, float right, float gain, float* out) {
    out[0] += left * gain;
    out[1] += right * gain;
    v.history[v.historyAt] = left;
    v.historyAt = (v.historyAt + 1) & (VoiceState::kHistory - 1);
}

void Mixer::end(VoiceState& v) {
    v.playing = false;
    v.paused = false;
    v.position = 0.0;
}

// Works in passes: read the input for a run of output frames, play what has arrived, repeat until
// the block is full. If the stream falls behind, it returns early with the position kept, leaving
// the rest of the block without this voice. v.loop is not consulted; a stream ends at its end.
void Mixer::mixStream(VoiceState& v, AudioStream& stream, float* out, std::size_t frames,
                      bool wait) {
    const float gain = std::clamp(v.volume, 0.0f, 1.0f) * busVolume(v.bus);
    const double step = std::max(v.pitch, 0.0f);
    const float* s = streamFrames_.data();
    std::size_t i = 0;
    while (i < frames) {
        // As many output frames as one pass of input covers, with the neighbour of the last.
        const auto first = static_cast<std::size_t>(v.position);
        std::size_t count = frames - i;
        if (step > 0.0) {
            // The 2 spare frames leave room for the last frame's neighbour and a fractional start.
            // At pitch 2 a pass makes 2046 / 2 = 1023 output frames, and from a whole position
            // needs 2 × 1022 + 2 = 2046 input frames. A very high pitch still gets one frame per
            // pass, and at pitch 0 one pass covers the block.
            const double fit = static_cast<double>(kStreamPass - 2) / step;
            count = std::clamp<std::size_t>(static_cast<std::size_t>(fit), 1, count);
        }
        const auto last =
            static_cast<std::size_t>(v.position + step * static_cast<double>(count - 1));
        const std::size_t need = std::min(last - first + 2, kStreamPass);
        const AudioStream::Read got = stream.read(first, need, streamFrames_.data(), wait);
        // One past the last frame held, counted from the start of the stream, so it compares
        // directly with v.position.
        const std::size_t have = first + got.frames;
        if (step == 1.0 && v.position == static_cast<double>(first)) {
            // At its own speed from a whole frame the stream plays its frames as they are,
            // up to the last one whose neighbour is in (or the end).
            const std::size_t limit = got.ended ? have : std::max<std::size_t>(have, 1) - 1;
            // If 500 frames arrive from frame 1000 and more are to come, `have` is 1500 and the
            // limit 1499, so 499 are played and the last waits for its neighbour.
            const std::size_t n = std::min(count, limit > first ? limit - first : 0);
            for (std::size_t j = 0; j < n; ++j)
                put(v, s[2 * j], s[2 * j + 1], gain, out + 2 * (i + j));
            v.position += static_cast<double>(n);
            i += n;
            count -= n;
        }
        for (; count > 0; --count, ++i) {
            const double pos = v.position;
            // Must be tested before the samples are read, as the buffer holds nothing at or beyond
            // `have`.
            if (got.ended && pos >= static_cast<double>(have)) {
                end(v);
                return;
            }
            const auto k = static_cast<std::size_t>(pos);
            // Not decoded yet: hold here and go on once the stream has caught up.
            if (!got.ended && k + 1 >= have) return;
            // The buffer starts at frame `first`, so stream frame 1003 of a read from 1000 is at
            // index 3.
            const std::size_t a = k - first;
            const std::size_t b = k + 1 < have ? a + 1 : a;
            const float f = static_cast<float>(pos - static_cast<double>(k));
            put(v, s[2 * a] + (s[2 * b] - s[2 * a]) * f,
                s[2 * a + 1] + (s[2 * b + 1] - s[2 * a + 1]) * f, gain, out + 2 * i);
            v.position = pos + step;
        }
        if (got.ended && v.position >= static_cast<double>(have)) {
            end(v);
            return;
        }
    }
}

}  // namespace engine
