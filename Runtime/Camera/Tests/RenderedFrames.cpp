/*
 * Runs the player over a fixture folder, reads the PNG screenshots it writes, and gives tests the
 * means to work out what a pixel should be. RenderFixtureFrames asks for the listed frames in one
 * run and decodes them through ReadScreenshot. A test then finds a pixel with
 * ProjectForFixtureCamera, reads it with Screenshot::At, and compares it through Near with a
 * colour from SurfaceColor or Lit.
 */
#include "Runtime/Camera/Tests/RenderedFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// Each channel is held to the tolerance by itself, and a difference equal to the tolerance still
// passes.
bool Near(const Pixel& a, const Pixel& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

Pixel Screenshot::At(int x, int y) const
{
    // PNG rows run from the top down while y counts from the bottom: in an image 320 high, y 0
    // reads row 319. The point must lie inside the image.
    const std::size_t row = std::size_t(image.height - 1 - y);
    const std::uint8_t* p = &image.pixels[(row * std::size_t(image.width) + std::size_t(x)) * 4];
    return Pixel{p[0], p[1], p[2]};
}

bool ReadScreenshot(const std::string& path, Screenshot& shot, std::string& error)
{
    std::string bytes;
    if (!ReadFileToString(bytes, path))
    {
        error = "no screenshot at " + path;
        return false;
    }
    return DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shot.image, error);
}

std::vector<Screenshot> RenderFixtureFrames(const std::string& folder, const char* api, const std::vector<int>& frames,
                                            PlayerRun* runOutput)
{
    TempFolder scratch("vemta-render");
    // Frames count from 0, so the run must last one frame longer than the highest listed: {10, 60}
    // plays 61. The list must not be empty, because the result of max_element is dereferenced.
    std::vector<std::string> arguments = {"--data", BuildFolder() + "/data/" + folder, "--headless", "--gles", api,
                                          "--fixed-clock", "--frames",
                                          std::to_string(*std::max_element(frames.begin(), frames.end()) + 1)};
    for (int frame : frames)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(frame) + ":" + scratch.Path() + "/frame" + std::to_string(frame) + ".png");
    }
    const PlayerRun run = RunPlayer(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    std::vector<Screenshot> shots(frames.size());
    // shots[i] belongs to frames[i], in the caller's order. A frame that can't be read fails the
    // test but keeps its place in the result.
    for (size_t i = 0; i < frames.size(); ++i)
    {
        std::string error;
        EXPECT_TRUE(ReadScreenshot(scratch.Path() + "/frame" + std::to_string(frames[i]) + ".png", shots[i], error))
            << error << "\n" << run.output;
    }
    if (runOutput != nullptr)
        *runOutput = run;
    return shots;
}

Pixel SurfaceColor(float r, float g, float b)
{
    auto quantise = [](float value, int levels) {
        value = std::min(1.0f, std::max(0.0f, value));
        // Rounds to the nearest surface level first, then widens to 8 bits: 0.5 at 31 levels
        // becomes level 16, which reads back as 132.
        return int(std::lround(std::lround(value * float(levels)) * 255.0f / float(levels)));
    };
    return Pixel{quantise(r, 31), quantise(g, 63), quantise(b, 31)};
}

Pixel Lit(const Pixel& texel, float lighting)
{
    return SurfaceColor(texel.r / 255.0f * lighting, texel.g / 255.0f * lighting, texel.b / 255.0f * lighting);
}

void ProjectForFixtureCamera(const Vector3f& world, int width, int height, float& x, float& y, const Vector3f& camera)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, float(width) / float(height), 0.3f, 100.0f);
    // View space looks down -z, hence the turned sign: the world origin seen from z -3 has view z
    // -3 and w 3.
    const Vector3f view(world.x - camera.x, world.y - camera.y, -(world.z - camera.z));
    const float w = -view.z;
    const Vector3f clip = projection.MultiplyPoint3(view);
    x = (clip.x / w + 1.0f) * 0.5f * float(width);
    y = (clip.y / w + 1.0f) * 0.5f * float(height);
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
