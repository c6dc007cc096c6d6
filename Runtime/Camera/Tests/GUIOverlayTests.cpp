// GUI elements drawn by a camera's GUI layer, played from a fixture folder on both GL devices: a
// GUI texture placed by its Transform, a second one drawn over it by local z, and a text in the
// built-in font; and the demo's caption.

#include <gtest/gtest.h>

#include "Runtime/Camera/Tests/RenderedLevelSupport.h"

namespace
{
struct Region
{
    int x, y, width, height;
};

// Pixels of the region whose channels are all at least the threshold.
int CountBright(const Screenshot& shot, const Region& r, int threshold)
{
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
        {
            const Pixel p = shot.At(x, y);
            count += p.r >= threshold && p.g >= threshold && p.b >= threshold;
        }
    return count;
}
}  // namespace

TEST(GUIOverlay, TexturesCoverTheirTransformRectanglesInDepthOrderAndTextDrawsInTheBuiltinFont)
{
    const Screenshot es1 = RenderFixture("render-guioverlay", "1");
    const Screenshot es2 = RenderFixture("render-guioverlay", "2");
    ASSERT_FALSE(es1.image.pixels.empty());
    ASSERT_FALSE(es2.image.pixels.empty());
    const int width = es1.image.width, height = es1.image.height;
    // Position (0.5, 0.5) and scale (0.5, 0.5): the middle half of each side.
    const Region texture{width / 4, height / 4, width / 2, height / 2};
    const Pixel clear{0, 0, 255};
    // A colour of 0.5 shows the texel as it is; 0.25 at half brightness.
    const Pixel texel = SurfaceColor(200 / 255.0f, 160 / 255.0f, 120 / 255.0f);
    const Pixel dimmed = SurfaceColor(100 / 255.0f, 80 / 255.0f, 60 / 255.0f);
    for (const Screenshot* shot : {&es1, &es2})
    {
        const struct
        {
            int x, y;
            Pixel expected;
        } probes[] = {
            {texture.x, texture.y + 2, texel},                                      // lower left corner, inside
            {texture.x + texture.width - 1, texture.y + texture.height - 1, texel},  // upper right, inside
            {texture.x - 1, texture.y + 2, clear},                                  // just left of it
            {texture.x + 2, texture.y + texture.height, clear},                     // just above it
            {width / 2, height / 2, dimmed},                                         // the strip drawn over it
            {width / 2, height / 2 + height / 20 + 2, texel},                        // above the strip
        };
        // Within one step of the surface's 5-bit red and blue (the doubled vertex colour rounds).
        for (const auto& probe : probes)
            EXPECT_TRUE(Near(shot->At(probe.x, probe.y), probe.expected, 9))
                << probe.x << ", " << probe.y << ": " << shot->At(probe.x, probe.y) << " expected " << probe.expected;

        // "HHHH" centred at (0.5, 0.15): near-white glyph pixels there and nowhere in the top half.
        const Region text{width / 2 - 40, int(height * 0.15f) - 12, 80, 24};
        EXPECT_GT(CountBright(*shot, text, 200), 40);
        EXPECT_EQ(0, CountBright(*shot, Region{0, height / 2 + height / 4 + 1, width, height / 4 - 1}, 200));
    }
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += !Near(es1.At(x, y), es2.At(x, y), 2);
    EXPECT_LT(differing, width * height / 500);
}

TEST(GUIOverlay, TheDemoShowsItsCaptionInTheUpperLeft)
{
    const Screenshot shot = RenderFixture("demo", "2", 30);
    ASSERT_FALSE(shot.image.pixels.empty());
    const int height = shot.image.height;
    EXPECT_GT(CountBright(shot, Region{0, height - 40, 160, 40}, 220), 30);
}
