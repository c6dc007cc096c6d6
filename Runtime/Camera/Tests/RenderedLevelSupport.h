#pragma once
// Player runs of rendering fixtures for tests: a fixture folder played for a few frames on one GL
// device, its last frame read back, and pixel comparisons that allow for the headless surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/PNGReader.h"

struct Pixel
{
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

inline bool Near(const Pixel& a, const Pixel& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Screenshot
{
    RGBAImageData image;

    // x, y from the bottom left, as the engine's pixel rectangles count.
    Pixel At(int x, int y) const
    {
        const std::size_t row = std::size_t(image.height - 1 - y);
        const std::uint8_t* p = &image.pixels[(row * std::size_t(image.width) + std::size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
};

inline bool ReadScreenshot(const std::string& path, Screenshot& shot, std::string& error)
{
    std::string bytes;
    if (!ReadFileToString(bytes, path))
    {
        error = "no screenshot at " + path;
        return false;
    }
    return DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shot.image, error);
}

// Runs the fixture for a few frames on one device and reads the last frame back.
inline Screenshot RenderFixture(const std::string& folder, const char* api, int frames = 3)
{
    TempFolder scratch("vemta-render");
    const std::string shot = scratch.Path() + "/frame.png";
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/" + folder, "--headless", "--gles", api,
                                     "--frames", std::to_string(frames + 1), "--fixed-clock", "--screenshot",
                                     std::to_string(frames) + ":" + shot});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    for (const char* fault : {"Exception", "rror:", "Error "})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << "\n" << run.output;
    Screenshot result;
    std::string error;
    EXPECT_TRUE(ReadScreenshot(shot, result, error)) << error << "\n" << run.output;
    return result;
}

// A colour as the headless surface stores it: 5, 6 and 5 bits, read back as 8.
inline Pixel SurfaceColor(float r, float g, float b)
{
    auto quantise = [](float value, int levels) {
        value = std::min(1.0f, std::max(0.0f, value));
        return int(std::lround(std::lround(value * float(levels)) * 255.0f / float(levels)));
    };
    return Pixel{quantise(r, 31), quantise(g, 63), quantise(b, 31)};
}

