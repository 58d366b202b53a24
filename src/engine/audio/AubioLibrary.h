// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <aubio/aubio.h>

#include <string>

namespace engine {

// aubio, opened on the first beat analysis rather than linked: it brings the audio codecs'
// libraries with it, and the game starts without those (see MediaModule).
class AubioLibrary {
public:
    // The one library, tried once; null when it cannot be opened (logged once).
    static const AubioLibrary* get();
    // Why it could not be opened; empty once it is.
    static std::string error();

    decltype(&new_aubio_tempo) newTempo = nullptr;
    decltype(&del_aubio_tempo) delTempo = nullptr;
    decltype(&aubio_tempo_do) tempoDo = nullptr;
    decltype(&aubio_tempo_get_last_s) tempoLastS = nullptr;
    decltype(&aubio_tempo_get_bpm) tempoBpm = nullptr;
    decltype(&aubio_tempo_get_confidence) tempoConfidence = nullptr;
    decltype(&new_aubio_pvoc) newPvoc = nullptr;
    decltype(&del_aubio_pvoc) delPvoc = nullptr;
    decltype(&aubio_pvoc_do) pvocDo = nullptr;
    decltype(&new_aubio_specdesc) newSpecdesc = nullptr;
    decltype(&del_aubio_specdesc) delSpecdesc = nullptr;
    decltype(&aubio_specdesc_do) specdescDo = nullptr;
    decltype(&new_fvec) newFvec = nullptr;
    decltype(&del_fvec) delFvec = nullptr;
    decltype(&new_cvec) newCvec = nullptr;
    decltype(&del_cvec) delCvec = nullptr;

private:
    AubioLibrary();
    static const AubioLibrary& instance();

    std::string error_;
};

}  // namespace engine
