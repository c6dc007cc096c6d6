// The sprite scenario scene (data/game-sprites) played headless on each GL device: the frame read
// back shows every sprite's atlas colour times its vertex colour at its centre, the layer-3 sprite
// over the layer-1 sprite it overlaps, the text's glyphs and the spinning ring; the two devices
// draw alike.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"

namespace
{
const int kShotFrame = 3;
const int kTolerance = 2;

struct Probe
{
    const char* what;
    float x, y;  // world units: one pixel each, the origin at the frame's centre, y upwards
    int r, g, b;
};

// Atlas colours times the vertex colours the scene gives: red × (1, 1, 1), white × (1, 0, 1),
// blue × (0, 1, 1), white × (1, 1, 0) for the text and white × (1, 0, 0) for the ring's first
// sprite. Full and empty channels only: the player draws into a 16-bit surface, which keeps them
// exactly. The ring (centre (120, 60), radius 40) has turned its first sprite, 8 pixels wide, by a
// few degrees off the top at the shot frame and grown its radius by under 4 percent: the probe
// 41 above the centre stays inside it whichever way it turns.
const Probe kProbes[] = {
    {"layer-3 sprite", 0.f, 0.f, 255, 0, 0},
    {"layer 3 over the layer-1 sprite it overlaps", 24.f, 0.f, 255, 0, 0},
    {"first layer-1 sprite", 48.f, 0.f, 255, 0, 255},
    {"second layer-1 sprite", -120.f, 0.f, 0, 0, 255},
    {"first glyph of the text", -24.f, -112.f, 255, 255, 0},
    {"second glyph of the text", 12.f, -112.f, 255, 255, 0},
    {"the ring's first sprite", 120.f, 101.f, 255, 0, 0},
    {"the ring's empty centre", 120.f, 60.f, 0, 0, 0},
    {"background", 0.f, 100.f, 0, 0, 0},
};

DecodedPNG ScenarioFrame(const std::string& api, const std::string& folder)
{
    const std::string path = folder + "/sprites-gles" + api + ".png";
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/game-sprites", "--headless", "--fixed-clock", "--gles",
                                     api, "--frames", std::to_string(kShotFrame + 1), "--screenshot",
                                     std::to_string(kShotFrame) + ":" + path});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    return DecodePNGFile(path);
}

void ExpectProbes(const DecodedPNG& frame)
{
    for (const Probe& probe : kProbes)
    {
        SCOPED_TRACE(probe.what);
        const int column = frame.width / 2 + int(probe.x);
        const int row = frame.height / 2 - int(probe.y);
        ASSERT_TRUE(column >= 0 && column < frame.width && row >= 0 && row < frame.height);
        const uint8_t* pixel = frame.Pixel(column, row);
        EXPECT_NEAR(pixel[0], probe.r, kTolerance);
        EXPECT_NEAR(pixel[1], probe.g, kTolerance);
        EXPECT_NEAR(pixel[2], probe.b, kTolerance);
    }
}

TEST(SpritesScenario, DrawsOnDevice1)
{
    TempFolder folder;
    const DecodedPNG frame = ScenarioFrame("1", folder.Path());
    ASSERT_TRUE(frame.ok);
    ExpectProbes(frame);
}

TEST(SpritesScenario, DrawsOnDevice2)
{
    TempFolder folder;
    const DecodedPNG frame = ScenarioFrame("2", folder.Path());
    ASSERT_TRUE(frame.ok);
    ExpectProbes(frame);
    const DecodedPNG other = ScenarioFrame("1", folder.Path());
    ASSERT_TRUE(other.ok);
    ASSERT_EQ(frame.width, other.width);
    ASSERT_EQ(frame.height, other.height);
    EXPECT_EQ(PixelsApart(frame, other, kTolerance), 0) << "pixels differing by more than " << kTolerance << " between the devices";
}
}  // namespace
