// A script's OnGUI played from a fixture level on both GL devices (Runtime/GUI/Tests/Fixtures/
// GUIStyled, script Managed/TestScripts/GUIPixelProbe.cs): a nine-slice background with overflow,
// boxes cut by clip rectangles (also under a rotated GUI matrix), block-glyph text centred by its
// style, a disabled box at half alpha, a cursor at the end of a full field and a three-line
// selection, read back from the frame; and scripted clicks reaching the OnGUI.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/PNGReader.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

const Rgb kClear{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kWhite{255, 255, 255},
    kCyan{0, 255, 255}, kHalfYellowOverBlue{128, 128, 128};

struct Frame
{
    RGBAImageData image;
    PlayerRun run;

    // GUI coordinates: origin at the top left.
    Rgb At(int x, int y) const
    {
        const std::uint8_t* p = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
};

// Plays a fixture folder of build/data for the given frames and reads back the last one.
Frame PlayFolder(const std::string& folder, int frames, const char* api, const std::string& inputFile)
{
    TempFolder scratch("vemta-gui");
    const std::string shot = scratch.Path() + "/frame.png";
    std::vector<std::string> arguments = {"--data", BuildFolder() + "/data/" + folder, "--headless", "--gles", api,
                                          "--fixed-clock", "--frames", std::to_string(frames), "--screenshot",
                                          std::to_string(frames - 1) + ":" + shot};
    if (!inputFile.empty())
    {
        arguments.push_back("--input");
        arguments.push_back(inputFile);
    }
    Frame frame;
    frame.run = RunPlayer(arguments);
    EXPECT_EQ(0, frame.run.exitCode) << frame.run.output << frame.run.errors;
    std::string bytes, error;
    EXPECT_TRUE(ReadFileToString(bytes, shot)) << frame.run.output;
    EXPECT_TRUE(DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), frame.image, error))
        << error;
    return frame;
}

Frame PlayFixture(const char* api, const std::string& inputFile = "")
{
    return PlayFolder("gui-styled", 6, api, inputFile);
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Probe
{
    int x, y;
    Rgb expected;
    const char* what;
};

template <std::size_t N>
void ExpectPixels(const Frame& frame, const Probe (&probes)[N])
{
    for (const Probe& probe : probes)
    {
        const Rgb p = frame.At(probe.x, probe.y);
        EXPECT_TRUE(Near(p, probe.expected, 8)) << probe.what << " at " << probe.x << "," << probe.y << ": (" << p.r
                                                 << "," << p.g << "," << p.b << ")";
    }
}

void ExpectNoFaults(const PlayerRun& run)
{
    for (const char* fault : {"Exception", "rror:", "Error "})
        EXPECT_EQ(std::string::npos, run.output.find(fault)) << run.output;
}

TEST(GUIPixels, StylesClipsTextCursorAndSelectionDrawAlikeOnBothDevices)
{
    const Probe probes[] = {
        {5, 470, kClear, "clear colour"},
        // Box (20, 20, 40, 20) grown by 1 pixel of overflow; 2-pixel border, stretched centre.
        {18, 30, kClear, "left of the overflow"},
        {19, 30, kRed, "left border, overflow column"},
        {20, 30, kRed, "left border"},
        {21, 30, kGreen, "centre begins"},
        {40, 30, kGreen, "stretched centre"},
        {59, 30, kRed, "right border"},
        {60, 30, kRed, "right border, overflow column"},
        {61, 30, kClear, "right of the overflow"},
        {40, 18, kClear, "above the overflow"},
        {40, 19, kRed, "top border"},
        {40, 40, kRed, "bottom border"},
        {40, 41, kClear, "below the overflow"},
        // Box from GUI x 85 to 114 inside a clip rectangle starting at x 100.
        {99, 30, kClear, "clipped half"},
        {100, 30, kYellow, "first column inside the clip"},
        {114, 30, kYellow, "last column of the box"},
        {115, 30, kClear, "right of the box"},
        // Rotated by 90 degrees: the visible half lands on x 180..199, y 100..119.
        {190, 110, kYellow, "rotated, inside the clip"},
        {190, 90, kClear, "rotated, clipped half"},
        {179, 110, kClear, "rotated, beside"},
        // "MM" of 8-pixel glyphs, alignment 4 in (200, 160, 100, 40): x = floor(84 * 0.5 + 200 + 0.5) = 242.
        {241, 180, kClear, "left of the text"},
        {242, 180, kWhite, "first glyph"},
        {257, 180, kWhite, "second glyph"},
        {258, 180, kClear, "right of the text"},
        {250, 171, kClear, "above the text"},
        {250, 172, kWhite, "top row of the text"},
        {250, 187, kWhite, "bottom row of the text"},
        {250, 188, kClear, "below the text"},
        // A cursor after "MMM " filling a 32-pixel field at x 20: one pixel left of the edge.
        {51, 158, kRed, "cursor"},
        {50, 158, kClear, "left of the cursor"},
        {52, 158, kClear, "right of the cursor"},
        // Selection 1..12 over "MMMM " / "MMMM " / "M  M" wrapped in (240, 20, 40, 48): three rectangles.
        {275, 28, kCyan, "first line, after the start"},
        {275, 44, kCyan, "middle line, full width"},
        {281, 44, kClear, "right of the middle line"},
        {250, 60, kCyan, "last line, up to the end"},
        {258, 60, kClear, "last line, after the end"},
    };
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("GLES ") + api);
        const Frame frame = PlayFixture(api);
        ASSERT_FALSE(frame.image.pixels.empty());
        ExpectNoFaults(frame.run);
        ExpectPixels(frame, probes);
        const Rgb disabled = frame.At(30, 110);
        EXPECT_TRUE(Near(disabled, kHalfYellowOverBlue, 10))
            << "disabled box: (" << disabled.r << "," << disabled.g << "," << disabled.b << ")";
    }
}

TEST(GUIPixels, ScriptedTouchesReachOnGUIAsMouseDownsInGUICoordinates)
{
    TempFolder scratch("vemta-gui-input");
    const std::string input = scratch.Path() + "/clicks.txt";
    std::ofstream(input) << "1 touch 1 began 30 30\n2 touch 1 ended 30 30\n3 touch 2 began 200 300\n"
                            "4 touch 2 ended 200 300\n";
    const Frame frame = PlayFixture("2", input);
    EXPECT_NE(std::string::npos, frame.run.output.find("GUIPixelProbe click inside at 30,30")) << frame.run.output;
    EXPECT_NE(std::string::npos, frame.run.output.find("GUIPixelProbe click outside at 200,300"));
}

// Script GUIControlProbe (fixture GUIControls): a text field and a password field typed into through
// the shell's on-screen keyboard, a window dragged by its title area whose button is then clicked,
// and a 2:1 texture fitted into a square.
TEST(GUIPixels, TextFieldsWindowsAndTexturesFollowScriptedInput)
{
    TempFolder scratch("vemta-gui-controls");
    const std::string input = scratch.Path() + "/input.txt";
    std::ofstream(input) << "1 touch 1 began 30 30\n2 touch 1 ended 30 30\n3 text xyz12345678\n5 key done\n"
                            "7 touch 2 began 160 160\n8 touch 2 moved 200 190\n9 touch 2 ended 200 190\n"
                            "11 touch 3 began 220 230\n12 touch 3 ended 220 230\n"
                            "14 touch 4 began 30 70\n15 touch 4 ended 30 70\n16 text qr\n17 key done\n";
    // The texture fills (20, 325, 100, 50); the window, dragged from (150, 150) by (40, 30), fills
    // (190, 180, 120, 100) green.
    const Probe probes[] = {
        {70, 324, kClear, "above the fitted texture"},   {70, 325, kRed, "its top row"},
        {70, 374, kRed, "its bottom row"},               {70, 375, kClear, "below it"},
        {20, 350, kRed, "its left column"},              {119, 350, kRed, "its right column"},
        {120, 350, kClear, "right of it"},               {189, 230, kClear, "left of the window"},
        {190, 230, kGreen, "the window's left column"},  {309, 230, kGreen, "its right column"},
        {310, 230, kClear, "right of the window"},       {250, 179, kClear, "above the window"},
        {250, 180, kGreen, "its top row"},               {250, 279, kGreen, "its bottom row"},
        {160, 160, kClear, "where the window was"},
    };
    const char* const lines[] = {
        "GUIControlProbe field 'abcxyz12' changed False in Repaint",  // follows the keyboard, cut to 8
        "GUIControlProbe field 'abcxyz12' changed True in Repaint",   // reported when done
        "GUIControlProbe window at 190,180",
        "GUIControlProbe window button clicked",
        "GUIControlProbe password now 'pwqr' changed True",
    };
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("GLES ") + api);
        const Frame frame = PlayFolder("gui-controls", 20, api, input);
        ASSERT_FALSE(frame.image.pixels.empty());
        ExpectNoFaults(frame.run);
        for (const char* line : lines)
            EXPECT_NE(std::string::npos, frame.run.output.find(line)) << line << "\n" << frame.run.output;
        EXPECT_EQ(std::string::npos, frame.run.output.find("password now 'pw' ")) << "no change before done";
        ExpectPixels(frame, probes);
    }
}

// Script GUIStoredStyleProbe (fixture GUIStoredStyle): a box and a two-button selection grid drawn
// with styles whose backgrounds come from the level file, which the player reads on its loading
// thread. A tap on the selected button leaves the pointer over it with nothing hot: it draws active.
TEST(GUIPixels, StylesReadFromTheLevelDrawWithTheirStatesOnBothDevices)
{
    TempFolder scratch("vemta-gui-stored-style");
    const std::string input = scratch.Path() + "/input.txt";
    std::ofstream(input) << "1 touch 1 began 130 115\n2 touch 1 ended 130 115\n";
    const Probe probes[] = {
        {39, 55, kClear, "left of the box"},
        {40, 55, kGreen, "the box's left column"},
        {99, 55, kGreen, "its right column"},
        {100, 55, kClear, "right of it"},
        {70, 39, kClear, "above it"},
        {70, 40, kGreen, "its top row"},
        {70, 69, kGreen, "its bottom row"},
        {70, 70, kClear, "below it"},
        {70, 115, kGreen, "the grid's unselected button"},
        {130, 115, kRed, "the selected button under the pointer, active"},
        {130, 131, kClear, "below the grid"},
    };
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("GLES ") + api);
        const Frame frame = PlayFolder("gui-stored-style", 6, api, input);
        ASSERT_FALSE(frame.image.pixels.empty());
        ExpectNoFaults(frame.run);
        ExpectPixels(frame, probes);
    }
}
} // namespace
