// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioRequest.h"

namespace engine {

void AudioRequest::wait() {
    if (done_) return;
    result_ = work_.get();
    done_ = true;
}

}  // namespace engine
