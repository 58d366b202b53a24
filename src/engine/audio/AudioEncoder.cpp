// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioEncoder.h"

#include "engine/audio/MediaCodec.h"
#include "engine/audio/MediaModule.h"

namespace engine {

// Passes the clip to the shared media module's codec and returns its error text unchanged; with no
// codec, nothing is written and that is the error.
std::string AudioEncoder::encodeFile(const AudioClip& clip, const std::filesystem::path& path,
                                     const std::optional<std::string>& title) {
    MediaCodec* codec = MediaModule::instance().codec();
    return codec ? codec->encode(clip, path, title) : "no audio codecs";
}

}  // namespace engine
