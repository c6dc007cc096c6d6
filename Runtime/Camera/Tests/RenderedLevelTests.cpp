// Levels drawn by the player: a fixture folder written by our serialized-file writer runs through
// the player loop on both GL devices, and the screenshots are read back pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/RenderedLevelSupport.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// The screen point of a world point for the fixture's camera: at (0, 0, -3) looking down +z with
// a 60 degree vertical field of view over the whole screen.
void ProjectForFixtureCamera(const Vector3f& world, int width, int height, float& x, float& y)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, float(width) / float(height), 0.3f, 100.0f);
    const Vector3f camera(world.x, world.y, -(world.z + 3.0f));
    const float w = -camera.z;
    const Vector3f clip = projection.MultiplyPoint3(camera);
    x = (clip.x / w + 1.0f) * 0.5f * float(width);
    y = (clip.y / w + 1.0f) * 0.5f * float(height);
}

Pixel Lit(const Pixel& texel, float lighting)
{
    return SurfaceColor(texel.r / 255.0f * lighting, texel.g / 255.0f * lighting, texel.b / 255.0f * lighting);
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
