// The player plays the audio fixture level (Tests/Fixtures/AudioLevel: a listener, a WAV clip, an
// MPEG clip and a clip streamed from the file's streaming resource image, played by scripts, and a
// script that hands the sources hostile values) on
// the fixed clock into its WAV sink, once with a 512-frame DSP buffer and once with the default.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Tests/Support/TempFolder.h"

#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// The sink takes one frame's sound after each frame (1/60 s at 44100 Hz), and the mixer mixes whole
// blocks: when frame f runs, the clock has passed every block the f frames before it needed.
const std::uint64_t kFramesPerFrame = 735;
// The schedule probe plays on its fourth Update (frame 3), the stream probe on its thirteenth.
const std::uint64_t kScheduleFrame = 3;
const std::uint64_t kStreamFrame = 12;
const std::uint64_t kDelay = 1000;

std::uint64_t ClockAtFrame(std::uint64_t frame, std::uint64_t block)
{
    return (frame * kFramesPerFrame + block - 1) / block * block;
}

struct Channels
{
    std::vector<float> left;
    std::vector<float> right;
};

Channels ReadMix(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Channels mix;
    for (std::size_t at = 44; at + 8 <= bytes.size(); at += 8)
    {
        float frame[2];
        std::memcpy(frame, &bytes[at], 8);
        mix.left.push_back(frame[0]);
        mix.right.push_back(frame[1]);
    }
    return mix;
}

long FirstNonZero(const std::vector<float>& samples, std::size_t from = 0)
{
    for (std::size_t i = from; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return static_cast<long>(i);
    return -1;
}

std::vector<float> WavSamples(const std::string& name)
{
    const std::vector<std::uint8_t> wav = ReadAudioFixture(name);
    std::vector<float> samples;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8) / 32768.0f);
    return samples;
}

std::vector<float> MpegSamples(const std::string& name)
{
    const std::vector<std::uint8_t> bytes = ReadAudioFixture(name);
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_MONO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    std::vector<float> samples;
    float buffer[1024];
    for (;;)
    {
        size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer), sizeof(buffer), &done);
        samples.insert(samples.end(), buffer, buffer + done / sizeof(float));
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return samples;
}

struct LevelCase
{
    const char* folder;
    std::uint64_t block;
};

class AudioLevel : public ::testing::TestWithParam<LevelCase>
{
};
} // namespace

TEST_P(AudioLevel, ScriptsScheduleOnTheFramesClockAndEveryClipKindPlays)
{
    TempFolder scratch("vemta-audio-level");
    const std::string wav = scratch.File("mix.wav");
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/" + GetParam().folder, "--headless", "--frames",
                                     "20", "--fixed-clock", "--audio-wav", wav});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    for (const char* fault : {"Exception", "has no sound", "lies outside", "AudioKit failed"})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << "\n" << run.output;
    EXPECT_NE(run.output.find("AudioStreamProbe played Stream300 for 0.5 s"), std::string::npos) << run.output;
    // A script sets the pitch of a source whose one-shot clip it destroyed, then tries NaN.
    EXPECT_NE(run.output.find("is not a finite number; the pitch stays 1.5."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("AudioHostileProbe pitch 1.5"), std::string::npos) << run.output;

    const Channels mix = ReadMix(wav);
    ASSERT_EQ(mix.left.size(), 20 * kFramesPerFrame);

    // Both sources, played by scripts in one frame with one delay, start on that frame's clock
    // plus the delay: the WAV clip on the left, the MPEG clip on the right. A centred source played
    // earlier with the largest delay is never heard on either side.
    const std::uint64_t start = ClockAtFrame(kScheduleFrame, GetParam().block) + kDelay;
    EXPECT_EQ(FirstNonZero(mix.left), static_cast<long>(start));
    EXPECT_EQ(FirstNonZero(mix.right), static_cast<long>(start));
    const std::vector<float> wavBlip = WavSamples("blip-600.wav");
    const std::vector<float> mpegBlip = MpegSamples("blip-800.mp3");
    ASSERT_FALSE(mpegBlip.empty());
    for (std::size_t i = 0; i < wavBlip.size(); ++i)
        ASSERT_EQ(mix.left[start + i], wavBlip[i]) << i;
    for (std::size_t i = 0; i < mpegBlip.size(); ++i)
        ASSERT_EQ(mix.right[start + i], mpegBlip[i]) << i;

    // The streamed clip starts at once on its frame's clock, in the middle.
    const std::uint64_t streamStart = ClockAtFrame(kStreamFrame, GetParam().block);
    const long afterBlips = static_cast<long>(start + std::max(wavBlip.size(), mpegBlip.size()));
    ASSERT_LT(afterBlips, static_cast<long>(streamStart));
    EXPECT_EQ(FirstNonZero(mix.left, afterBlips), static_cast<long>(streamStart));
    const std::vector<float> stream = WavSamples("stream-300.wav");
    for (std::size_t i = 0; i < 1000; ++i)
    {
        ASSERT_NEAR(mix.left[streamStart + i], stream[i] * 0.70710678f, 1e-6f) << i;
        ASSERT_EQ(mix.left[streamStart + i], mix.right[streamStart + i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, AudioLevel,
                         ::testing::Values(LevelCase{"audio-level-512", 512}, LevelCase{"audio-level-0", 1024}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return std::string("Block") + std::to_string(info.param.block);
                         });

// The demo's moving object hums; it rises away from the listener, so the hum grows quieter.
TEST(DemoSound, TheDemoHumsFromItsMovingObject)
{
    TempFolder scratch("vemta-demo-sound");
    const std::string wav = scratch.File("demo.wav");
    const PlayerRun run = RunPlayer({"--headless", "--frames", "30", "--fixed-clock", "--audio-wav", wav});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Channels mix = ReadMix(wav);
    ASSERT_EQ(mix.left.size(), 30 * kFramesPerFrame);
    const double early = AudioTestData::Rms(mix.left, 1, 0, 2 * kFramesPerFrame, 4 * kFramesPerFrame);
    const double late = AudioTestData::Rms(mix.left, 1, 0, 25 * kFramesPerFrame, 4 * kFramesPerFrame);
    EXPECT_GT(early, 0.01);
    EXPECT_LT(late, early);
    EXPECT_GT(late, 0.01);
}
