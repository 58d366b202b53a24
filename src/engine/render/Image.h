// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: 8-bit rows from the top, RGBA or, for a coverage picture, one byte a
// pixel drawn as white with that alpha. The renderer uploads it as a texture and uploads
// again whenever `version` changes: only the rows changed since its last upload when the
// changes were marked row by row (touchRows), else the whole picture.
struct Image {
    enum class Format { Rgba, Coverage };

    int width = 0;
    int height = 0;
    Format format = Format::Rgba;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 0;
    // Pictures drawn smaller than they are want mipmaps; one always drawn at its own size
    // (the glyph atlas, uploaded again as glyphs arrive) is spared making them.
    bool mipmaps = true;
    // The version at which the whole picture last changed.
    std::uint64_t wholeVersion = 0;
    // The version at which each row last changed alone; empty until touchRows.
    std::vector<std::uint64_t> rowVersion;

    Image() = default;
    Image(int w, int h, Format f = Format::Rgba)
        : width(w),
          height(h),
          format(f),
          rgba(static_cast<std::size_t>(w) * h * bytesPerPixel(), 0) {}

    std::size_t bytesPerPixel() const { return format == Format::Coverage ? 1 : 4; }
    std::size_t byteSize() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel();
    }

    // Decodes PNG, JPEG, BMP or GIF bytes; nullptr (with the reason in `error`) otherwise.
    static std::shared_ptr<Image> decode(const std::uint8_t* data, std::size_t size,
                                         std::string* error = nullptr);
    // Writes the picture as a PNG file (atomically); false with the reason in `error`.
    bool savePng(const std::filesystem::path& path, std::string* error = nullptr) const;
    // The pixel at (x, y), y from the top, as RGBA bytes (a coverage picture's one byte).
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * bytesPerPixel()];
    }
    // Marks the pixels as changed.
    void touch() { wholeVersion = ++version; }
    // Marks rows [from, to) as changed.
    void touchRows(int from, int to) {
        ++version;
        if (rowVersion.size() != static_cast<std::size_t>(height)) rowVersion.assign(height, 0);
        for (int r = std::max(from, 0); r < std::min(to, height); ++r)
            rowVersion[static_cast<std::size_t>(r)] = version;
    }
};

}  // namespace engine
