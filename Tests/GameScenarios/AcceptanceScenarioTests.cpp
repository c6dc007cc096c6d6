// The game played through from its title on the debug data (data/game-debug), headless at
// 1024 × 768 on the fixed clock, each run with fresh preferences, by the touches of
// Data/Tests/Acceptance/full-run.txt: title, main menu, level 1, loading, one player's choice,
// colour 0 on the bottom seat, start, the prompt left to time out, the countdown and play: the
// avatar sweeps its ray fan round with the attack held and beats level 1's waves; the results
// follow, and a tap on their hub leads back to the main menu with level 2 open. Then level 2 from
// the menu: two players' choice, the side seats take colours 0 and 2 and the left seat switches
// to twin sticks, start, the countdown with its banner shown twice, the match menu opened and
// dismissed, both avatars beat level 2's waves, the results rank the two players, and a tap on
// their hub leads back to the main menu with level 3 centred.
// The log must show the steps in order with no exception and no error; the frames named in
// shots.txt match the device's goldens, the two devices draw alike, and a second run repeats the
// first: its frames byte for byte, its log as RepeatLog.h holds it.
// A third test plays the same input on a copy of the debug data with a trace in the start scene's
// place: it starts the game as that scene does and logs "Trace <frame> ..." lines for every event
// the host, the current screen and its states hear and every change of the match flow's state.
// Those lines and the usage events' lines, in the order the log has them, must equal
// expected-trace.txt beside the input, which was written from a run read against the input's
// steps. The goldens stay the shipped data's: the script-made start camera keeps the engine's
// default field of view and background colour, so the copy's backdrop is drawn differently.
//
// The goldens are the scenario's own screenshots, taken once each picture was checked by eye:
//   build/bin/vemta-player --data build/data/game-debug --headless --fixed-clock --gles N
//     --screen 1024x768 --frames 5500 --input Data/Tests/Acceptance/full-run.txt
//     --screenshot F:Data/Tests/Acceptance/frame-F-glesN.png   (for each F of shots.txt)
// with XDG_DATA_HOME pointing at an empty folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/CleanLog.h"
#include "Tests/GameScenarios/RepeatLog.h"
#include "Tests/GameScenarios/SharedPlayerRun.h"

namespace
{
const int kFrames = 5500;
const int kTolerance = 2;
// The two devices blend a turned sprite's edge over the sprite below it a step apart in one
// channel: the side seats' panels and the turned banner copies show a few such pixels. More
// pixels, or a larger difference, is a real disagreement.
const int kDeviceEdgePixels = 64;
const int kDeviceEdgeTolerance = 8;
const std::string kFolder = VEMTA_ACCEPTANCE_FOLDER;
const std::string kShippedData = BuildFolder() + "/data/game-debug";
const std::string kTraceData = VEMTA_ACCEPTANCE_TRACE_DATA;
const std::string kTracePrefix = "Trace ";
const std::string kUsageHeader = ", (dict count ";

// The frames compared with goldens, one per line of shots.txt beside the input ('#' starts a
// comment). A file that names no frame fails every test that reads it.
const std::vector<int>& ShotFrames()
{
    static const std::vector<int> frames = [] {
        std::vector<int> read;
        std::ifstream file(kFolder + "/shots.txt");
        std::string line;
        while (std::getline(file, line))
        {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            int frame = 0;
            if (words >> frame)
                read.push_back(frame);
        }
        return read;
    }();
    return frames;
}

std::string ShotName(int frame, const std::string& api)
{
    return "frame-" + std::to_string(frame) + "-gles" + api + ".png";
}

// Copy 0 of a device's run is played once for every test that needs it; the repeat check plays
// copy 1 beside it.
PlayerRun Play(const std::string& api, const std::string& folder, const std::string& data = kShippedData, int copy = 0)
{
    std::vector<std::string> arguments = {"--data", data, "--headless", "--fixed-clock",
                                          "--gles", api, "--screen", "1024x768", "--frames", std::to_string(kFrames),
                                          "--input", kFolder + "/full-run.txt"};
    for (int frame : ShotFrames())
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(frame) + ":" + folder + "/" + ShotName(frame, api));
    }
    // The whole run takes about three minutes on a loaded machine, over ten on two cores shared
    // with other tests: the limit only stops a player that hangs, within the test's own
    // (cmake/GameAcceptanceScenario.cmake).
    return SharedPlayerRun(arguments, copy, 1500.0);
}

// The run ended normally and logged the steps it reached in order: the host up, the level's
// pools built when level 1 loaded, the start button shown once a colour was taken, pressed, the
// prompt's timeout running before the countdown, and the won level's usage event; then level 2's
// pools, its start button shown once both seats were taken, pressed, its prompt, the left seat's
// twin sticks (its toggle switched off) hidden when the match menu opened, the menu closed from
// its panel, and level 2's usage event for two players.
void ExpectSteps(const PlayerRun& run)
{
    const std::string& log = run.output;
    // No error-level entry by the player's count, and none of the content's faults of any level.
    ExpectCleanLog(run);
    // The trace's data also repeats every error-level entry under its own mark.
    EXPECT_EQ(log.find("Error-level log entry, "), std::string::npos) << log;
    std::size_t from = 0;
    for (const char* line : {"Screen host: pixel scale 1", "Object pool: built 20 Enemy0", "Start button shown",
                             "Start button pressed",
                             "Timed prompt countdown: step and length in seconds 0.008333334 0.5",
                             "Level complete, (dict count 3)", "level, The Quarry", "players, 1",
                             "Object pool: built 20 Enemy0", "Start button shown", "Start button pressed",
                             "Timed prompt countdown: step and length in seconds 0.008333334 0.5",
                             "Twin sticks hidden", "Match menu: closed from the panel", "Level complete, (dict count 3)",
                             "level, The Foundry", "players, 2"})
    {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "not found after the lines before it: \"" << line << "\"\n" << log;
        from = at;
    }
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The trace's lines and each usage event's lines: its "<name>, (dict count N)" line and its N
// "key, value" lines. The binding ends an event without a line break, so its closing words lead
// the log's next line and are left out.
std::vector<std::string> TraceLines(const std::string& log)
{
    const std::vector<std::string> lines = LogLines(log);
    std::vector<std::string> trace;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::size_t at = line.find(kTracePrefix);
        if (at != std::string::npos)
        {
            trace.push_back(line.substr(at));
            continue;
        }
        const std::size_t header = line.find(kUsageHeader);
        if (header == std::string::npos)
            continue;
        trace.push_back(line);
        const int pairs = std::atoi(line.c_str() + header + kUsageHeader.size());
        for (int pair = 0; pair < pairs && i + 1 < lines.size(); ++pair)
            trace.push_back(lines[++i]);
    }
    return trace;
}

void ExpectTrace(const PlayerRun& run)
{
    const std::vector<std::string> expected = LogLines(FileBytes(kFolder + "/expected-trace.txt"));
    ASSERT_FALSE(expected.empty());
    const std::vector<std::string> traced = TraceLines(run.output);
    std::string tracedText;
    for (const std::string& line : traced)
        tracedText += line + "\n";
    EXPECT_EQ(traced, expected) << "the run's trace:\n" << tracedText;
}

int PixelsApart(const DecodedPNG& a, const DecodedPNG& b, int& largest)
{
    int apart = 0;
    largest = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    {
        int pixelLargest = 0;
        for (std::size_t c = i; c < i + 3; ++c)
            pixelLargest = std::max(pixelLargest, std::abs(int(a.rgba[c]) - int(b.rgba[c])));
        largest = std::max(largest, pixelLargest);
        if (pixelLargest > kTolerance)
            ++apart;
    }
    return apart;
}

void ExpectAlike(const DecodedPNG& frame, const DecodedPNG& other, const std::string& what, int allowedPixels = 0,
                 int allowedLargest = kTolerance)
{
    ASSERT_TRUE(frame.ok && other.ok) << what;
    ASSERT_EQ(frame.width, other.width) << what;
    ASSERT_EQ(frame.height, other.height) << what;
    int largest = 0;
    const int apart = PixelsApart(frame, other, largest);
    EXPECT_TRUE(apart == 0 || (apart <= allowedPixels && largest <= allowedLargest))
        << what << ": " << apart << " pixels more than " << kTolerance
        << " apart in a channel, the largest difference " << largest;
}

void ExpectGoldens(const std::string& api, const std::string& folder)
{
    ASSERT_FALSE(ShotFrames().empty()) << kFolder << "/shots.txt names no frame";
    for (int frame : ShotFrames())
    {
        const DecodedPNG shot = DecodePNGFile(folder + "/" + ShotName(frame, api));
        ASSERT_TRUE(shot.ok) << "frame " << frame;
        // The surface stands upright, the landscape game drawn turned into it.
        EXPECT_EQ(shot.width, 768);
        EXPECT_EQ(shot.height, 1024);
        ExpectAlike(shot, DecodePNGFile(kFolder + "/" + ShotName(frame, api)),
                    "frame " + std::to_string(frame) + " against its golden");
    }
}

TEST(AcceptanceScenario, PlaysOnDevice1)
{
    TempFolder folder;
    const PlayerRun run = Play("1", folder.Path());
    ExpectSteps(run);
    ExpectGoldens("1", folder.Path());
}

TEST(AcceptanceScenario, PlaysOnDevice2AsOnDevice1)
{
    TempFolder folder;
    const PlayerRun run = Play("2", folder.Path());
    ExpectSteps(run);
    ExpectGoldens("2", folder.Path());
    Play("1", folder.Path());
    for (int frame : ShotFrames())
        ExpectAlike(DecodePNGFile(folder.File(ShotName(frame, "2"))), DecodePNGFile(folder.File(ShotName(frame, "1"))),
                    "frame " + std::to_string(frame) + " of the two devices", kDeviceEdgePixels, kDeviceEdgeTolerance);
}

TEST(AcceptanceScenario, TracesTheRun)
{
    TempFolder folder;
    const PlayerRun run = Play("2", folder.Path(), kTraceData);
    ExpectSteps(run);
    ExpectTrace(run);
}

TEST(AcceptanceScenario, RepeatsByteForByte)
{
    TempFolder first;
    TempFolder second;
    // The copy no other test asks for first: meanwhile the device test may be playing copy 0.
    const PlayerRun two = Play("2", second.Path(), kShippedData, 1);
    const PlayerRun one = Play("2", first.Path());
    EXPECT_EQ(LogRepeatDifference(one.output, two.output), "") << "a second run logged something else";
    ASSERT_FALSE(ShotFrames().empty()) << kFolder << "/shots.txt names no frame";
    for (int frame : ShotFrames())
        EXPECT_EQ(FileBytes(first.File(ShotName(frame, "2"))), FileBytes(second.File(ShotName(frame, "2"))))
            << "frame " << frame;
}
}  // namespace
