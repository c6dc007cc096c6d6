// The player executable end to end: started as its own process on the demo data or on broken data
// folders, headless and in a window under Xvfb.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/DemoDataVariant.h"
#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/WindowScenarios/VirtualDesktop.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileLayout.h"

namespace
{
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Positions of the lines in order, or npos from the first one missing.
bool LinesInOrder(const std::string& output, const std::vector<std::string>& lines, std::string& missing)
{
    std::size_t from = 0;
    for (const std::string& line : lines)
    {
        const std::size_t at = output.find(line, from);
        if (at == std::string::npos)
        {
            missing = line;
            return false;
        }
        from = at + line.size();
    }
    return true;
}

// The largest difference of one channel between two frames of the same size; -1 when the sizes differ.
int LargestDifference(const DecodedPNG& a, const DecodedPNG& b)
{
    if (!a.ok || !b.ok || a.width != b.width || a.height != b.height)
        return -1;
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return largest;
}

// Pixels of two frames of the same size where some channel differs by more than the tolerance.
int PixelsDifferingBeyond(const DecodedPNG& a, const DecodedPNG& b, int tolerance)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (std::size_t c = i; c < i + 3; ++c)
            if (std::abs(int(a.rgba[c]) - int(b.rgba[c])) > tolerance)
            {
                ++count;
                break;
            }
    return count;
}

// The demo's frame N under the fixed clock, read back from a headless run with that context API.
DecodedPNG HeadlessFrame(const char* api, int frame, const std::string& folder)
{
    const std::string path = folder + "/headless-" + api + ".png";
    const PlayerRun run = RunPlayer({"--headless", "--gles", api, "--frames", std::to_string(frame + 1), "--fixed-clock",
                                     "--screenshot", std::to_string(frame) + ":" + path});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    return DecodePNGFile(path);
}

// Devices of the two context APIs may round colours differently by a few levels. Where the demo's
// fog passes a colour across a step of the 16-bit surface (up to 9 levels of red and blue, 4 of
// green, as 5 and 6 bits read back), the two may land on neighbouring steps: under one pixel in a
// hundred may differ by one step.
const int kDeviceTolerance = 3;
const int kSurfaceStep = 9;

struct HeadlessCase
{
    const char* api;
    const char* deviceLine;
};

void PrintTo(const HeadlessCase& c, std::ostream* os)
{
    *os << "OpenGL ES API " << c.api;
}

class PlayerHeadlessRun : public ::testing::TestWithParam<HeadlessCase>
{
};

TEST_P(PlayerHeadlessRun, StartsOnTheDemoDataRunsTheFramesAskedForAndQuitsCleanly)
{
    ASSERT_TRUE(FileExists(PlayerPath())) << PlayerPath();
    TempFolder scratch("vemta-player");
    const std::string lastFrame = scratch.Path() + "/last.png";
    const std::string pastTheEnd = scratch.Path() + "/past.png";
    const PlayerRun run = RunPlayer({"--headless", "--gles", GetParam().api, "--frames", "4", "--fixed-clock",
                                     "--screenshot", "3:" + lastFrame, "--screenshot", "4:" + pastTheEnd});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    std::string missing;
    EXPECT_TRUE(LinesInOrder(run.output,
                             {"-> registered mono modules\n",
                              "Mono path[0] = '" + DemoDataFolder() + "/Data/Managed'\n", GetParam().deviceLine,
                              "-> applicationWillTerminate()\n"},
                             missing))
        << "missing or out of order: " << missing << "\n" << run.output;
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("OpenGLES error"), std::string::npos) << run.output;
    // Exactly four frames ran: the last one could be read back, a fifth never came.
    const DecodedPNG frame = DecodePNGFile(lastFrame);
    EXPECT_TRUE(frame.ok);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 480);
    EXPECT_FALSE(FileExists(pastTheEnd));
}

// The option gives the device screen's two sides; the surface stands upright whichever comes first,
// as the phone's does, so that a landscape game's turned picture fits it whole.
TEST(PlayerFrames, TheScreenOptionGivesTheSidesOfAnUprightFrame)
{
    TempFolder scratch("vemta-player");
    for (const char* size : {"96x64", "64x96"})
    {
        SCOPED_TRACE(size);
        const std::string frame = scratch.Path() + "/frame-" + size + ".png";
        const PlayerRun run = RunPlayer({"--headless", "--screen", size, "--frames", "1", "--fixed-clock",
                                         "--screenshot", "0:" + frame});
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        const DecodedPNG shot = DecodePNGFile(frame);
        ASSERT_TRUE(shot.ok);
        EXPECT_EQ(shot.width, 64);
        EXPECT_EQ(shot.height, 96);
    }
}

TEST(PlayerFrames, BothContextAPIsDrawTheSameFrame)
{
    TempFolder scratch("vemta-player");
    const DecodedPNG es1 = HeadlessFrame("1", 3, scratch.Path());
    const DecodedPNG es2 = HeadlessFrame("2", 3, scratch.Path());
    ASSERT_TRUE(es1.ok && es2.ok);
    const int difference = LargestDifference(es1, es2);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, kSurfaceStep);
    EXPECT_LE(PixelsDifferingBeyond(es1, es2, kDeviceTolerance), es1.width * es1.height / 100);
}

INSTANTIATE_TEST_SUITE_P(BothContextAPIs, PlayerHeadlessRun,
                         ::testing::Values(HeadlessCase{"1", "Creating OpenGLES1.x graphics device\n"},
                                           HeadlessCase{"2", "Creating OpenGLES2.0 graphics device\n"}),
                         [](const ::testing::TestParamInfo<HeadlessCase>& info) {
                             return std::string("GLES") + info.param.api;
                         });

// `make play` names the data folder relative to where it runs; the engine moves its base folder
// to the data folder, so the player must resolve the name first.
TEST(PlayerDataFolder, ARelativeDataFolderIsFoundFromTheStartingFolder)
{
    char* startedIn = getcwd(nullptr, 0);
    ASSERT_NE(startedIn, nullptr);
    ASSERT_EQ(chdir(BuildFolder().c_str()), 0);
    const PlayerRun run = RunPlayer({"--data", "data/demo", "--headless", "--frames", "2", "--fixed-clock"});
    EXPECT_EQ(chdir(startedIn), 0);
    std::free(startedIn);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Mono path[0] = '" + DemoDataFolder() + "/Data/Managed'\n"), std::string::npos)
        << run.output;
}

// The demo's MonoManager lists its script assembly; the behaviour on "Bobber" logs where it starts
// and, after ten frames of the fixed clock, where its transform has taken it.
TEST(PlayerDemoScript, LoadsTheScriptAssemblyAndTheBehaviourMovesItsObject)
{
    const PlayerRun run = RunPlayer({"--headless", "--frames", "12", "--fixed-clock"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::string started = "DemoBob started on Bobber at (0.000, 1.000, 2.000)\n";
    const std::string moved = "DemoBob after 10 frames at (";
    // The bobbing comes from the behaviour's serialized fields in the demo data.
    const std::string fields = "DemoBob bobs 0.750 high, 0.250 times a second, turning 45.0 degrees a second\n";
    std::string missing;
    EXPECT_TRUE(LinesInOrder(run.output, {"graphics device\n", started, fields, moved, "-> applicationWillTerminate()\n"},
                             missing))
        << "missing or out of order: " << missing << "\n" << run.output;
    EXPECT_EQ(run.output.find(started), run.output.rfind(started)) << "Start ran twice\n" << run.output;

    float x = -1, y = -1, z = -1;
    const std::size_t at = run.output.find(moved);
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at + moved.size(), "%f, %f, %f)", &x, &y, &z), 3) << run.output;
    // It bobs upwards from its start over the first quarter of a cycle and stays over its start.
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(z, 2.0f);
    EXPECT_GT(y, 1.1f);
    EXPECT_LT(y, 1.5f);
    for (const char* fault : {"Exception", "is missing", "not yet initialized", "does not match the file name",
                              "Loading script assembly", "couldn't be found"})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << "\n" << run.output;
}

// The scout on the demo's floor scans a grid against the two walls' colliders and finds a way
// around both (a straight line would be one leg), through the first-pass script assembly.
TEST(PlayerDemoScript, TheScoutFindsAWayAroundTheWalls)
{
    const PlayerRun run = RunPlayer({"--headless", "--frames", "2", "--fixed-clock"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::string found = "DemoScout found a way of ";
    const std::size_t at = run.output.find(found);
    ASSERT_NE(at, std::string::npos) << run.output;
    int legs = 0;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at + found.size(), "%d legs to (%f, %f, %f)", &legs, &x, &y, &z), 4);
    EXPECT_GE(legs, 3) << "around the near wall's open end and then the far one's";
    EXPECT_FLOAT_EQ(z, 4.5f) << "the node at the destination";
    EXPECT_NE(run.output.find("Pathfinding: 1 areas\n"), std::string::npos) << run.output;
}

// The managed runtime's teardown used to wait out a 2 s timeout for its finalizer thread at every
// exit, with this line.
TEST(PlayerShutdown, AOneFrameRunEndsWithoutWaitingForTheRuntimesThreads)
{
    const PlayerRun run = RunPlayer({"--headless", "--frames", "1", "--fixed-clock"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
    const std::string wait = "Waiting on threads to park";
    EXPECT_EQ(run.output.find(wait), std::string::npos) << run.output;
    EXPECT_EQ(run.errors.find(wait), std::string::npos) << run.errors;
}

// A player that opens the display named.
PlayerRun RunDisplayPlayer(const std::vector<std::string>& arguments, const std::string& display,
                           const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<std::string> environment = extraEnvironment;
    environment.push_back("DISPLAY=" + display);
    return RunPlayer(arguments, environment);
}

TEST(PlayerDisplay, ANamedDisplayThatDoesNotAnswerGivesAHeadlessRun)
{
    const PlayerRun run = RunDisplayPlayer({"--frames", "2", "--fixed-clock"}, ":4321");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("graphics device\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("applicationDidBecomeActive"), std::string::npos) << run.output;
}

// Asked for a window it cannot open, the player says so once, on its error stream, and runs headless.
TEST(PlayerDisplay, AWindowThatCannotOpenLeavesOneLineAndAHeadlessRun)
{
    TempFolder scratch("vemta-player");
    const std::string shot = scratch.Path() + "/frame.png";
    const PlayerRun run =
        RunDisplayPlayer({"--window", "--frames", "2", "--fixed-clock", "--screenshot", "1:" + shot}, ":4321");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "vemta-player: the player's window cannot open: no display answers (DISPLAY=:4321).\n");
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
    EXPECT_TRUE(DecodePNGFile(shot).ok);
}

struct NoDisplayCase
{
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string errors;  // the whole error stream
};

// Without a display a run that goes on until Ctrl-C says so before anything else, and no window
// library adds its own complaint: the Wayland library (which looks for a display of a relative
// name in the user's runtime folder) is not tried when no Wayland display is named, nor when the
// one named is relative and the environment gives no runtime folder (XDG_RUNTIME_DIR).
TEST(PlayerDisplay, WithoutADisplayThePlayersOwnLinesComeFirstAndAlone)
{
    const std::string hint = "vemta-player: running without a window; press Ctrl-C to quit.\n";
    const std::string cannotOpen = "vemta-player: the player's window cannot open: ";
    const std::vector<std::string> noX = {"DISPLAY=", "WAYLAND_DISPLAY=wl-bogus", "XDG_RUNTIME_DIR="};
    const std::vector<std::string> noWayland = {"DISPLAY=:4321", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="};
    const NoDisplayCase cases[] = {
        {{}, noWayland, hint},
        {{"--window"}, noWayland, cannotOpen + "no display answers (DISPLAY=:4321).\n" + hint},
        {{}, noX, hint},
        {{"--window"}, noX, cannotOpen + "no display answers (WAYLAND_DISPLAY=wl-bogus without XDG_RUNTIME_DIR).\n" + hint},
        {{"--window"}, {"DISPLAY=:4321", "WAYLAND_DISPLAY=wl-bogus", "XDG_RUNTIME_DIR="},
         cannotOpen + "no display answers (DISPLAY=:4321, WAYLAND_DISPLAY=wl-bogus without XDG_RUNTIME_DIR).\n" + hint},
    };
    for (const NoDisplayCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " + ::testing::PrintToString(c.environment));
        PlayerProcess player(c.arguments, c.environment);
        ASSERT_TRUE(player.WaitForOutput("graphics device\n")) << player.Finish().errors;
        player.Signal(SIGINT);
        const PlayerRun& run = player.Finish();
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_THAT(run.output, ::testing::StartsWith("-> registered mono modules\n"));
    }
}

// A home of a player run's own (HOME and the XDG folders in it), to see what the run made there.
class RunHome
{
public:
    std::vector<std::string> Environment() const
    {
        return {"HOME=" + m_Folder.Path(), "XDG_DATA_HOME=" + m_Folder.File("data"),
                "XDG_CACHE_HOME=" + m_Folder.File("cache")};
    }

    // Where the run keeps the user's data (XDG_DATA_HOME).
    std::string DataFolder() const { return m_Folder.File("data"); }

    // The names in it, hidden ones too, each followed by a blank.
    std::string Contents() const
    {
        std::string names;
        if (DIR* folder = opendir(m_Folder.Path().c_str()))
        {
            while (const dirent* entry = readdir(folder))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names += std::string(entry->d_name) + " ";
            closedir(folder);
        }
        return names;
    }

private:
    TempFolder m_Folder{"vemta-run-home"};
};

struct NotDataCase
{
    std::string folder;
    const char* missing;
};

// A folder that does not hold the data (none at all, the data folders' parent, one with an empty
// "Data", a file, one whose main data is a folder, one without the script assemblies' folder) is
// refused while the command line is read: one line naming it and what it lacks, status 2, and
// nothing started or made.
TEST(PlayerDataFolder, AFolderWithoutTheDataIsRefusedInOneLineNamingIt)
{
    TempFolder scratch("vemta-player");
    ASSERT_EQ(mkdir((scratch.Path() + "/Data").c_str(), 0755), 0);
    const std::string file = scratch.Path() + "/Data/file";
    std::ofstream(file) << "not a folder";
    TempFolder folderAsMainData("vemta-player");
    ASSERT_EQ(mkdir(folderAsMainData.File("Data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folderAsMainData.File("Data/mainData").c_str(), 0755), 0);
    TempFolder noScripts("vemta-player");
    ASSERT_EQ(mkdir(noScripts.File("Data").c_str(), 0755), 0);
    std::ofstream(noScripts.File("Data/mainData"), std::ios::binary) << DemoMainData();
    const NotDataCase cases[] = {
        {scratch.Path() + "/missing", "Data/mainData"}, {BuildFolder() + "/data", "Data/mainData"},
        {scratch.Path(), "Data/mainData"},             {file, "Data/mainData"},
        {folderAsMainData.Path(), "Data/mainData"},     {noScripts.Path(), "Data/Managed"},
    };
    for (const NotDataCase& c : cases)
    {
        RunHome home;
        const PlayerRun run = RunPlayer({"--headless", "--data", c.folder, "--frames", "2"}, home.Environment());
        EXPECT_EQ(run.exitCode, 2) << c.folder << "\n" << run.output << run.errors;
        EXPECT_EQ(run.output, "") << c.folder;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_THAT(run.errors, ::testing::StartsWith("vemta-player: \"" + c.folder + "\" is not a data folder: it "
                                                      "holds no " + c.missing + " (--data names the folder"));
        EXPECT_EQ(home.Contents(), "") << c.folder;
    }
}

struct DamagedMainDataCase
{
    const char* name;
    std::string mainData;
    const char* damage;  // how the reader names it
};

// A main data file that the engine's reader refuses ends the start before the player launches:
// one line naming the file and the damage, the start-up failure status, and nothing made in the
// user's home (no preferences or records folder, no launch record).
TEST(PlayerDataFolder, AMainDataFileThatCannotBeReadFailsTheStartBeforeAnythingIsMade)
{
    std::string randomBytes(100000, '\0');
    std::uint32_t seed = 12345;
    for (char& byte : randomBytes)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    std::string laterVersion = DemoMainData();
    laterVersion[11] = char(99);  // the header's format version, big-endian
    SerializedFileLayout otherTarget;
    otherTarget.targetPlatform = SerializedFile::kTargetPlatform + 1;
    const std::vector<std::uint8_t> otherTargetBytes = WriteSerializedFileLayout(otherTarget);
    const DamagedMainDataCase cases[] = {
        {"empty", "", "is damaged and cannot be loaded: it is shorter than its header."},
        {"random bytes", randomBytes, "is damaged and cannot be loaded: "},
        {"damaged header", laterVersion, "is damaged and cannot be loaded: its format version 99 is not supported."},
        // The reader's message for this one does not name the file, and goes on over a second line.
        {"another build target", std::string(otherTargetBytes.begin(), otherTargetBytes.end()),
         "The file can not be loaded because it was created for another build target that is not compatible with "
         "this platform."},
    };
    for (const DamagedMainDataCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DemoDataVariant data(c.mainData);
        RunHome home;
        const PlayerRun run = RunPlayer({"--headless", "--data", data.Path(), "--frames", "2"}, home.Environment());
        EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_THAT(run.errors, ::testing::StartsWith("vemta-player: "));
        EXPECT_THAT(run.errors, ::testing::HasSubstr("\"" + data.MainDataPath() + "\""));
        EXPECT_THAT(run.errors, ::testing::HasSubstr(c.damage));
        EXPECT_EQ(home.Contents(), "");
    }
}

struct EngineStartFailureCase
{
    const char* name;
    std::string mainData;
    const char* step;    // the start-up step that failed, as the engine's log names it
    const char* reason;  // what the error stream's line gives for it
    const char* logged;  // the end of the log, the engine's own lines
};

// A main data file that the reader opens but the engine cannot start from (a level's file, or
// damage inside a global manager that either half of the start-up reads) ends the start with
// status 1. The engine's lines stay in the log as they are; the person who started the player reads
// one line on the error stream saying that it could not start, and why. Nothing is recorded as a
// launch, and nothing is made in the user's data folder: the store that earlier versions shared
// there is not taken over either.
TEST(PlayerDataFolder, AMainDataFileTheEngineCannotStartFromEndsTheStartWithOneLineAndNoLaunch)
{
    std::ifstream levelFile(DemoDataFolder() + "/Data/level0", std::ios::binary);
    const std::string level((std::istreambuf_iterator<char>(levelFile)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(level.empty());
    const EngineStartFailureCase cases[] = {
        {"a level as the main data", level, "engine intialization failed",
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0",
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n"
         "   engine intialization failed\n"},
        // The input manager is preloaded before the graphics start, the tag manager loaded after.
        {"the input manager damaged", DemoMainDataWithObjectDamaged(2), "engine intialization failed",
         "is corrupted! Remove it and launch vemta again!",
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #1\n"
         "   engine intialization failed\n"},
        {"the tag manager damaged", DemoMainDataWithObjectDamaged(3), "gfx intialization failed",
         "is corrupted! Remove it and launch vemta again!",
         "PlayerInitEngineGraphics: Could not load global game manager #2\n\n   gfx intialization failed\n"},
    };
    for (const EngineStartFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DemoDataVariant data(c.mainData);
        RunHome home;
        const std::string shared = UserDataFolderIn(home.DataFolder()) + "/preferences";
        ASSERT_TRUE(CreateFolderAndParents(UserDataFolderIn(home.DataFolder())));
        std::ofstream(shared) << "VemtaPreferences 1\ni 1 Foundry\n";
        const PlayerRun run = RunPlayer({"--headless", "--data", data.Path(), "--frames", "2"}, home.Environment());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.output, ::testing::EndsWith(c.logged));
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_THAT(run.errors, ::testing::StartsWith("vemta-player: the player could not start from \"" +
                                                      data.MainDataPath() + "\" (" + c.step + "): "));
        EXPECT_THAT(run.errors, ::testing::HasSubstr(c.reason));
        std::set<std::string> made;
        EXPECT_TRUE(GetDirectoryEntries(UserDataFolderIn(home.DataFolder()), made));
        EXPECT_EQ(made, std::set<std::string>{shared});
    }
}

// A save that fails when the player quits (here a file stands where the application's folder
// belongs) is said in one line on the error stream, naming the store and why, and the run ends with
// status 1: what the run changed is lost.
TEST(PlayerDataFolder, ASaveThatFailsAtQuitIsSaidAndEndsTheRunWithOne)
{
    RunHome home;
    ASSERT_TRUE(CreateFolderAndParents(home.DataFolder()));
    std::ofstream(UserDataFolderIn(home.DataFolder())) << "a file";
    // The game stores the screen's size at start.
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/game", "--headless", "--fixed-clock", "--frames", "5"},
                                    home.Environment());
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_EQ(run.errors, "vemta-player: the preferences could not be saved to \"" +
                              ShippedGamePreferencesFile(home.DataFolder()) +
                              "\": its folder could not be made (Not a directory).\n");
    EXPECT_THAT(run.output, ::testing::HasSubstr("-> applicationWillTerminate()"));
}

class PlayerTerminateSignal : public ::testing::TestWithParam<int>
{
};

TEST_P(PlayerTerminateSignal, TakesTheTerminatePathBetweenFramesAndExitsWithZero)
{
    PlayerProcess player({"--headless"});
    ASSERT_TRUE(player.WaitForOutput("graphics device\n")) << player.Finish().output;
    player.Signal(GetParam());
    const PlayerRun& run = player.Finish();
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, PlayerTerminateSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

struct OptionCase
{
    std::vector<std::string> arguments;
    int exitCode;
    const char* text;  // in standard output for 0, in standard error otherwise
};

TEST(PlayerOptions, HelpAndBadOptionsAnswerWithoutStarting)
{
    const OptionCase cases[] = {
        {{"--help"}, 0, "--screenshot N:FILE"},
        {{"--gles", "3"}, 2, "--gles takes 1 or 2"},
        {{"--frames", "many"}, 2, "--frames takes a whole number"},
        {{"--screenshot", "shot.png"}, 2, "--screenshot takes FRAME:FILE.png"},
        {{"--data"}, 2, "--data needs a folder"},
        {{"--fly"}, 2, "Unknown option \"--fly\""},
        {{"--input", "/nonexistent/input.txt"}, 2, "could not read the input file"},
        {{"--platform", "9"}, 2, "--platform takes a platform value from 0 to 8"},
        {{"--platform", "-1"}, 2, "--platform takes a platform value from 0 to 8"},
        {{"--platform"}, 2, "--platform needs a platform value"},
        {{"--help"}, 0, "--generation N"},
        {{"--generation", "10"}, 2, "--generation takes a device generation from 0 to 9"},
        {{"--generation", "-1"}, 2, "--generation takes a device generation from 0 to 9"},
        {{"--generation"}, 2, "--generation needs a device generation"},
        {{"--help"}, 0, "--screen WxH"},
        {{"--screen", "960"}, 2, "--screen takes WIDTHxHEIGHT"},
        {{"--screen", "0x640"}, 2, "--screen takes WIDTHxHEIGHT"},
        {{"--screen", "960x5000"}, 2, "--screen takes WIDTHxHEIGHT"},
        {{"--screen", "-9x9"}, 2, "--screen takes WIDTHxHEIGHT"},
        {{"--screen"}, 2, "--screen needs WxH"},
        {{"--help"}, 0, "1 to 4096 each"},
        {{"--help"}, 0, "Escape pauses a match"},
        {{"--screenshot", "3:/nonexistent/folder/shot.png"}, 2, "the folder \"/nonexistent/folder\" does not exist"},
        {{"--hold", "soon"}, 2, "--hold takes the number of a frame"},
    };
    for (const OptionCase& c : cases)
    {
        const PlayerRun run = RunPlayer(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0];
        const std::string& where = c.exitCode == 0 ? run.output : run.errors;
        EXPECT_NE(where.find(c.text), std::string::npos) << c.arguments[0] << ": " << where;
        EXPECT_EQ(run.output.find("registered mono modules"), std::string::npos) << c.arguments[0];
    }
}

// A run that asked for a picture and did not get it must not look like one that did.
TEST(PlayerScreenshot, AWriteThatFailsEndsTheRunWithOne)
{
    TempFolder scratch("vemta-player");
    std::vector<std::string> targets = {scratch.Path()};
    // A full device fails only when the buffered bytes are written out.
    if (access("/dev", W_OK) == 0)
        targets.push_back("/dev/full");
    for (const std::string& target : targets)
    {
        const PlayerRun run = RunPlayer({"--headless", "--fixed-clock", "--frames", "30", "--screenshot", "1:" + target});
        EXPECT_EQ(run.exitCode, 1) << target << "\n" << run.output << run.errors;
        EXPECT_NE(run.errors.find("Could not write the screenshot \"" + target + "\""), std::string::npos) << run.errors;
        // It stops at once, through the terminate path.
        EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
    }
}

TEST(PlayerScriptedInput, PlaysTouchesFromAFileWhileRunning)
{
    TempFolder scratch("vemta-player");
    const std::string input = scratch.Path() + "/touches.txt";
    std::ofstream(input) << "0 touch 1 began 10 20\n1 touch 1 moved 30 40\n2 touch 1 ended 30 40\n"
                            "3 touch 2 began 100 100\n";
    const PlayerRun run =
        RunPlayer({"--headless", "--fixed-clock", "--frames", "5", "--input", input});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
}

// A line that does not follow the format is reported and skipped; the rest of the file plays.
TEST(PlayerScriptedInput, AMalformedLineIsReportedAndSkipped)
{
    TempFolder scratch("vemta-player");
    const std::string input = scratch.Path() + "/touches.txt";
    std::ofstream(input) << "0 touch 1 began 10 20\n1 touch 1 wobble 30 40\n2 touch 1 ended 30 40\n";
    const PlayerRun run = RunPlayer({"--headless", "--fixed-clock", "--frames", "3", "--input", input});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Scripted input '" + input + "' line 2"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
}

// A window on a virtual X server of the test's own.
class PlayerWindowed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (VirtualDesktop::Missing())
            GTEST_SKIP() << "Xvfb is not installed";
        m_Desktop.reset(new VirtualDesktop);
        ASSERT_TRUE(m_Desktop->IsRunning()) << "Xvfb did not start";
        m_Display = m_Desktop->DisplayName();
    }

    std::unique_ptr<VirtualDesktop> m_Desktop;
    std::string m_Display;
};

// The software GL driver's X11 path leaves a small heap of its own behind, and the driver is
// unloaded before a leak checker looks, so nothing can name it there. Window runs skip that check
// (it is a no-op outside sanitizer builds); the headless runs of the same player keep it.
std::string WithoutLeakCheck()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
}

TEST_F(PlayerWindowed, RunsAFewFramesInAnSDLWindow)
{
    for (const char* api : {"1", "2"})
    {
        TempFolder scratch("vemta-player");
        const std::string shot = scratch.Path() + "/window.png";
        const PlayerRun run = RunDisplayPlayer(
            {"--window", "--gles", api, "--frames", "6", "--screenshot", "5:" + shot}, m_Display, {WithoutLeakCheck()});
        EXPECT_EQ(run.exitCode, 0) << api << "\n" << run.output << run.errors;
        EXPECT_NE(run.output.find("graphics device\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("OpenGLES error"), std::string::npos) << run.output;
        // Nothing clears a window's frame before cameras exist, so only its size is known.
        const DecodedPNG windowed = DecodePNGFile(shot);
        EXPECT_TRUE(windowed.ok) << api;
        EXPECT_EQ(windowed.width, 320) << api;
        EXPECT_EQ(windowed.height, 480) << api;
    }
}

struct WindowEndCase
{
    const char* tool;   // the xdotool command that ends the window from outside
    std::string cause;  // the player's one line
};

// A window ended from outside ends the run through the terminate path with status 1 and one line
// that says what happened, in the log and on the error stream after the player's name: destroyed
// (as a tool or a window manager may do), the player's window was closed; its connection killed,
// the connection was lost. The run's error count comes last, once, whichever path ended it.
TEST_F(PlayerWindowed, AWindowEndedFromOutsideQuitsWithOneLineNamingIt)
{
    const WindowEndCase cases[] = {
        {"windowclose", "The player's window was closed; the player quits.\n"},
        {"windowkill", "The connection to the window system (display " + m_Display + ") was lost; the player quits.\n"},
    };
    for (const WindowEndCase& c : cases)
    {
        SCOPED_TRACE(c.tool);
        // A lost connection ends the process from inside the window system's call, with the window
        // layer's memory still held.
        PlayerProcess player({"--window"}, {"DISPLAY=" + m_Display, WithoutLeakCheck()});
        const std::string window = m_Desktop->FindWindow("Vemta Player", SlowBuildSeconds(60.0));
        if (window.empty())
        {
            const PlayerRun& windowless = player.Finish();
            FAIL() << "no window shown:\n" << windowless.output << windowless.errors;
        }
        EXPECT_EQ(m_Desktop->Run({"xdotool", c.tool, window}).exitCode, 0);
        const PlayerRun& run = player.Finish();
        EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
        EXPECT_EQ(run.signal, 0);
        const std::size_t cause = run.output.find(c.cause);
        ASSERT_NE(cause, std::string::npos) << run.output;
        EXPECT_EQ(cause, run.output.rfind(c.cause)) << "said more than once:\n" << run.output;
        const std::string said = "vemta-player: " + c.cause;
        const std::size_t saidAt = run.errors.find(said);
        EXPECT_NE(saidAt, std::string::npos) << run.errors;
        EXPECT_EQ(saidAt, run.errors.rfind(said)) << "said more than once:\n" << run.errors;
        EXPECT_EQ(run.output.find("X error"), std::string::npos) << run.output;
        const std::size_t terminated = run.output.find("-> applicationWillTerminate()\n", cause);
        ASSERT_NE(terminated, std::string::npos) << run.output;
        // The count is the last line, and the only one.
        const std::size_t count = run.output.find(kErrorLevelCountLine, terminated);
        ASSERT_NE(count, std::string::npos) << run.output;
        EXPECT_EQ(count, run.output.rfind(kErrorLevelCountLine)) << run.output;
        EXPECT_EQ(run.output.find('\n', count), run.output.size() - 1) << run.output;
    }
}
}  // namespace
