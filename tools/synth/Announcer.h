// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Signal.h"

namespace synth {

// The arcade announcer: speech from espeak-ng when it is installed, else a small formant
// voice, then pitched down, thickened and put in a big room.
class Announcer {
public:
    // One sound of the fallback voice: formants in Hz, voiced and noise parts 0..1.
    struct Phone {
        float seconds;
        float f1, f2, f3;
        float voiced;
        float noise;
        float noiseHz;
    };

    // `espeak` empty means no speech engine; `workDir` holds its temporary output.
    Announcer(std::optional<std::filesystem::path> espeak, std::filesystem::path workDir);

    // The processed clip for `text`; `fallback` spells the same words for the formant voice.
    Stereo say(const std::string& text, const std::vector<Phone>& fallback);

    // True once a clip had to use the fallback voice.
    bool usedFallback() const { return fellBack; }

private:
    std::optional<Mono> speak(const std::string& text);
    Stereo process(const Mono& voice) const;

    std::optional<std::filesystem::path> espeak;
    std::filesystem::path workDir;
    bool fellBack = false;
};

}  // namespace synth
