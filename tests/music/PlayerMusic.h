// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MusicFixture.h"
#include "engine/audio/AudioTags.h"
#include "engine/core/Files.h"
#include "engine/render/Image.h"

namespace musictest {

// PNG bytes of a `w` x `h` picture: an orange-to-purple sunset with a yellow sun.
inline std::vector<std::uint8_t> coverPng(const fs::path& dir, int w, int h) {
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            const float t = static_cast<float>(y) / static_cast<float>(h);
            const float dx = static_cast<float>(x) / w - 0.5f, dy = t - 0.55f;
            const bool sun = dx * dx + dy * dy < 0.05f;
            p[0] = 255;
            p[1] = sun ? 230 : static_cast<std::uint8_t>(140 * (1.0f - t));
            p[2] = sun ? 60 : static_cast<std::uint8_t>(60 + 150 * t);
            p[3] = 255;
        }
    }
    const fs::path file = dir / ".cover-source.png";
    EXPECT_TRUE(image.savePng(file));
    auto bytes = *engine::files::readFile(file);
    fs::remove(file);
    return bytes;
}

// A real file of `seconds` of tone in the player's folder, tagged when asked.
inline fs::path playerTrack(const fs::path& dir, const std::string& name, double seconds = 2.0,
                            const std::optional<std::string>& title = std::nullopt,
                            const std::vector<std::uint8_t>& picture = {},
                            const std::optional<std::string>& artist = std::nullopt) {
    const fs::path file = dir / name;
    EXPECT_EQ(engine::AudioEncoder::encodeFile(tone(seconds, 330.0), file), "") << name;
    if (title || !picture.empty() || artist) {
        EXPECT_EQ(engine::AudioTags::write(file, title, picture, "image/png", artist), "") << name;
    }
    return file;
}

inline void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The first third of `from`, as a download cut short leaves it.
inline void writeTruncated(const fs::path& from, const fs::path& to) {
    const auto bytes = *engine::files::readFile(from);
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size() / 3));
}

}  // namespace musictest
