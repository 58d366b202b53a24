// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/TempoTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AubioLibrary.h"

namespace engine {

// aubio's objects for one tracker: its tempo follower, and a phase vocoder with a spectral
// flux of our own for the envelopes (the follower keeps its own to itself).
struct TempoTracker::Aubio {
    // When this is null the constructor makes none of the objects, so valid() is false and the
    // destructor has nothing to release through it.
    const AubioLibrary* lib = AubioLibrary::get();
    aubio_tempo_t* tempo = nullptr;
    aubio_pvoc_t* pvoc = nullptr;
    aubio_specdesc_t* flux = nullptr;
    fvec_t* hop = nullptr;
    fvec_t* beat = nullptr;
    fvec_t* onset = nullptr;
    cvec_t* spectrum = nullptr;

    bool valid() const { return tempo && pvoc && flux && hop && beat && onset && spectrum; }
    ~Aubio() {
        if (tempo) lib->delTempo(tempo);
        if (pvoc) lib->delPvoc(pvoc);
        if (flux) lib->delSpecdesc(flux);
        if (hop) lib->delFvec(hop);
        if (beat) lib->delFvec(beat);
        if (onset) lib->delFvec(onset);
        if (spectrum) lib->delCvec(spectrum);
    }
};

TempoTracker::TempoTracker(int sampleRate) : sampleRate_(sampleRate), aubio_(new Aubio) {
    const auto rate = static_cast<uint_t>(std::max(sampleRate, 1));
    if (const AubioLibrary* lib = aubio_->lib) {
        aubio_->tempo = lib->newTempo("default", kWindow, kHop, rate);
        aubio_->pvoc = lib->newPvoc(kWindow, kHop);
        aubio_->flux = lib->newSpecdesc("specflux", kWindow);
        aubio_->hop = lib->newFvec(kHop);
        aubio_->beat = lib->newFvec(2);
        aubio_->onset = lib->newFvec(1);
        aubio_->spectrum = lib->newCvec(kWindow);
    }
    pending_.reserve(kHop);
    // Thirteen edges bound twelve bands, each edge a constant ratio above the last. At 44100 Hz
    // the first edges are 150 Hz and about 197 Hz, cut down to bins 3 and 4, and the last is 4000
    // Hz at bin 92.
    for (int b = 0; b <= kBands; ++b) {
        const float hz = kLowHz * std::pow(kBandsTopHz / kLowHz, static_cast<float>(b) / kBands);
        bandEdges_.push_back(static_cast<unsigned>(hz * kWindow / static_cast<float>(rate)));
    }
}

// Defined here because the unique_ptr needs the complete Aubio type to delete it, and the header
// only declares that type.
TempoTracker::~TempoTracker() = default;

bool TempoTracker::valid() const {
    return aubio_->valid();
}

void TempoTracker::feed(std::span<const float> mono) {
    if (!valid()) return;
    for (float v : mono) {
        pending_.push_back(v);
        // A remainder shorter than kHop waits in pending_ for the next feed(). Until it fills a
        // hop it is in no envelope and not counted by seconds().
        if (pending_.size() == kHop) analyseHop();
    }
}

// Runs one full hop through both the tempo follower and the separate vocoder. Each call adds one
// value to onsets_, energy_ and lowEnergy_ and kBands values to bands_, so index i means the same
// hop in all of them, and band b of hop i is at i * kBands + b.
void TempoTracker::analyseHop() {
    std::copy(pending_.begin(), pending_.end(), aubio_->hop->data);
    double square = 0.0;
    for (float v : pending_) square += static_cast<double>(v) * v;
    pending_.clear();
    fed_ += kHop;

    aubio_->lib->tempoDo(aubio_->tempo, aubio_->hop, aubio_->beat);
    // The output vector only flags a beat in this hop; its time is asked of the follower, so it
    // need not fall on a hop boundary.
    if (aubio_->beat->data[0] != 0.0f) beats_.push_back(aubio_->lib->tempoLastS(aubio_->tempo));

    aubio_->lib->pvocDo(aubio_->pvoc, aubio_->hop, aubio_->spectrum);
    aubio_->lib->specdescDo(aubio_->flux, aubio_->spectrum, aubio_->onset);
    // Rounded up so the bin holding kLowHz is included: at 44100 Hz 150 Hz is bin 3.48, so bins 1
    // to 4 are summed. Bin 0, the constant offset, is left out.
    const auto lowBins = static_cast<uint_t>(
        std::ceil(kLowHz * static_cast<float>(kWindow) / static_cast<float>(sampleRate_)));
    float low = 0.0f;
    for (uint_t b = 1; b <= lowBins && b < aubio_->spectrum->length; ++b)
        low += aubio_->spectrum->norm[b] * aubio_->spectrum->norm[b];
    onsets_.push_back(aubio_->onset->data[0]);
    energy_.push_back(static_cast<float>(square / kHop));
    lowEnergy_.push_back(low);
    const cvec_t* spectrum = aubio_->spectrum;
    for (int b = 0; b < kBands; ++b) {
        float sum = 0.0f;
        // At high rates two edges can share a bin, and the max still gives such a band one bin: at
        // 192000 Hz band 1 runs from bin 1 to bin 1 and reads bin 1. At low rates the edges can
        // pass the end of the spectrum, where bins count as 0.
        for (unsigned i = bandEdges_[b]; i < std::max(bandEdges_[b + 1], bandEdges_[b] + 1); ++i)
            sum += i < spectrum->length ? spectrum->norm[i] : 0.0f;
        bands_.push_back(sum);
    }
}

float TempoTracker::bpm() const {
    return valid() && !beats_.empty() ? aubio_->lib->tempoBpm(aubio_->tempo) : 0.0f;
}

float TempoTracker::confidence() const {
    return valid() ? aubio_->lib->tempoConfidence(aubio_->tempo) : 0.0f;
}

}  // namespace engine
