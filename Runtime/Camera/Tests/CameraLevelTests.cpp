// Camera levels played by the player: the messages a camera and its renderers hear, in order
// (Managed/TestScripts/CameraMessageProbes.cs); a camera with an image filter over part of the
// screen, upright and in landscape; and the demo's GUI in landscape. Pixels on both devices.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/RenderedLevelSupport.h"

namespace
{
// The "CameraMessage <frame> <object> <message>" lines of a run, as "<frame> <object> <message>",
// for the objects named.
std::vector<std::string> MessagesOf(const std::string& output, const std::vector<std::string>& objects)
{
    std::vector<std::string> messages;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t at = line.find("CameraMessage ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 14));
        std::string frame, object, message;
        words >> frame >> object;
        std::getline(words >> std::ws, message);
        for (const std::string& name : objects)
            if (object == name)
                messages.push_back(frame + " " + object + " " + message);
    }
    return messages;
}

PlayerRun PlayCameraMessages()
{
    PlayerRun run;
    RenderFixtureFrames("cameramessages", "2", {6}, &run);
    for (const char* fault : {"Exception", "rror:", "Error "})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << "\n" << run.output;
    return run;
}
}  // namespace

// The camera hears "OnPreCull" before culling; a renderer entering the view hears "OnBecameVisible"
// and then, like every visible renderer that wants it, "OnWillRenderObject"; then the camera hears
// "OnPreRender" and "OnPostRender" around its drawing. The cube leaves the view in frame 3 and hears
// "OnBecameInvisible" at the start of the frame after the first one no camera saw it in.
TEST(CameraMessageLevel, CameraAndRendererMessagesArriveInRenderOrder)
{
    const PlayerRun run = PlayCameraMessages();
    const std::vector<std::string> expected = {
        "1 Camera OnPreCull",  "1 Cube OnBecameVisible", "1 Cube OnWillRenderObject", "1 Camera OnPreRender",
        "1 Camera OnPostRender", "2 Camera OnPreCull",   "2 Cube OnWillRenderObject", "2 Camera OnPreRender",
        "2 Camera OnPostRender", "3 Camera OnPreCull",   "3 Camera OnPreRender",      "3 Camera OnPostRender",
        "4 Cube OnBecameInvisible", "4 Camera OnPreCull", "4 Camera OnPreRender",     "4 Camera OnPostRender",
        "5 Camera OnPreCull",  "5 Camera OnPreRender",   "5 Camera OnPostRender",     "6 Camera OnPreCull",
        "6 Camera OnPreRender", "6 Camera OnPostRender",
    };
    EXPECT_EQ(MessagesOf(run.output, {"Camera", "Cube"}), expected) << run.output;
}

// Two cubes enter the view together and the first to become visible turns the other's renderer
// off. The other is never marked visible: a renderer out of the scene is never left visible (it
// could then never hear "OnBecameInvisible"), and only the first hears "OnBecameVisible".
TEST(CameraMessageLevel, ARendererTurnedOffWhileTheCameraCullsIsNotLeftVisible)
{
    const PlayerRun run = PlayCameraMessages();
    const std::vector<std::string> duel = MessagesOf(run.output, {"DuelA", "DuelB"});
    std::map<std::string, int> becameVisible;
    std::map<std::string, std::string> lastState;
    for (const std::string& line : duel)
    {
        std::istringstream words(line);
        std::string frame, object, message;
        words >> frame >> object;
        std::getline(words >> std::ws, message);
        if (message == "OnBecameVisible")
            ++becameVisible[object];
        else if (message.compare(0, 8, "enabled=") == 0)
        {
            EXPECT_NE(message, "enabled=False isVisible=True") << line;
            lastState[object] = message;
        }
    }
    EXPECT_EQ(becameVisible.size(), 1u) << run.output;
    const std::string winner = becameVisible.empty() ? "" : becameVisible.begin()->first;
    for (const auto& state : lastState)
        EXPECT_EQ(state.second, state.first == winner ? "enabled=True isVisible=True" : "enabled=False isVisible=False")
            << state.first;
    EXPECT_EQ(lastState.size(), 2u) << run.output;
}

namespace
{
// The filtered-viewport levels: a green camera over the whole screen, and over part of it a camera
// clearing to blue around the lit cube, whose image filter inverts what it drew.
const Pixel kGreen = SurfaceColor(0, 1, 0);
const Pixel kYellow = SurfaceColor(1, 1, 0);

// The lit cube's face at the centre of the filtered camera, inverted.
Pixel InvertedCubeFace()
{
    const float lighting = 2.0f * (0.2f * 0.5f + 0.5f * std::cos(30.0f * 3.14159265f / 180.0f));
    return SurfaceColor(1.0f - 200.0f / 255.0f * lighting, 1.0f - 160.0f / 255.0f * lighting,
                        1.0f - 120.0f / 255.0f * lighting);
}

struct ExpectedPixel
{
    int x, y;
    Pixel colour;
};

void ExpectPixels(const Screenshot& shot, const std::vector<ExpectedPixel>& pixels)
{
    for (const ExpectedPixel& p : pixels)
        EXPECT_TRUE(Near(shot.At(p.x, p.y), p.colour, 12))
            << "at (" << p.x << ", " << p.y << "): " << shot.At(p.x, p.y) << ", expected " << p.colour;
}
}  // namespace

// Upright, the filtered camera covers the top right quarter of the 320x480 screen: its image is
// drawn there, inverted, and nowhere else.
TEST(FilteredViewportLevel, AFilteredCameraOverPartOfTheScreenKeepsItsImageInItsRectangle)
{
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        const Screenshot shot = RenderFixture("filteredviewport", api);
        ASSERT_EQ(shot.image.width, 320);
        ASSERT_EQ(shot.image.height, 480);
        ExpectPixels(shot, {{165, 245, kYellow}, {315, 475, kYellow}, {240, 360, InvertedCubeFace()},
                            {20, 20, kGreen}, {300, 20, kGreen}, {20, 460, kGreen}, {155, 300, kGreen}});
    }
}

// In landscape left the window is 480x320 and the filtered camera covers its bottom left quarter.
// The device keeps its 320x480 portrait frame and turns the picture, so that quarter is the
// frame's top left one: the whole inverted image is drawn there, and the rest stays green.
TEST(FilteredViewportLevel, InLandscapeAFilteredCameraLandsTurnedInItsQuarter)
{
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        const Screenshot shot = RenderFixture("filteredlandscape", api);
        ASSERT_EQ(shot.image.width, 320);
        ASSERT_EQ(shot.image.height, 480);
        ExpectPixels(shot, {{5, 245, kYellow}, {155, 475, kYellow}, {80, 360, InvertedCubeFace()},
                            {300, 20, kGreen}, {300, 460, kGreen}, {20, 20, kGreen}, {165, 360, kGreen}});
    }
}

// The demo in landscape left: its immediate GUI draws through the turned projection, so the
// checkered box the demo puts at the top left of its 480x320 window shows on the portrait frame
// as the upright demo shows it, turned: GUI pixel (x, y), counted from the top left, is frame
// pixel (x, 479 - y) upright and (319 - y, 479 - x) in landscape.
TEST(LandscapeDemo, TheImmediateGUIShowsTurnedWhereTheLandscapeWindowPutsIt)
{
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("--gles ") + api);
        const Screenshot upright = RenderFixture("demo", api);
        const Screenshot landscape = RenderFixture("landscape-demo", api);
        ASSERT_EQ(landscape.image.width, 320);
        ASSERT_EQ(landscape.image.height, 480);
        // Rows of the box above and below its caption.
        int points = 0, same = 0;
        for (int y : {39, 42, 72, 77})
            for (int x = 12; x < 158; x += 3)
            {
                ++points;
                same += Near(upright.At(x, 479 - y), landscape.At(319 - y, 479 - x), 8) ? 1 : 0;
            }
        // Nearest sampling may put a checker edge one pixel aside once turned.
        EXPECT_GE(same, points * 9 / 10) << same << " of " << points;
    }
}
