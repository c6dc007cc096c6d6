// The peer demo scene (data/peer-panels) played headless on each GL device, on a tablet-sized
// portrait screen, with a tap on the panel's fourth button: the frame read back shows the eight left and three right buttons in the
// built-in skin where the panel places them (160 x 30, 35 apart from y 5, at x 10 and at the
// screen's width less 165), nothing between or below them, the tap reaches its button, and the two
// devices draw alike.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/Support/SourceTree.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const int kShotFrame = 36;
const int kTolerance = 10;
const int kLeftButtons = 8;
const int kRightButtons = 3;
// The skin's button background, away from its rim and its centred caption, and the same under the
// pointer that tapped it.
const int kButtonRGB[3] = {90, 90, 100};
const int kHoverRGB[3] = {115, 113, 132};
const int kTappedRow = 3;

struct Frame
{
    DecodedPNG png;
    std::string output;
};

Frame PlayScene(const std::string& api, const std::string& folder)
{
    Frame frame;
    const std::string path = folder + "/peer-panels-gles" + api + ".png";
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/peer-panels", "--headless", "--fixed-clock",
                                     "--gles", api, "--screen", "768x1024", "--frames", std::to_string(kShotFrame + 1), "--input",
                                     SourceTreePath("Data/Tests/PeerPanels/tap.txt"), "--screenshot",
                                     std::to_string(kShotFrame) + ":" + path});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    frame.output = run.output;
    frame.png = DecodePNGFile(path);
    return frame;
}

bool IsButton(const DecodedPNG& png, int x, int y, const int (&rgb)[3] = kButtonRGB)
{
    const uint8_t* pixel = png.Pixel(x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - rgb[c]) > kTolerance)
            return false;
    return true;
}

bool IsBackground(const DecodedPNG& png, int x, int y)
{
    const uint8_t* pixel = png.Pixel(x, y);
    return pixel[0] <= kTolerance && pixel[1] <= kTolerance && pixel[2] <= kTolerance;
}

void ExpectButtons(const DecodedPNG& png)
{
    const int rightX = png.width - 165;
    for (int i = 0; i <= kLeftButtons; ++i)
    {
        SCOPED_TRACE("left row " + std::to_string(i));
        const int top = 5 + 35 * i;
        if (i < kLeftButtons)
        {
            const int(&rgb)[3] = i == kTappedRow ? kHoverRGB : kButtonRGB;
            EXPECT_TRUE(IsButton(png, 10 + 4, top + 15, rgb));
            EXPECT_TRUE(IsButton(png, 10 + 155, top + 15, rgb));
        }
        else
        {
            EXPECT_TRUE(IsBackground(png, 10 + 4, top + 15)) << "no ninth button";
        }
        EXPECT_TRUE(IsBackground(png, 10 + 80, top - 3)) << "the gap above";
        EXPECT_TRUE(IsBackground(png, 10 + 163, top + 15)) << "right of the column";
    }
    for (int i = 0; i <= kRightButtons; ++i)
    {
        SCOPED_TRACE("right row " + std::to_string(i));
        const int top = 5 + 35 * i;
        if (i < kRightButtons)
            EXPECT_TRUE(IsButton(png, rightX + 4, top + 15));
        else
            EXPECT_TRUE(IsBackground(png, rightX + 4, top + 15)) << "no fourth button";
        EXPECT_TRUE(IsBackground(png, rightX - 3, top + 15)) << "left of the column";
    }
    EXPECT_TRUE(IsBackground(png, png.width / 2, png.height - 20));
}

void DrawsOnDevice(const std::string& api)
{
    TempFolder folder;
    const Frame frame = PlayScene(api, folder.Path());
    ASSERT_TRUE(frame.png.ok);
    ExpectButtons(frame.png);
    // The tap on the fourth left button logs the connected peers' count: none.
    EXPECT_NE(frame.output.find("Peers: connected count 0"), std::string::npos) << frame.output;

    const Frame other = PlayScene(api == "1" ? "2" : "1", folder.Path());
    ASSERT_TRUE(other.png.ok);
    ASSERT_EQ(frame.png.width, other.png.width);
    ASSERT_EQ(frame.png.height, other.png.height);
    // The captions' smoothed edges round a few steps apart on the two devices, never more.
    EXPECT_EQ(PixelsApart(frame.png, other.png, kTolerance), 0) << "pixels differing by more than " << kTolerance;
}

TEST(PeerPanelsScenario, DrawsOnDevice1)
{
    DrawsOnDevice("1");
}

TEST(PeerPanelsScenario, DrawsOnDevice2)
{
    DrawsOnDevice("2");
}
}  // namespace
