// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Image.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Files.h"

namespace engine {

// Decodes picture bytes into RGBA pixels and writes pictures out as PNG, both through stb.
// Decoding reads the header first, so an oversized picture is refused before its pixels are
// decoded, and it asks for four channels whatever the source has, to match the default format.
// Saving encodes into memory and writes the file only once that has succeeded. Both fill `error`
// only when the caller passes one.
std::shared_ptr<Image> Image::decode(const std::uint8_t* data, std::size_t size, std::string* error) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        if (error) *error = "no image data";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        if (error) *error = stbi_failure_reason();
        return nullptr;
    }
    // Refuse pictures that would take more than 64 MB decoded.
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > 16 * 1024 * 1024) {
        // The limit is 16,777,216 pixels of 4 bytes: 4096 x 4096 passes, 5000 x 4000 does not.
        if (error) *error = "picture too large";
        return nullptr;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason();
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    // The pixels were copied above; stb's own buffer has to go back through its own free function.
    stbi_image_free(pixels);
    return image;
}

bool Image::savePng(const std::filesystem::path& path, std::string* error) const {
    if (width <= 0 || height <= 0 || rgba.size() < byteSize()) {
        if (error) *error = "empty picture";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the vector
    // through `context`. It appends because the data may arrive in several pieces.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        auto* p = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), p, p + size);
    };
    // A coverage picture is written with one channel, so it becomes a grayscale PNG.
    const int channels = static_cast<int>(bytesPerPixel());
    if (!stbi_write_png_to_func(append, &bytes, width, height, channels, rgba.data(),
                                width * channels)) {
        if (error) *error = "PNG encoding failed";
        return false;
    }
    return files::writeFileAtomic(path, bytes.data(), bytes.size(), error);
}

}  // namespace engine
