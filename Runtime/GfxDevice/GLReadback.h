#pragma once
// Frame readback shared by the OpenGL ES devices: which images can take pixels, clipping the read
// rectangle to the image, copying read rows into it, and the RGBA32 screenshot read.

#include <cstdint>

#include "Runtime/GfxDevice/GLFunctions.h"

class ImageRef;

// Bytes per pixel of an image format that can be read into (Alpha8, RGB24, RGBA32, ARGB32); 0 for others.
int GetReadbackPixelSize(int format);
// Keeps the rectangle inside the image: a negative destination moves the read origin instead, and the size
// is cut at the image's edges. False when nothing is left to read.
bool ClipReadbackRect(const ImageRef& image, int& left, int& bottom, int& width, int& height, int& destX,
                      int& destY);
// The address of the destination pixel (destX, destY) in the image.
uint8_t* GetReadbackDestination(const ImageRef& image, int destX, int destY);
// Copies width x height read pixels (tightly packed rows in readFormat) into the image at destination,
// row by row when the formats match, converting them otherwise.
void CopyReadPixelsIntoImage(const uint8_t* pixels, int readFormat, int width, int height, ImageRef& image,
                             uint8_t* destination);
// Reads the rectangle of the current target as RGBA32 bytes into rgba32.
void ReadPixelsRGBA32(GLFunctions& gl, int left, int bottom, int width, int height, uint8_t* rgba32);
