#pragma once
// Decodes PNG bytes as 8-bit RGBA pixels (the data tools' only image reader; the engine itself
// never reads PNG).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RGBAImageData
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top first, 4 bytes per pixel
};

// False with the reason in error.
bool DecodePNG(const std::uint8_t* data, std::size_t size, RGBAImageData& image, std::string& error);
