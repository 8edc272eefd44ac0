/*
 * Encodes an RGBA image as PNG into a file stream, and returns false for an empty image, a file
 * that does not open or a failed write.
 */
#include "engine/platform/render_device.hpp"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <fstream>
#include <stb/stb_image_write.h>

namespace engine {

bool SavePng(const Image& image, const std::string& path)
{
    if (image.IsEmpty()) return false;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto write = [](void* context, void* data, int size) {
        static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
    };
    const int ok =
        stbi_write_png_to_func(write, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    // The write callback cannot report an error, so the stream's own state is checked as well.
    return ok != 0 && static_cast<bool>(out);
}

} // namespace engine
