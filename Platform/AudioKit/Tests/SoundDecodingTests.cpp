// Sounds decode from WAV, AIFF and raw bytes, from memory or a file range, and refuse what they
// cannot decode with the format result.

#include "Platform/AudioKit/Tests/KitTestSupport.h"

#include "Tests/Support/TempFolder.h"

#include <cstdio>

using namespace AudioKit;
using namespace AudioTestData;

namespace
{
// A ramp of distinct values that each encoding can hold to within its step.
std::vector<float> Ramp(int frames, int channels)
{
    std::vector<float> samples;
    // Channel 0 climbs from -0.45 towards 0.45 and the second channel is its negative, so swapped
    // channels show up and nothing reaches full scale. With 200 frames, frame 0 is -0.45 and 0.45,
    // and frame 100 is 0 on both.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back((c == 0 ? 1.0f : -1.0f) * (0.9f * i / frames - 0.45f));
    return samples;
}

// Returns void because ASSERT_NE needs that. A failed open leaves only this helper, and the
// calling test carries on with the failure recorded.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace

class SoundDecodingTest : public KitTest
{
protected:
    void SetUp() override { Start(); }

    // Plays a 2D sound at its own rate (44100) and full volume, centred, and answers the frames,
    // undoing the centre pan so they compare with the source.
    std::vector<float> PlayBack(Sound* sound, int frames, int soundChannels)
    {
        Channel channel = Play(sound);
        // A mono sound is panned fully left so that it arrives at full level in the left output,
        // the side read below. A stereo sound at pan 0 keeps each channel on its own side.
        EXPECT_EQ(channel.SetPan(soundChannels == 1 ? -1.0f : 0.0f), kOK);
        // Exactly as many frames are pulled as are compared, so the sound has to begin on the
        // first pulled frame.
        const std::vector<float> out = Pull(static_cast<std::uint32_t>(frames));
        std::vector<float> result;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < soundChannels; ++c)
                result.push_back(out[2 * i + c]);
        return result;
    }
};

TEST_F(SoundDecodingTest, WavEncodingsDecodeToTheirSamples)
{
    struct Case
    {
        WavEncoding encoding;
        int channels;
        float tolerance;
    };
    // Each tolerance is a little wider than one step of its encoding: 1/128 for 8 bits against
    // 1/100, 1/32768 for 16 bits against 1/30000. Float has to come back unchanged.
    const Case cases[] = {
        {kWavU8, 1, 1.0f / 100}, {kWav16, 1, 1.0f / 30000}, {kWav24, 2, 1e-6f},
        {kWav32, 2, 1e-6f},      {kWavFloat, 1, 0.0f},      {kWavFloat, 2, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << ", channels " << c.channels);
        const std::vector<float> source = Ramp(200, c.channels);
        Sound* sound = MakeSound(MakeWav(source, c.channels, 44100, c.encoding), kMode2D | kModeLoopOff);
        ASSERT_NE(sound, nullptr);
        int type = 0, channels = 0;
        std::uint32_t frames = 0;
        EXPECT_EQ(sound->GetFormat(&type, nullptr, &channels, nullptr), kOK);
        EXPECT_EQ(sound->GetLength(&frames, kTimeUnitPCM), kOK);
        EXPECT_EQ(type, kSoundTypeWAV);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(frames, 200u);
        const std::vector<float> decoded = PlayBack(sound, 200, c.channels);
        for (std::size_t i = 0; i < source.size(); ++i)
            ASSERT_NEAR(decoded[i], source[i], c.tolerance) << "sample " << i;
        sound->Release();
    }
}

TEST_F(SoundDecodingTest, AiffAndRawDecodeToTheirSamples)
{
    const std::vector<float> source = Ramp(100, 2);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int type;
        int format;
        float tolerance;
    };
    // Raw bytes are the interleaved samples with no header, so the layout has to come from the
    // creation info.
    std::vector<std::uint8_t> raw16;
    for (float s : source)
        PutSample(raw16, s, kWav16);
    std::vector<std::uint8_t> rawFloat;
    for (float s : source)
        PutSample(rawFloat, s, kWavFloat);
    // Format is 0 for the AIFF cases, whose header describes the samples, and set for the raw
    // ones.
    const Case cases[] = {
        {"aiff", MakeAiff(source, 2, 44100), kSoundTypeAIFF, 0, 1.0f / 30000},
        {"aifc sowt", MakeAiff(source, 2, 44100, "sowt"), kSoundTypeAIFF, 0, 1.0f / 30000},
        {"aifc fl32", MakeAiff(source, 2, 44100, "fl32"), kSoundTypeAIFF, 0, 0.0f},
        {"raw 16", raw16, kSoundTypeRaw, kSoundFormatPCM16, 1.0f / 30000},
        {"raw float", rawFloat, kSoundTypeRaw, kSoundFormatPCMFloat, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture holds its own copy of the bytes, which outlives the sound, so the pointer
        // handed to CreateSound stays valid while it plays.
        m_Bytes.push_back(c.bytes);
        CreateSoundExInfo info = Info(c.bytes.size(), c.type);
        info.numChannels = 2;
        info.defaultFrequency = 44100;
        info.format = c.format;
        Sound* sound = nullptr;
        ASSERT_EQ(m_System->CreateSound(reinterpret_cast<const char*>(m_Bytes.back().data()),
                                        kModeOpenMemory | kMode2D | kModeLoopOff, &info, &sound),
                  kOK);
        const std::vector<float> decoded = PlayBack(sound, 100, 2);
        for (std::size_t i = 0; i < source.size(); ++i)
            ASSERT_NEAR(decoded[i], source[i], c.tolerance) << "sample " << i;
        sound->Release();
    }
}

TEST_F(SoundDecodingTest, WhatCannotBeDecodedAnswersTheFormatResult)
{
    const std::vector<std::uint8_t> wav = MakeWav(Tone(440, 44100, 100), 1, 44100);
    // The RIFF header and format chunk of a plain PCM WAV take 36 bytes, so 30 bytes end inside
    // the format description.
    std::vector<std::uint8_t> truncated(wav.begin(), wav.begin() + 30);
    std::vector<std::uint8_t> threeChannels = MakeWav(Constant(0.1f, 30, 3), 3, 44100);
    // A well-formed header with no frames has to be refused, not turned into a sound of length 0.
    std::vector<std::uint8_t> noData = MakeWav({}, 1, 44100);
    std::vector<std::uint8_t> zeroRate = MakeWav(Tone(440, 44100, 10), 1, 0);
    std::vector<std::uint8_t> text(64, 'x');
    struct Case
    {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        int type;
    };
    // The cases that pass wav use bytes that are a valid WAV, so only the requested type can cause
    // the refusal. They show that a named type is not replaced by what the data turns out to be.
    const Case cases[] = {
        {"truncated header", &truncated, 0},
        {"three channels", &threeChannels, 0},
        {"no frames", &noData, 0},
        {"rate 0", &zeroRate, 0},
        {"not audio", &text, 0},
        {"WAV named as AIFF", &wav, kSoundTypeAIFF},
        {"the platform decoder", &wav, kSoundTypePlatformDecoder},
        {"tracker IT", &wav, kSoundTypeIT},
        {"tracker MOD", &wav, kSoundTypeMOD},
        {"tracker S3M", &wav, kSoundTypeS3M},
        {"tracker XM", &wav, kSoundTypeXM},
        {"type 9", &wav, 9},
        {"type 22", &wav, 22},
        {"random bytes as MPEG", &text, kSoundTypeMPEG},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeSound(*c.bytes, kMode2D, c.type, kErrFormat), nullptr);
    }
}

TEST_F(SoundDecodingTest, RawDataNeedsItsLayout)
{
    std::vector<std::uint8_t> bytes(64, 0);
    m_Bytes.push_back(bytes);
    // Unlike the raw cases above, channel count, rate and sample format are not filled in here.
    // The result is the invalid parameter one, not the format one, and the sound pointer stays
    // null.
    CreateSoundExInfo info = Info(bytes.size(), kSoundTypeRaw);
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->CreateSound(reinterpret_cast<const char*>(m_Bytes.back().data()), kModeOpenMemory, &info, &sound),
              kErrInvalidParameter);
    EXPECT_EQ(sound, nullptr);
}

TEST_F(SoundDecodingTest, AFileRangeIsReadAndARangeOutsideTheFileIsRefused)
{
    TempFolder folder("audiokit");
    const std::vector<float> source = Ramp(64, 1);
    const std::vector<std::uint8_t> wav = MakeWav(source, 1, 44100, kWavFloat);
    // The clip sits between 100 bytes of 0xAB and 50 bytes of 0xCD, so a read that starts at the
    // wrong offset meets filler in place of the WAV header.
    std::vector<std::uint8_t> file(100, 0xAB);
    file.insert(file.end(), wav.begin(), wav.end());
    file.insert(file.end(), 50, 0xCD);
    const std::string path = folder.File("clips.resource");
    WriteFile(path, file);

    // The same range is read once as a loaded sample and once as a stream.
    for (std::uint32_t mode : {kMode2D | kModeLoopOff, kMode2D | kModeLoopOff | kModeCreateStream})
    {
        SCOPED_TRACE(mode);
        CreateSoundExInfo info = Info(wav.size());
        info.fileOffset = 100;
        Sound* sound = nullptr;
        ASSERT_EQ(m_System->CreateSound(path.c_str(), mode, &info, &sound), kOK);
        const std::vector<float> decoded = PlayBack(sound, 64, 1);
        for (std::size_t i = 0; i < source.size(); ++i)
            ASSERT_FLOAT_EQ(decoded[i], source[i]) << "sample " << i;
        sound->Release();
    }

    struct Range
    {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // The first range starts inside the file but ends 100 bytes past it. The second starts one
    // byte past the end with length 0. The third wraps in 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10,
    // which would look like a valid end if offset and length were added in that width.
    for (const Range& range : {Range{100, static_cast<std::uint32_t>(file.size())}, Range{static_cast<std::uint32_t>(file.size()) + 1, 0},
                               Range{0xFFFFFFF0u, 0x20}})
    {
        CreateSoundExInfo info = Info(range.length);
        info.fileOffset = range.offset;
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(path.c_str(), kMode2D | kModeCreateStream, &info, &sound), kErrFileBad)
            << range.offset << "+" << range.length;
    }
    // A file that does not exist has its own result, distinct from that of a bad range.
    Sound* missing = nullptr;
    EXPECT_EQ(m_System->CreateSound(folder.File("missing").c_str(), kMode2D, nullptr, &missing), kErrFileNotFound);
}

TEST_F(SoundDecodingTest, NonFiniteFloatSamplesPlayAsSilence)
{
    std::vector<float> samples = {0.25f, NAN, INFINITY, -INFINITY, 3.0f, -0.5f};
    Sound* sound = MakeSound(MakeWav(samples, 1, 44100, kWavFloat), kMode2D | kModeLoopOff);
    const std::vector<float> decoded = PlayBack(sound, 6, 1);
    // NaN and both infinities become 0, while the finite 3.0 is limited to 1.0, so infinity is not
    // treated as a very loud sample. The comparison is exact, and a NaN that got through would
    // fail it because NaN never equals itself.
    const std::vector<float> expected = {0.25f, 0.0f, 0.0f, 0.0f, 1.0f, -0.5f};
    EXPECT_EQ(decoded, expected);
}
