// Levels drawn by the player: a fixture folder written by our serialized-file writer runs through
// the player loop on both GL devices, and the screenshots are read back pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/RenderedFrames.h"

namespace
{
// Runs the fixture for a few frames on one device and reads the last frame back; the run logs no
// error or exception.
Screenshot RenderFixture(const std::string& folder, const char* api, int frames = 3)
{
    PlayerRun run;
    std::vector<Screenshot> shots = RenderFixtureFrames(folder, api, {frames}, &run);
    for (const char* fault : {"Exception", "rror:", "Error "})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << "\n" << run.output;
    return shots.front();
}
}  // namespace

// Ambient (0.2, 0.2, 0.2), a directional light of intensity 0.5 shining along the camera's view,
// and a cube turned 30 degrees about y with a uniformly coloured texture on the vertex-lit shader.
TEST(RenderedLevel, TheLitCubeShowsTexelTimesAmbientPlusDiffuseOnBothDevicesAndTheyAgree)
{
    const Screenshot es1 = RenderFixture("render-litcube", "1");
    const Screenshot es2 = RenderFixture("render-litcube", "2");
    ASSERT_FALSE(es1.image.pixels.empty());
    ASSERT_FALSE(es2.image.pixels.empty());
    ASSERT_EQ(es1.image.width, es2.image.width);
    ASSERT_EQ(es1.image.height, es2.image.height);
    const int width = es1.image.width, height = es1.image.height;

    const Pixel clear{0, 0, 255};
    for (const Screenshot* shot : {&es1, &es2})
    {
        EXPECT_TRUE(Near(shot->At(0, 0), clear, 0)) << shot->At(0, 0);
        EXPECT_TRUE(Near(shot->At(width - 1, height - 1), clear, 0)) << shot->At(width - 1, height - 1);
    }

    // The face that faced the camera before the turn: normal (-sin 30, 0, -cos 30).
    const float angle = 30.0f * 3.14159265f / 180.0f;
    float fx = 0, fy = 0;
    ProjectForFixtureCamera(Vector3f(-0.5f * std::sin(angle), 0.0f, -0.5f * std::cos(angle)), width, height, fx, fy);
    // Fixed-function lighting: ambient x 0.5 (the pass doubles it back), plus the light's
    // diffuse term, times the texel, doubled by the texture stage.
    const Pixel texel{200, 160, 120};
    const Pixel lit = Lit(texel, 2.0f * (0.2f * 0.5f + 0.5f * std::cos(angle)));
    // The +x side, turned towards the camera, meets the light at 60 degrees: darker.
    float sx = 0, sy = 0;
    ProjectForFixtureCamera(Vector3f(0.5f * std::cos(angle), 0.0f, -0.5f * std::sin(angle)), width, height, sx, sy);
    const Pixel side = Lit(texel, 2.0f * (0.2f * 0.5f + 0.5f * std::sin(angle)));
    for (const Screenshot* shot : {&es1, &es2})
    {
        const Pixel face = shot->At(int(fx), int(fy));
        EXPECT_TRUE(Near(face, lit, 2)) << face << " expected " << lit;
        const Pixel far = shot->At(int(sx), int(sy));
        EXPECT_TRUE(Near(far, side, 2)) << far << " expected " << side;
    }

    // The two devices agree everywhere but along edges.
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!Near(es1.At(x, y), es2.At(x, y), 2))
                ++differing;
    EXPECT_LT(differing, width * height / 200);
}
