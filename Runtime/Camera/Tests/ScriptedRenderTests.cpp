// A script changes what the cameras draw (Managed/TestScripts/RenderApiProbe.cs in the scripted-cube
// fixture): it moves the camera, tints the cube through its own material and builds a green quad
// from script arrays. The frame before shows none of it; the frame after shows each, on both devices.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/RenderedFrames.h"

namespace
{
const char kUVMessage[] = "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";

struct ProbeLine
{
    int frame = -1;
    float faceX = 0, faceY = 0, quadX = 0, quadY = 0;
};

ProbeLine ParseProbe(const std::string& output)
{
    ProbeLine probe;
    const size_t at = output.find("RenderProbe ");
    if (at != std::string::npos)
    {
        std::istringstream words(output.substr(at + 12));
        words >> probe.frame >> probe.faceX >> probe.faceY >> probe.quadX >> probe.quadY;
    }
    return probe;
}
}  // namespace

TEST(ScriptedRender, CameraMoveMaterialColourAndScriptMeshShowInTheNextFrameOnBothDevices)
{
    const Vector3f movedCamera(0.6f, 0.4f, -3.0f);
    const float angle = 30.0f * 3.14159265f / 180.0f;
    const Vector3f faceCentre(-0.5f * std::sin(angle), 0.0f, -0.5f * std::cos(angle));
    const Vector3f quadCentre(1.2f, 1.5f, 0.0f);
    // The lit face as in the lit-cube fixture, with the material's colour now red.
    const float lighting = 2.0f * (0.2f * 0.5f + 0.5f * std::cos(angle));
    const Pixel white = Lit(Pixel{200, 160, 120}, lighting);
    const Pixel red = Lit(Pixel{200, 0, 0}, lighting);
    const Pixel green = SurfaceColor(0, 1, 0);
    const Pixel clear{0, 0, 255};

    std::vector<std::vector<Screenshot>> devices;
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        PlayerRun run;
        devices.push_back(RenderFixtureFrames("render-scriptedcube", api, {0, 1}, &run));
        const std::vector<Screenshot>& shots = devices.back();
        // The short UV array is refused once, with the engine's message; nothing else fails.
        EXPECT_EQ(1u, Occurrences(run.output, kUVMessage)) << run.output;
        for (const char* fault : {"Exception", "rror:", "Error "})
            EXPECT_EQ(std::string::npos, run.output.find(fault)) << fault << "\n" << run.output;
        ASSERT_EQ(2u, shots.size());
        const Screenshot& before = shots[0];
        const Screenshot& after = shots[1];
        ASSERT_FALSE(before.image.pixels.empty());
        ASSERT_FALSE(after.image.pixels.empty());
        const int width = after.image.width, height = after.image.height;

        // The camera's own projection of the moved view, as the script logged it.
        const ProbeLine probe = ParseProbe(run.output);
        ASSERT_EQ(2, probe.frame) << run.output;
        float fx = 0, fy = 0, qx = 0, qy = 0;
        ProjectForFixtureCamera(faceCentre, width, height, fx, fy, movedCamera);
        ProjectForFixtureCamera(quadCentre, width, height, qx, qy, movedCamera);
        EXPECT_NEAR(fx, probe.faceX, 0.01f);
        EXPECT_NEAR(fy, probe.faceY, 0.01f);
        EXPECT_NEAR(qx, probe.quadX, 0.01f);
        EXPECT_NEAR(qy, probe.quadY, 0.01f);

        float ox = 0, oy = 0;
        ProjectForFixtureCamera(faceCentre, width, height, ox, oy);
        EXPECT_TRUE(Near(before.At(int(ox), int(oy)), white, 2)) << before.At(int(ox), int(oy));
        EXPECT_TRUE(Near(before.At(int(qx), int(qy)), clear, 0)) << before.At(int(qx), int(qy));
        EXPECT_TRUE(Near(after.At(int(fx), int(fy)), red, 2)) << after.At(int(fx), int(fy)) << " expected " << red;
        EXPECT_TRUE(Near(after.At(int(qx), int(qy)), green, 2)) << after.At(int(qx), int(qy));
    }
    ASSERT_EQ(2u, devices.size());
    const Screenshot& es1 = devices[0][1];
    const Screenshot& es2 = devices[1][1];
    ASSERT_EQ(es1.image.width, es2.image.width);
    int differing = 0;
    for (int y = 0; y < es1.image.height; ++y)
        for (int x = 0; x < es1.image.width; ++x)
            if (!Near(es1.At(x, y), es2.At(x, y), 2))
                ++differing;
    EXPECT_LT(differing, es1.image.width * es1.image.height / 200);
}
