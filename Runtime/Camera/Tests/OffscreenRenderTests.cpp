// Cameras drawing off screen, played from fixture folders on both GL devices: a camera drawing the
// lit cube (on a layer of its own) into a render texture that a GUI texture shows, and a camera whose two script image
// filters invert its frame and copy it to the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/RenderedLevelSupport.h"

namespace
{
// The lit cube's front face as the lit-cube fixture shows it.
Pixel LitCubeFace()
{
    const float angle = 30.0f * 3.14159265f / 180.0f;
    return Lit(Pixel{200, 160, 120}, 2.0f * (0.2f * 0.5f + 0.5f * std::cos(angle)));
}

Pixel Inverted(const Pixel& p)
{
    return Pixel{255 - p.r, 255 - p.g, 255 - p.b};
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
}  // namespace

TEST(OffscreenRender, ACameraDrawsIntoARenderTextureThatAGUITextureShows)
{
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        const Screenshot shot = RenderFixture("render-rendertarget", api);
        ASSERT_FALSE(shot.image.pixels.empty());
        const int width = shot.image.width, height = shot.image.height;
        // Position (0.5, 0.5), scale (0.5, 0.5): the middle half of each side shows the texture.
        const int left = width / 4, bottom = height / 4, right = left + width / 2 - 1, top = bottom + height / 2 - 1;
        const Pixel green = SurfaceColor(0, 1, 0), blue{0, 0, 255};
        const struct
        {
            int x, y;
            Pixel expected;
            int tolerance;
        } probes[] = {
            {left + 1, bottom + 1, green, 2},        // the texture camera's clear colour
            {right - 1, top - 1, green, 2},
            {width / 2, height / 2, LitCubeFace(), 9},  // its cube, in the middle of the texture
            {left - 2, height / 2, blue, 0},          // the screen camera draws no cube of its own
            {width / 2, top + 2, blue, 0},
        };
        for (const auto& probe : probes)
            EXPECT_TRUE(Near(shot.At(probe.x, probe.y), probe.expected, probe.tolerance))
                << probe.x << ", " << probe.y << ": " << shot.At(probe.x, probe.y) << " expected " << probe.expected;
    }
}

TEST(OffscreenRender, ScriptImageFiltersInvertTheFrameAndGetBothTextureWrappers)
{
    const float angle = 30.0f * 3.14159265f / 180.0f;
    float fx = 0, fy = 0;
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        PlayerRun run;
        const std::vector<Screenshot> shots = RenderFixtureFrames("render-imagefilter", api, {3}, &run);
        ASSERT_EQ(1u, shots.size());
        const Screenshot& shot = shots[0];
        ASSERT_FALSE(shot.image.pixels.empty());
        const int width = shot.image.width, height = shot.image.height;

        // The first filter got the camera's screen-sized image and the second filter's texture.
        std::ostringstream probe;
        probe << "ImageFilterProbe RenderTexture " << width << " " << height << " False";
        EXPECT_NE(std::string::npos, run.output.find(probe.str())) << run.output;
        // Its one request for a missing pass is refused; nothing else fails.
        EXPECT_EQ(1u, Occurrences(run.output, "Invalid pass number for Graphics.Blit")) << run.output;
        for (const char* fault : {"Exception", "rror:", "Error "})
            EXPECT_EQ(std::string::npos, run.output.find(fault)) << fault << "\n" << run.output;

        ProjectForFixtureCamera(Vector3f(-0.3f * std::sin(angle), 0.0f, -0.3f * std::cos(angle)), width, height, fx, fy);
        const Pixel clear = Inverted(Pixel{0, 0, 255});
        EXPECT_TRUE(Near(shot.At(0, 0), clear, 0)) << shot.At(0, 0);
        EXPECT_TRUE(Near(shot.At(width - 1, height - 1), clear, 0)) << shot.At(width - 1, height - 1);
        const Pixel face = shot.At(int(fx), int(fy));
        EXPECT_TRUE(Near(face, Inverted(LitCubeFace()), 9)) << face << " expected " << Inverted(LitCubeFace());
    }
}
