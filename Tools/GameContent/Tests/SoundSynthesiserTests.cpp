/*
 * Checks synthesised sound by measuring its samples instead of comparing them with stored
 * recordings: sign changes stand for pitch and the largest magnitude for loudness. The tests
 * follow the path of the data, from voices to samples, from score text to voices and samples, and
 * from samples to the bytes of a WAV file.
 */
#include "Tools/GameContent/SoundSynthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A steady tone changes sign twice a cycle, so 440 Hz gives 88 in a tenth of a second. Zero counts
// as positive, which makes silence give none.
int ZeroCrossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings;
}

int Peak(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}
} // namespace

TEST(SoundSynthesiser, TonesSweepsAndNoiseAreAudibleBelowFullScaleAndRepeatable)
{
    const int rate = 22050;
    struct Case
    {
        const char* what;
        SynthVoice voice;
        int firstTenthCrossings, lastTenthCrossings;  // -1: not a pitched voice
    };
    // The sweep rises evenly from 200 to 800 Hz: its first tenth averages 230 Hz, hence 46
    // crossings, and its last 770 Hz, hence 154.
    const Case cases[] = {
        {"tone", {SynthVoice::kSine, 440, 440, 0, 1, 0.3f, 0.01f, 0.01f}, 88, 88},
        {"sweep", {SynthVoice::kTriangle, 200, 800, 0, 1, 0.3f, 0.01f, 0.01f}, 46, 154},
        {"square", {SynthVoice::kSquare, 100, 100, 0, 1, 0.9f, 0.0f, 0.0f}, 20, 20},
        {"noise", {SynthVoice::kNoise, 0, 0, 0, 1, 0.2f, 0.01f, 0.01f}, -1, -1},
    };
    for (const Case& c : cases)
    {
        SynthSound sound;
        sound.sampleRate = rate;
        sound.seconds = 1.0f;
        sound.voices = {c.voice};
        const std::vector<std::int16_t> samples = RenderSound(sound);
        ASSERT_EQ(std::size_t(rate), samples.size()) << c.what;
        // The same peak is expected of such different voices, so rendering has to scale its result
        // to that level.
        EXPECT_EQ(int(std::lround(kSynthPeak * 32767)), Peak(samples)) << c.what;
        EXPECT_EQ(samples, RenderSound(sound)) << c.what;
        if (c.firstTenthCrossings < 0)
        {
            // Noise has no pitch to count, but it must change sign at more than a quarter of its
            // samples.
            EXPECT_GT(ZeroCrossings(samples, 0, rate), rate / 4) << c.what;
            continue;
        }
        EXPECT_NEAR(c.firstTenthCrossings, ZeroCrossings(samples, 0, rate / 10), 4) << c.what;
        EXPECT_NEAR(c.lastTenthCrossings, ZeroCrossings(samples, rate - rate / 10, rate), 4) << c.what;
    }
    SynthSound silence;
    silence.seconds = 0.5f;
    // With no voices there is no peak to scale by, and the result must stay at zero.
    EXPECT_EQ(0, Peak(RenderSound(silence)));
}

TEST(SoundSynthesiser, ScoresPlaceNotesAndRestsAndLoopWithoutAStep)
{
    SynthSound loop;
    float end = 0;
    std::string error;
    ASSERT_TRUE(AddScoreVoices("A4 - C#5:2 Bb3", 0.25f, SynthVoice::kSine, 0.4f, loop.voices, end, error)) << error;
    // One beat each for A4, the rest and Bb3 and two for C#5 make five beats of 0.25 s. The rest
    // takes time but adds no voice.
    EXPECT_FLOAT_EQ(1.25f, end);
    ASSERT_EQ(3u, loop.voices.size());
    EXPECT_NEAR(440.0f, loop.voices[0].startHz, 0.01f);
    // C#5 lies four semitones above A4: 440 * 2^(4/12) is 554.37.
    EXPECT_NEAR(554.37f, loop.voices[1].startHz, 0.01f);
    EXPECT_FLOAT_EQ(0.5f, loop.voices[1].start);
    EXPECT_FLOAT_EQ(0.5f, loop.voices[1].length);
    EXPECT_NEAR(233.08f, loop.voices[2].startHz, 0.01f);
    loop.seconds = end;
    const std::vector<std::int16_t> samples = RenderSound(loop);
    // The rest is silent; the end joins the start within 1/64 of full scale, and so does every
    // step between neighbouring samples at the notes' edges.
    const int rest = int(0.25 * loop.sampleRate);
    // A beat need not be a whole number of samples, so one is left out at each end.
    EXPECT_EQ(0, Peak(std::vector<std::int16_t>(samples.begin() + rest + 1, samples.begin() + 2 * rest - 1)));
    EXPECT_LE(std::abs(int(samples.back()) - int(samples.front())), 32768 / 64);
    for (int edge : {rest, 2 * rest, 4 * rest})
        EXPECT_LE(std::abs(int(samples[edge]) - int(samples[edge - 1])), 32768 / 64) << edge;

    const char* const bad[] = {"H4", "C9", "C4:0", "C", "Cb", "E#x4"};
    for (const char* score : bad)
    {
        std::vector<SynthVoice> voices;
        EXPECT_FALSE(AddScoreVoices(score, 0.25f, SynthVoice::kSine, 0.4f, voices, end, error)) << score;
        EXPECT_NE(std::string::npos, error.find(score)) << error;
    }
}

TEST(SoundSynthesiser, WavFilesHoldTheSamplesAfterTheirHeader)
{
    const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
    const std::vector<std::uint8_t> wav = WriteWav(samples, 22050);
    ASSERT_EQ(44u + 8u, wav.size());
    EXPECT_EQ("RIFF", std::string(wav.begin(), wav.begin() + 4));
    EXPECT_EQ("WAVEfmt ", std::string(wav.begin() + 8, wav.begin() + 16));
    EXPECT_EQ(22050, wav[24] | wav[25] << 8 | wav[26] << 16 | wav[27] << 24);
    EXPECT_EQ(8, wav[40]);
    // The third sample starts at 44 + 2 * 2 = 48, low byte first; the cast brings back its sign.
    EXPECT_EQ(std::int16_t(-1000), std::int16_t(wav[48] | wav[49] << 8));
}
