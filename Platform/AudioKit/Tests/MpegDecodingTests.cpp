// MPEG sounds (fixtures encoded by lame at build time from synthesised tones) decode through the
// kit exactly as libmpg123 decodes them called directly, and come close to the tone they encode.

#include "Platform/AudioKit/Tests/KitTestSupport.h"

#include <mpg123.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace AudioKit;
using namespace AudioTestData;

namespace
{
// A file that cannot be opened gives an empty vector, not an error, so a caller that needs the
// bytes has to check for that.
std::vector<std::uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream file(AudioFixturePath(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The whole stream as libmpg123 gives it in 32-bit float, interleaved.
std::vector<float> DecodeDirectly(const std::vector<std::uint8_t>& bytes, long* rate, int* channels)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing the formats and then allowing 32-bit float alone, at each rate and in mono or
    // stereo, keeps libmpg123 from choosing an integer encoding. The stream's own rate and channel
    // count are left as they are.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(handle);
    // The whole file is fed at once, so a later request for more input means the stream is used
    // up.
    mpg123_feed(handle, bytes.data(), bytes.size());
    std::vector<float> samples;
    float buffer[4096];
    for (;;)
    {
        size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer), sizeof(buffer), &done);
        // Samples are kept before the result is looked at, because the read that reports the end
        // of the input can still deliver a last, partly filled buffer.
        samples.insert(samples.end(), buffer, buffer + done / sizeof(float));
        // The new-format result announces the stream's layout, and this is where rate and channels
        // get their values. A stream that never reaches it leaves both as the caller set them.
        if (result == MPG123_NEW_FORMAT)
        {
            int encoding = 0;
            mpg123_getformat(handle, rate, channels, &encoding);
            continue;
        }
        if (result != MPG123_OK)
            break;
    }
    mpg123_delete(handle);
    return samples;
}

// The tone vemta-tone wrote (16-bit), as floats.
std::vector<float> SourceTone(const std::string& name)
{
    const std::vector<std::uint8_t> wav = ReadFixture(name);
    std::vector<float> samples;
    // Samples start after the 44-byte WAV header, low byte first: bytes 0x00 0x80 make 0x8000,
    // which is -32768 as a signed value and -1.0 as a float. An empty file gives no samples.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8) / 32768.0f);
    return samples;
}
} // namespace

class MpegDecodingTest : public KitTest
{
protected:
    void SetUp() override { Start(); }

    // Everything the sound plays, at its own rate, with each source channel on its own side at
    // full level.
    std::vector<float> PlayWhole(Sound* sound, int channels, std::uint32_t frames, int rate)
    {
        // Starts paused so that pan and frequency are in force before the first frame is mixed.
        Channel channel = Play(sound, true);
        EXPECT_EQ(channel.SetPan(channels == 1 ? -1.0f : 0.0f), kOK);
        EXPECT_EQ(channel.SetFrequency(44100.0f), kOK);
        EXPECT_EQ(channel.SetPaused(false), kOK);
        // Output is interleaved stereo whatever the source is. For mono the loop takes out[0],
        // out[2], out[4], the left side; for stereo it takes both. The 2048 extra frames are
        // pulled but not returned.
        const std::vector<float> out = Pull(frames + 2048);
        std::vector<float> played;
        for (std::uint32_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                played.push_back(out[2 * i + c]);
        return played;
    }
};

TEST_F(MpegDecodingTest, SamplesAndStreamsMatchLibmpg123CalledDirectly)
{
    for (const char* name : {"tone-440-mono.mp3", "tone-330-stereo.mp3"})
    {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty()) << AudioFixturePath(name);
        long rate = 0;
        int channels = 0;
        const std::vector<float> direct = DecodeDirectly(bytes, &rate, &channels);
        // Also protects the division by channels below, since a failed decode would leave channels
        // at 0.
        ASSERT_GT(direct.size(), 1000u);

        for (std::uint32_t mode : {kMode2D | kModeLoopOff | kModeMpegSearch,
                                   kMode2D | kModeLoopOff | kModeMpegSearch | kModeCreateStream})
        {
            SCOPED_TRACE(mode);
            Sound* sound = MakeSound(bytes, mode, kSoundTypeMPEG);
            ASSERT_NE(sound, nullptr);
            int type = 0, soundChannels = 0;
            float frequency = 0.0f;
            std::uint32_t frames = 0;
            ASSERT_EQ(sound->GetFormat(&type, nullptr, &soundChannels, nullptr), kOK);
            ASSERT_EQ(sound->GetDefaults(&frequency, nullptr), kOK);
            ASSERT_EQ(sound->GetLength(&frames, kTimeUnitPCM), kOK);
            EXPECT_EQ(type, kSoundTypeMPEG);
            EXPECT_EQ(soundChannels, channels);
            EXPECT_EQ(frequency, static_cast<float>(rate));
            // The direct decode counts single samples and the kit counts frames: 2000 stereo
            // samples are 1000 frames.
            EXPECT_EQ(frames, direct.size() / channels);

            const std::vector<float> played = PlayWhole(sound, channels, frames, static_cast<int>(rate));
            ASSERT_EQ(played.size(), direct.size());
            // Equality is exact, with no tolerance, and the first differing sample ends the test.
            for (std::size_t i = 0; i < direct.size(); ++i)
                ASSERT_EQ(played[i], direct[i]) << "sample " << i;
            sound->Release();
        }
    }
}

TEST_F(MpegDecodingTest, TheDecodedToneIsWithinThirtyDecibelsOfItsSource)
{
    const std::vector<std::uint8_t> bytes = ReadFixture("tone-440-mono.mp3");
    Sound* sound = MakeSound(bytes, kMode2D | kModeLoopOff, kSoundTypeMPEG);
    ASSERT_NE(sound, nullptr);
    std::uint32_t frames = 0;
    ASSERT_EQ(sound->GetLength(&frames, kTimeUnitPCM), kOK);
    const std::vector<float> decoded = PlayWhole(sound, 1, frames, 44100);
    const std::vector<float> source = SourceTone("tone-440-mono.wav");
    // Equal lengths keep the indexing in range. They also matter for the measure itself, since a
    // decode shifted against its source would count as noise.
    ASSERT_EQ(decoded.size(), source.size());
    double signal = 0.0, noise = 0.0;
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        signal += double(source[i]) * source[i];
        noise += (double(decoded[i]) - source[i]) * (double(decoded[i]) - source[i]);
    }
    // 30 dB means the tone's energy is more than 1000 times that of the difference, as 10 *
    // log10(1000) = 30.
    EXPECT_GT(10.0 * std::log10(signal / noise), 30.0);
}

TEST_F(MpegDecodingTest, TheLengthInMillisecondsComesFromTheScannedStream)
{
    const std::vector<std::uint8_t> bytes = ReadFixture("tone-330-stereo.mp3");
    Sound* sound = MakeSound(bytes, kMode2D | kModeCreateStream | kModeMpegSearch, kSoundTypeUnknown);
    ASSERT_NE(sound, nullptr);
    std::uint32_t ms = 0;
    ASSERT_EQ(sound->GetLength(&ms, kTimeUnitMS), kOK);
    EXPECT_EQ(ms, 500u);
}
