#pragma once
// Frames of fixture levels drawn by the player: screenshots read back pixel by pixel, colours as
// the headless surface stores them, and where the fixtures' camera puts a world point.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Math/Vector3.h"
#include "Tools/SerializedFileWriter/PNGReader.h"

struct Pixel
{
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p);
bool Near(const Pixel& a, const Pixel& b, int tolerance);

struct Screenshot
{
    RGBAImageData image;

    // x, y from the bottom left, as the engine's pixel rectangles count.
    Pixel At(int x, int y) const;
};

// How often the text holds what (overlapping matches count).
size_t Occurrences(const std::string& text, const std::string& what);

bool ReadScreenshot(const std::string& path, Screenshot& shot, std::string& error);

// Runs a fixture folder of build/data on one device, writing the listed frames (counting from 0);
// the run's output goes to runOutput when given.
std::vector<Screenshot> RenderFixtureFrames(const std::string& folder, const char* api, const std::vector<int>& frames,
                                            PlayerRun* runOutput = nullptr);

// A colour as the headless surface stores it: 5, 6 and 5 bits, read back as 8.
Pixel SurfaceColor(float r, float g, float b);
Pixel Lit(const Pixel& texel, float lighting);

// The screen point of a world point for the fixtures' camera: at the position, looking down +z with a
// 60 degree vertical field of view over the whole screen.
void ProjectForFixtureCamera(const Vector3f& world, int width, int height, float& x, float& y,
                             const Vector3f& camera = Vector3f(0.0f, 0.0f, -3.0f));
