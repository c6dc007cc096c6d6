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

// Ambient (0.2, 0.2, 0.2), a directional light of intensity 0.5 shining along the camera's view,
// and a cube turned 30 degrees about y with a uniformly coloured texture on the vertex-lit shader.
// The cube is scaled by 0.6: its normals must be rescaled, or fixed-function lighting darkens it.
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
    const float half = 0.5f * 0.6f;
    float fx = 0, fy = 0;
    ProjectForFixtureCamera(Vector3f(-half * std::sin(angle), 0.0f, -half * std::cos(angle)), width, height, fx, fy);
    // Fixed-function lighting: ambient x 0.5 (the pass doubles it back), plus the light's
    // diffuse term, times the texel, doubled by the texture stage.
    const Pixel texel{200, 160, 120};
    const Pixel lit = Lit(texel, 2.0f * (0.2f * 0.5f + 0.5f * std::cos(angle)));
    // The +x side, turned towards the camera, meets the light at 60 degrees: darker.
    float sx = 0, sy = 0;
    ProjectForFixtureCamera(Vector3f(half * std::cos(angle), 0.0f, -half * std::sin(angle)), width, height, sx, sy);
    const Pixel side = Lit(texel, 2.0f * (0.2f * 0.5f + 0.5f * std::sin(angle)));
    for (const Screenshot* shot : {&es1, &es2})
    {
        SCOPED_TRACE(shot == &es1 ? "OpenGL ES 1.1" : "OpenGL ES 2.0");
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

namespace
{
// Both devices' last frames of a fixture, with the same size.
struct DevicePair
{
    Screenshot es1, es2;
    int width = 0, height = 0;

    explicit DevicePair(const std::string& folder) : es1(RenderFixture(folder, "1")), es2(RenderFixture(folder, "2"))
    {
        EXPECT_EQ(es1.image.width, es2.image.width);
        EXPECT_EQ(es1.image.height, es2.image.height);
        width = es1.image.width;
        height = es1.image.height;
    }
    bool Valid() const { return !es1.image.pixels.empty() && !es2.image.pixels.empty(); }

    void ExpectAt(const Vector3f& world, const Pixel& expected, const char* what) const
    {
        float x = 0, y = 0;
        ProjectForFixtureCamera(world, width, height, x, y);
        for (const Screenshot* shot : {&es1, &es2})
        {
            const Pixel got = shot->At(int(x), int(y));
            EXPECT_TRUE(Near(got, expected, 2)) << what << ": " << got << " expected " << expected;
        }
    }
};
}  // namespace

// Three still particles on an unlit vertex-colour material: a white one of size 0.6 at
// (0.8, 0.5, 0); a green one of size 10 at (-0.8, -0.3, 0) whose renderer holds particles to a
// quarter of the view width; a red stretched one at (0.5, -1, 0) which, at rest, has no length.
TEST(RenderedLevel, ParticleBillboardsShowAtTheirProjectedPixelsHeldToTheirMaximumSize)
{
    const DevicePair shots("render-particles");
    ASSERT_TRUE(shots.Valid());
    const Pixel white{255, 255, 255}, clear{0, 0, 255}, green{0, 255, 0};
    shots.ExpectAt(Vector3f(0.8f, 0.5f, 0.0f), white, "centre");
    shots.ExpectAt(Vector3f(0.8f - 0.25f, 0.5f + 0.25f, 0.0f), white, "inside the top left corner");
    shots.ExpectAt(Vector3f(0.8f + 0.35f, 0.5f, 0.0f), clear, "right of the quad");
    shots.ExpectAt(Vector3f(0.8f, 0.5f - 0.35f, 0.0f), clear, "below the quad");
    shots.ExpectAt(Vector3f(0.0f, 0.0f, 0.0f), clear, "screen centre");
    shots.ExpectAt(Vector3f(0.5f, -1.0f, 0.0f), clear, "stretched particle at rest");

    // The giant's edges lie an eighth of the screen width either side of its centre.
    float cx = 0, cy = 0;
    ProjectForFixtureCamera(Vector3f(-0.8f, -0.3f, 0.0f), shots.width, shots.height, cx, cy);
    const float half = shots.width / 8.0f;
    for (const Screenshot* shot : {&shots.es1, &shots.es2})
    {
        SCOPED_TRACE(shot == &shots.es1 ? "OpenGL ES 1.1" : "OpenGL ES 2.0");
        for (const float side : {-1.0f, 1.0f})
        {
            const Pixel inside = shot->At(int(cx + side * (half - 2.0f)), int(cy));
            const Pixel outside = shot->At(int(cx + side * (half + 2.0f)), int(cy));
            EXPECT_TRUE(Near(inside, green, 2)) << side << ": " << inside;
            EXPECT_TRUE(Near(outside, clear, 2)) << side << ": " << outside;
            const Pixel above = shot->At(int(cx), int(cy + side * (half - 2.0f)));
            EXPECT_TRUE(Near(above, green, 2)) << side << ": " << above;
        }
    }
}

// A red strip along x whose right half is bound to a bone turned 90 degrees about z: after
// skinning that half stands up along y.
TEST(RenderedLevel, TheBentSkinnedStripDrawsWhereItsBonesPutItOnBothDevices)
{
    const DevicePair shots("render-skinnedstrip");
    ASSERT_TRUE(shots.Valid());
    const Pixel red{255, 0, 0}, clear{0, 0, 255};
    shots.ExpectAt(Vector3f(-0.75f, 0.0f, 0.0f), red, "unbent left half");
    shots.ExpectAt(Vector3f(0.0f, 0.75f, 0.0f), red, "bent right half");
    shots.ExpectAt(Vector3f(0.75f, 0.0f, 0.0f), clear, "where the right half lay before bending");
}

// The lit cube again with its mesh stored packed (positions in 20 bits, normals and texture
// coordinates quantised): it draws as the unpacked one but for single pixels along edges.
TEST(RenderedLevel, APackedMeshDrawsLikeTheUnpackedOneOnBothDevices)
{
    for (const char* api : {"1", "2"})
    {
        const Screenshot plain = RenderFixture("render-litcube", api);
        const Screenshot packed = RenderFixture("render-litcubepacked", api);
        ASSERT_FALSE(plain.image.pixels.empty());
        ASSERT_EQ(plain.image.width, packed.image.width);
        ASSERT_EQ(plain.image.height, packed.image.height);
        int differing = 0;
        for (int y = 0; y < plain.image.height; ++y)
            for (int x = 0; x < plain.image.width; ++x)
                if (!Near(plain.At(x, y), packed.At(x, y), 2))
                    ++differing;
        EXPECT_LT(differing, plain.image.width * plain.image.height / 500) << "device " << api;
    }
}

namespace
{
// Where the demo's camera, at (0, 2.2, -3.5) looking down +z pitched 20 degrees down with a
// 60 degree vertical field of view, puts a world point; x, y from the bottom left.
void ProjectForDemoCamera(const Vector3f& world, int width, int height, float& x, float& y)
{
    const float pitch = 20.0f * 3.14159265f / 180.0f;
    const Vector3f d = world - Vector3f(0.0f, 2.2f, -3.5f);
    const float cy = d.y * std::cos(pitch) + d.z * std::sin(pitch);
    const float cz = -d.y * std::sin(pitch) + d.z * std::cos(pitch);
    const float focal = 0.5f * float(height) / std::tan(30.0f * 3.14159265f / 180.0f);
    x = 0.5f * float(width) + d.x / cz * focal;
    y = 0.5f * float(height) + cy / cz * focal;
}

// The height of the demo's spinner at a time of its clip: keys 0.5, 1.5, 0.5 at 0, 1, 2 s with
// flat slopes.
float SpinnerHeight(float time)
{
    const float t = time <= 1.0f ? time : 2.0f - time;
    return 0.5f + t * t * (3.0f - 2.0f * t);
}

bool Warm(const Pixel& p)
{
    return p.r > 180 && p.b < 90;
}
}  // namespace

// The demo's spinner, a red cube that its clip lifts by one unit in its first second: at frames 10
// and 60 its lit pixels are where the clip's positions project, and where it was or will be shows
// the ground or the sky.
TEST(RenderedLevel, TheDemoSpinnerDrawsWhereItsClipPutsItAtTwoFramesOnBothDevices)
{
    const std::vector<int> frames = {10, 60};
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("device ") + api);
        const std::vector<Screenshot> shots = RenderFixtureFrames("demo", api, frames);
        ASSERT_EQ(2u, shots.size());
        ASSERT_FALSE(shots[0].image.pixels.empty());
        ASSERT_FALSE(shots[1].image.pixels.empty());
        const int width = shots[0].image.width, height = shots[0].image.height;
        float x[2], y[2];
        for (int i = 0; i < 2; ++i)
            ProjectForDemoCamera(Vector3f(-1.5f, SpinnerHeight(frames[size_t(i)] / 60.0f), 2.0f), width, height, x[i],
                                 y[i]);
        ASSERT_GT(y[1] - y[0], 60.0f);  // the lift is far larger than the cube's jitter of a frame
        for (int i = 0; i < 2; ++i)
        {
            const Pixel here = shots[size_t(i)].At(int(x[i]), int(y[i]));
            const Pixel there = shots[size_t(i)].At(int(x[1 - i]), int(y[1 - i]));
            EXPECT_TRUE(Warm(here)) << "frame " << frames[size_t(i)] << ": " << here;
            EXPECT_FALSE(Warm(there)) << "frame " << frames[size_t(i)] << ": " << there;
        }
    }
}
