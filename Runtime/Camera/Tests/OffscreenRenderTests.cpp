// Cameras drawing off screen, played from fixture folders on both GL devices: a camera drawing the
// lit cube (on a layer of its own) into a render texture that a GUI texture shows, restyled by a
// script (Managed/TestScripts/GUIApiProbe.cs) that also moves a line into view; and a camera whose two script image filters
// (ImageFilterProbes.cs) invert its frame and copy it to the screen.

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

// Near-white pixels of the rectangle.
int CountBright(const Screenshot& shot, int x0, int y0, int width, int height)
{
    int count = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
        {
            const Pixel p = shot.At(x, y);
            count += p.r >= 200 && p.g >= 200 && p.b >= 200;
        }
    return count;
}
}  // namespace

TEST(OffscreenRender, ACameraDrawsIntoARenderTextureThatAGUITextureShowsAndScriptsRestyleTheNextFrame)
{
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        PlayerRun run;
        const std::vector<Screenshot> shots = RenderFixtureFrames("render-rendertarget", api, {0, 1}, &run);
        for (const char* fault : {"Exception", "rror:", "Error "})
            EXPECT_EQ(std::string::npos, run.output.find(fault)) << fault << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find("GUIApiProbe 2 0.25 0.25 0.25 0.5")) << run.output;
        ASSERT_EQ(2u, shots.size());
        const Screenshot& before = shots[0];
        const Screenshot& after = shots[1];
        ASSERT_FALSE(before.image.pixels.empty());
        ASSERT_FALSE(after.image.pixels.empty());
        const int width = before.image.width, height = before.image.height;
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
            EXPECT_TRUE(Near(before.At(probe.x, probe.y), probe.expected, probe.tolerance))
                << probe.x << ", " << probe.y << ": " << before.At(probe.x, probe.y) << " expected " << probe.expected;

        // The script's colour of 0.25 shows the texture at half brightness; its text appears.
        EXPECT_TRUE(Near(after.At(left + 1, bottom + 1), SurfaceColor(0, 0.5f, 0), 5)) << after.At(left + 1, bottom + 1);
        const int textY = int(height * 0.1f);
        EXPECT_EQ(0, CountBright(before, width / 2 - 40, textY - 12, 80, 24));
        EXPECT_GT(CountBright(after, width / 2 - 40, textY - 12, 80, 24), 40);
        // The line the script moved: a white bar 1.2 below the middle of the world, at z = 0.
        const int barY = int(height / 2 - 1.2f / (3.0f * std::tan(3.14159265f / 6.0f)) * (height / 2));
        EXPECT_EQ(0, CountBright(before, width / 2 - 20, barY - 2, 40, 5));
        EXPECT_EQ(200, CountBright(after, width / 2 - 20, barY - 2, 40, 5));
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
