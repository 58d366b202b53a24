// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Announcer.h"

namespace synth {

// The announcer clips of the "Sounds" folder, named as the game looks them up.
std::vector<std::pair<std::string, Stereo>> spokenClips(Announcer& announcer);

}  // namespace synth
