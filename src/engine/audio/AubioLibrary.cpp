// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AubioLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The library's name as its package installs it (Debian's libaubio5).
constexpr const char* kFile = "libaubio.so.5";

// F comes from the field passed in, and the cast is unchecked: the name must be that of the
// function whose type the field has.
template <typename F>
bool find(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

}  // namespace

AubioLibrary::AubioLibrary() {
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the open
    // rather than a later call. RTLD_LOCAL keeps its symbols from libraries loaded afterwards.
    void* handle = dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error_ = std::string("cannot open ") + kFile + ": " + (why ? why : "not found");
        return;
    }
    // Stops at the first missing name, leaving the later fields null.
    const bool all =
        find(handle, "new_aubio_tempo", newTempo) && find(handle, "del_aubio_tempo", delTempo) &&
        find(handle, "aubio_tempo_do", tempoDo) &&
        find(handle, "aubio_tempo_get_last_s", tempoLastS) &&
        find(handle, "aubio_tempo_get_bpm", tempoBpm) &&
        find(handle, "aubio_tempo_get_confidence", tempoConfidence) &&
        find(handle, "new_aubio_pvoc", newPvoc) && find(handle, "del_aubio_pvoc", delPvoc) &&
        find(handle, "aubio_pvoc_do", pvocDo) && find(handle, "new_aubio_specdesc", newSpecdesc) &&
        find(handle, "del_aubio_specdesc", delSpecdesc) &&
        find(handle, "aubio_specdesc_do", specdescDo) && find(handle, "new_fvec", newFvec) &&
        find(handle, "del_fvec", delFvec) && find(handle, "new_cvec", newCvec) &&
        find(handle, "del_cvec", delCvec);
    // The handle is not kept: the library stays loaded, which keeps the pointers valid.
    if (all) return;
    // Pointers found so far dangle after this; the error set next makes get() return null, so
    // callers do not reach them.
    dlclose(handle);
    error_ = std::string(kFile) + " lacks the tempo tracker's functions";
}

const AubioLibrary& AubioLibrary::instance() {
    // Opened once and kept for the process's life, as the codecs' module is.
    static const AubioLibrary library = [] {
        // A failure is kept like a success, so the open is not retried and the warning appears
        // once.
        AubioLibrary l;
        if (!l.error_.empty())
            Log::warning("Beat analysis: ", l.error_, "; no track can be analysed");
        return l;
    }();
    return library;
}

const AubioLibrary* AubioLibrary::get() {
    const AubioLibrary& l = instance();
    return l.error_.empty() ? &l : nullptr;
}

std::string AubioLibrary::error() {
    // Opens the library itself if nothing has yet.
    return instance().error_;
}

}  // namespace engine
