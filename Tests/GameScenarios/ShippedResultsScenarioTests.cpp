// The shipped game's result screens (build/data/game, its own scenes and prefabs, no test script),
// played headless at 512 x 384 on the fixed clock from the title by the scripted touches of
// Data/Tests/ShippedResults/<scenario>.txt (written by make-inputs.py beside them), with fresh
// preferences, the sound written by the WAV sink and a frame read back every ten frames of play:
//
// - Won: level 1 won by one Green player (the pellet gun) whose attack button is held from the
//   start of play to the end of the run. The level is complete, no gun fires behind the results
//   (the shot pool is never asked for more after "Level complete"), and the second after the
//   result panel appears holds sound: the level-complete jingle.
// - Lost: level 1, one player who never moves is bitten down; the second after the result panel
//   appears holds sound: the result jingle.
//
// The panel is found in the frames: it comes with a dark veil over the whole view, so the first
// frame read back whose mean brightness falls below two thirds of the first frame of play shows
// it (within ten frames of its coming). The log must be clean: no exception, assertion, error text
// or message without its receiver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/CleanLog.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const std::string kFolder = VEMTA_SHIPPED_RESULTS_FOLDER;
const std::string kData = BuildFolder() + "/data/game";
// Play begins at frame 800 of both inputs; the first frame read back is one of play.
const int kFirstShot = 900;
const int kShotEvery = 10;
const int kSampleRate = 44100;
const int kFramesPerSecond = 60;
// Quieter than this over a tenth of a second is silence: the mix is exact zeros when nothing plays.
const float kSilence = 0.01f;

struct ResultRun
{
    PlayerRun run;
    std::vector<float> sound;  // interleaved stereo samples
    int panelFrame = -1;       // the first frame read back that shows the result panel
};

std::vector<float> ReadWavSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        std::uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0)
        {
            const std::size_t length = std::min<std::size_t>(size, bytes.size() - at - 8);
            std::vector<float> samples(length / sizeof(float));
            std::memcpy(samples.data(), &bytes[at + 8], samples.size() * sizeof(float));
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

double MeanBrightness(const DecodedPNG& frame)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        sum += frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2];
    const std::size_t pixels = frame.rgba.size() / 4;
    return pixels == 0 ? 0.0 : sum / (3.0 * 255.0 * pixels);
}

ResultRun Play(const std::string& scenario, int frames)
{
    TempFolder folder("vemta-shipped-results");
    const std::string sound = folder.File("sound.wav");
    std::vector<std::string> arguments = {"--data", kData, "--headless", "--fixed-clock", "--gles", "1",
                                          "--screen", "512x384", "--frames", std::to_string(frames),
                                          "--input", kFolder + "/" + scenario + ".txt", "--audio-wav", sound};
    for (int shot = kFirstShot; shot < frames; shot += kShotEvery)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(shot) + ":" + folder.File("frame-" + std::to_string(shot) + ".png"));
    }
    PlayerProcess player(arguments, {"XDG_DATA_HOME=" + folder.File("home")});
    ResultRun result;
    result.run = player.Finish(600.0);
    result.sound = ReadWavSamples(sound);
    double inPlay = -1.0;
    for (int shot = kFirstShot; shot < frames && result.panelFrame < 0; shot += kShotEvery)
    {
        const DecodedPNG frame = DecodePNGFile(folder.File("frame-" + std::to_string(shot) + ".png"));
        if (!frame.ok)
            break;
        const double brightness = MeanBrightness(frame);
        if (inPlay < 0.0)
            inPlay = brightness;
        else if (brightness < inPlay * 2.0 / 3.0)
            result.panelFrame = shot;
    }
    return result;
}

// Every tenth of a second of the second that follows the panel's first frame holds sound.
void ExpectHeardAfterThePanel(const ResultRun& result)
{
    ASSERT_GE(result.panelFrame, 0) << "no frame read back shows the result panel\n" << result.run.output;
    const std::size_t tenth = kSampleRate / 10 * 2;
    const std::size_t from = std::size_t(result.panelFrame) * kSampleRate / kFramesPerSecond * 2;
    ASSERT_GE(result.sound.size(), from + 10 * tenth) << "the sound ends before the panel's second does";
    for (int window = 0; window < 10; ++window)
    {
        float peak = 0.0f;
        for (std::size_t i = from + window * tenth; i < from + (window + 1) * tenth; ++i)
            peak = std::max(peak, std::fabs(result.sound[i]));
        EXPECT_GT(peak, kSilence) << "silence " << window * 100 << " ms after the panel came (frame "
                                  << result.panelFrame << ")";
    }
}

TEST(ShippedResultsScenario, Won)
{
    const ResultRun result = Play("won", 3000);
    ExpectCleanLog(result.run);
    const std::string& log = result.run.output;
    const std::size_t complete = log.find("Level complete, (dict count 3)");
    ASSERT_NE(complete, std::string::npos) << log;
    EXPECT_EQ(log.find("no free object of kind", complete), std::string::npos)
        << "a gun fired on behind the results:\n" << log.substr(complete);
    ExpectHeardAfterThePanel(result);
}

TEST(ShippedResultsScenario, Lost)
{
    const ResultRun result = Play("lost", 4200);
    ExpectCleanLog(result.run);
    const std::string& log = result.run.output;
    const std::size_t knockedOut = log.find("Player knocked out, slot 0");
    ASSERT_NE(knockedOut, std::string::npos) << log;
    EXPECT_NE(log.find("Match results, ", knockedOut), std::string::npos) << log;
    ExpectHeardAfterThePanel(result);
}
}  // namespace
