#pragma once
// PNG encoding of images through libpng: screenshots and any other image the engine writes out.

#include <cstdint>
#include <vector>

class ImageRef;

// Encodes an RGB24 (format 3) or RGBA32 (format 4) image as a PNG file's bytes. The image's first
// row is its bottom row, as for every image in the engine; the PNG's first row is the top one.
// False, with the buffer emptied, for any other format, an image without pixels or a libpng failure.
bool ConvertImageToPNGBuffer(const ImageRef& image, std::vector<uint8_t>& buffer);
