// The demo's laid-out window (Managed/Demo/DemoPanel.cs) in the built-in skin, played on both GL
// devices with the demo's scripted touches (Data/Demo/gui-touches.txt) and a slider drag: the
// button's pressed background while held, the click in the log, and the slider's thumb at the x its
// value gives, read back from the frames.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/PNGReader.h"
#include "Tests/Support/SourceTree.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

bool Near(const Rgb& a, const Rgb& b)
{
    const int kTolerance = 10;
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

struct Shot
{
    RGBAImageData image;

    // GUI coordinates: origin at the top left.
    Rgb At(int x, int y) const
    {
        const std::uint8_t* p = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    // The first column of the slider's thumb (its rim is far brighter than the dark track).
    int ThumbLeft(int row, int from, int to) const
    {
        for (int x = from; x < to; ++x)
        {
            if (At(x, row).r > 80)
                return x;
        }
        return -1;
    }
};

// The window: (10, 320, 180, 150), below the demo's spinner, with the window style's 8-pixel padding and 20-pixel title,
// a 31-pixel button, then the 12-pixel slider track and thumb over 164 pixels.
const int kInnerLeft = 18, kInnerWidth = 164, kThumbWidth = 12;
const int kButtonProbeX = 22, kButtonProbeY = 355, kSliderRow = 380;
const Rgb kButtonNormal{90, 90, 100}, kButtonPressed{50, 100, 200};

int ThumbLeftFor(float value)
{
    return kInnerLeft + int(value * float(kInnerWidth - kThumbWidth) + 0.5f);
}

TEST(GUILayoutDemoWindow, ScriptedTouchesPressTheButtonAndDragTheSliderAlikeOnBothDevices)
{
    std::string touches;
    ASSERT_TRUE(ReadFileToString(touches, SourceTreePath("Data/Demo/gui-touches.txt")));
    // After the demo's own touches: a press on the track centres the thumb under it, a drag moves it.
    touches += "14 touch 2 began 140 380\n16 touch 2 moved 100 380\n18 touch 2 ended 100 380\n";

    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("GLES ") + api);
        TempFolder scratch("vemta-gui-demo");
        const std::string input = scratch.Path() + "/touches.txt";
        std::ofstream(input) << touches;
        const int kFrames[] = {4, 9, 13, 20};
        std::vector<std::string> arguments = {"--data", DemoDataFolder(), "--headless", "--gles", api,
                                              "--fixed-clock", "--frames", "21", "--input", input};
        for (int frame : kFrames)
        {
            arguments.push_back("--screenshot");
            arguments.push_back(std::to_string(frame) + ":" + scratch.Path() + "/" + std::to_string(frame) + ".png");
        }
        const PlayerRun run = RunPlayer(arguments);
        ASSERT_EQ(0, run.exitCode) << run.output << run.errors;
        for (const char* fault : {"Exception", "rror:", "Error "})
            EXPECT_EQ(std::string::npos, run.output.find(fault)) << run.output;
        EXPECT_EQ(1u, [&] {
            size_t count = 0;
            for (size_t at = run.output.find("Demo button clicked."); at != std::string::npos;
                 at = run.output.find("Demo button clicked.", at + 1))
                ++count;
            return count;
        }()) << run.output;

        Shot shots[4];
        for (int i = 0; i < 4; ++i)
        {
            std::string bytes, error;
            ASSERT_TRUE(ReadFileToString(bytes, scratch.Path() + "/" + std::to_string(kFrames[i]) + ".png"));
            ASSERT_TRUE(DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shots[i].image, error))
                << error;
        }
        const Rgb before = shots[0].At(kButtonProbeX, kButtonProbeY), held = shots[1].At(kButtonProbeX, kButtonProbeY);
        EXPECT_TRUE(Near(before, kButtonNormal)) << "before the press: " << before.r << "," << before.g << "," << before.b;
        EXPECT_TRUE(Near(held, kButtonPressed)) << "held: " << held.r << "," << held.g << "," << held.b;

        EXPECT_EQ(ThumbLeftFor(0.25f), shots[2].ThumbLeft(kSliderRow, kInnerLeft, kInnerLeft + kInnerWidth))
            << "the thumb at the starting value";
        // The drag ends with the thumb centred under x = 100.
        EXPECT_EQ(100 - kThumbWidth / 2, shots[3].ThumbLeft(kSliderRow, kInnerLeft, kInnerLeft + kInnerWidth))
            << "the thumb under the pointer";
    }
}
} // namespace
