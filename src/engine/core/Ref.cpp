// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Ref.h"

namespace engine {

namespace {
// Clones run on the main thread only, so one slot per thread is enough.
thread_local CloneContext* gActiveClone = nullptr;
}  // namespace

CloneContext::CloneContext() : previous_(gActiveClone) { gActiveClone = this; }

CloneContext::~CloneContext() { gActiveClone = previous_; }

CloneContext* CloneContext::active() { return gActiveClone; }

void CloneContext::remapHandles() {
    for (RefBase* handle : handles_) {
        Trackable* target = handle->raw();
        auto it = map_.find(target);
        if (it != map_.end()) handle->tracker_ = it->second->tracker();
    }
    handles_.clear();
}

}  // namespace engine
