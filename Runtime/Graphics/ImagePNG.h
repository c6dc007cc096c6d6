#pragma once
// PNG encoding of images through libpng: screenshots and any other image the engine writes out.

#include <cstdint>
#include <vector>

class ImageRef;

// Encodes an image of formats 1..8 except ARGBFloat as a PNG file's bytes: RGB for RGB24, RGB565 and
// RGB24Alt, RGBA for the others. The image's first row is its bottom row, as for every image in the
// engine; the PNG's first row is the top one. False, with the buffer emptied, for other formats, an
// image without pixels or a libpng failure.
bool ConvertImageToPNGBuffer(const ImageRef& image, std::vector<uint8_t>& buffer);
