// Audio clips: the kit mode each load type gives, clips streamed from their file's streaming
// resource image (written as a data build writes them), MPEG clips, stream instances, lengths and
// what a clip without a sound says.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/CacheBlockWriter.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <mpg123.h>

#include <cmath>

using namespace AudioTestData;

namespace
{
// The clip's body as a data build writes it: streamed audio goes into the image.
std::vector<std::uint8_t> WriteBody(AudioClip& clip, std::vector<std::uint8_t>& image)
{
    std::vector<std::uint8_t> body;
    MemoryCacher cache(body);
    CacheBlockWriter writer;
    writer.Start(cache);
    BinaryWriteTransfer transfer(writer, kNoTransferInstructionFlags);
    // With an image set, the clip's audio is appended to it, so writing several clips with one
    // vector places them one after another.
    transfer.SetStreamingResourceImage(&image);
    clip.WriteBinary(transfer);
    writer.Finish();
    return body;
}

// Reads a body as the player reads a file, with a streaming image at imagePath when one is given.
void ReadBody(AudioClip& clip, std::vector<std::uint8_t> body, const std::string& imagePath)
{
    // With no path the streaming image stays null, and the body is read as one that holds its
    // audio inline.
    ResourceImageSet images;
    if (!imagePath.empty())
        images.streamingImage = std::make_shared<ResourceImage>(imagePath, true);
    MemoryCacher cache(body);
    CacheBlockReader reader;
    reader.Start(cache, 0, static_cast<std::uint32_t>(body.size()));
    BinaryReadTransfer transfer(reader, kNoTransferInstructionFlags, &images);
    clip.ReadBinary(transfer);
    reader.Finish();
}

// The reference for the MPEG test: decodes the whole file with libmpg123 alone, without the kit or
// a clip.
std::vector<float> DecodeDirectly(const std::vector<std::uint8_t>& bytes)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // All output formats are cleared and then only 32-bit float is allowed, at every rate the
    // library knows, so the samples are not rounded to 16 bits.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(handle);
    // The whole file is fed at once, so when the input runs out the reader asks for more, and that
    // result ends the loop.
    mpg123_feed(handle, bytes.data(), bytes.size());
    std::vector<float> samples;
    float buffer[4096];
    for (;;)
    {
        size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer), sizeof(buffer), &done);
        // The samples are kept before the result is tested, because the last read can bring data
        // along with its end result. The count is in bytes, hence the division.
        samples.insert(samples.end(), buffer, buffer + done / sizeof(float));
        // A new format is announced before the first samples, so it must not end the loop.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return samples;
}
} // namespace

class AudioClipTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
    }

    // Makes a clip that has not been awakened: the test fills it or reads it, then calls Awake to
    // get its sound. The name is what the log tests look for.
    AudioClip& NewClip()
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
        clip->Reset();
        clip->SetName("Probe");
        m_Made.push_back(clip);
        return *clip;
    }

    // Plays the clip on a 2D source panned to the left, and answers the left channel.
    std::vector<float> PlayLeft(AudioClip& clip, std::uint32_t frames)
    {
        AudioSource& source = MakeSource(&clip);
        // Panned fully left, a mono clip reaches the left side at its full level, so the tests can
        // compare samples without scaling them.
        source.SetPan(-1.0f);
        source.Play(0);
        RunAudioFrame();
        const std::vector<float> out = Pull(frames);
        std::vector<float> left;
        // The mix interleaves left and right, so frame i has its left sample at 2 * i.
        for (std::uint32_t i = 0; i < frames; ++i)
            left.push_back(out[2 * i]);
        return left;
    }
};

TEST_F(AudioClipTest, EachLoadTypeGivesItsKitMode)
{
    TempFolder folder("audio-clip");
    // Each case uses the same WAV bytes, even the one typed as MPEG. The clips in the loop are not
    // awakened, so only the mode chosen from the fields and the image is tested.
    const std::vector<std::uint8_t> wav = MakeWav(Constant(0.5f, 100), 1, 44100);
    struct Case
    {
        const char* name;
        int type;
        int stream;
        bool is3D;
        bool withImage;
        std::uint32_t mode;
    };
    // A clip meant for streaming but read without an image gets the same mode as a decoded one,
    // and the two decoded rows differ only in bits 0x08 and 0x10.
    const Case cases[] = {
        {"streamed from the image", 20, 2, false, true, 0x40080CA},
        {"streamed without an image", 20, 2, false, false, 0x400884A},
        {"compressed MPEG", 13, 1, false, false, 0x4008A4A},
        {"compressed raw", 16, 1, false, false, 0x40088CA},
        {"decoded", 20, 0, false, false, 0x400884A},
        {"decoded 3D", 20, 0, true, false, 0x4008852},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioClip& source = NewClip();
        source.SetAudioData(wav, c.type, c.stream, c.is3D);
        // A file without a streaming image holds the audio inline.
        std::vector<std::uint8_t> image, body;
        if (c.withImage)
            body = WriteBody(source, image);
        else
            ASSERT_TRUE(WriteObjectToVector(source, body));
        const std::string imagePath = folder.File(std::string(c.name) + ".streamingResourceImage");
        ASSERT_TRUE(WriteBytesToFile(image.data(), static_cast<std::uint32_t>(image.size()), imagePath));
        AudioClip& clip = NewClip();
        ReadBody(clip, body, c.withImage ? imagePath : std::string());
        EXPECT_EQ(clip.GetSoundMode(), c.mode);
        // Audio in the image stays in its file and the clip holds none of it; inline audio is held
        // by the clip.
        EXPECT_EQ(clip.GetAudioData().empty(), c.withImage);
    }
    // Every channel of a 3D clip is a 3D channel.
    AudioClip& clip = MakeClip(wav, 20, 0, true);
    AudioKit::Channel channel = clip.CreateChannel();
    std::uint32_t mode = 0;
    ASSERT_EQ(channel.GetMode(&mode), AudioKit::kOK);
    EXPECT_NE(mode & AudioKit::kMode3D, 0u);
    EXPECT_EQ(mode & AudioKit::kMode2D, 0u);
    // The channel was made straight from the clip, so no source will stop it.
    channel.Stop();
}

TEST_F(AudioClipTest, AClipStreamedFromItsResourceImagePlaysTheRangeItNames)
{
    TempFolder folder("audio-clip");
    std::vector<float> ramp;
    // The samples rise from 0.002 to 1 and no two are alike, so a range that starts a sample early
    // or late shows at once.
    for (int i = 0; i < 500; ++i)
        ramp.push_back((i + 1) / 500.0f);
    AudioClip& source = NewClip();
    // Another clip's bytes come first in the image, so the range starts past 0.
    AudioClip& before = NewClip();
    before.SetAudioData(MakeWav(Constant(0.1f, 300), 1, 44100), 20, 2, false);
    // Float samples come back as they were written, without rounding to 16 bits.
    source.SetAudioData(MakeWav(ramp, 1, 44100, kWavFloat), 20, 2, false);
    std::vector<std::uint8_t> image;
    // The body is not needed here: the call is made for the bytes it adds to the image.
    WriteBody(before, image);
    // The image's size before the second clip is written is where that clip's range begins.
    const std::size_t offset = image.size();
    const std::vector<std::uint8_t> body = WriteBody(source, image);
    const std::string imagePath = folder.File("level0.streamingResourceImage");
    ASSERT_TRUE(WriteBytesToFile(image.data(), static_cast<std::uint32_t>(image.size()), imagePath));

    AudioClip& clip = NewClip();
    ReadBody(clip, body, imagePath);
    EXPECT_EQ(clip.GetResourcePath(), imagePath);
    EXPECT_EQ(clip.GetResourceOffset(), offset);
    EXPECT_EQ(clip.GetResourceSize(), image.size() - offset);
    // Reading the body only notes the path and the range; the sound is made by Awake.
    clip.Awake(1);
    ASSERT_NE(clip.GetSound(), nullptr);
    EXPECT_EQ(clip.GetFrequency(), 44100);
    EXPECT_NEAR(clip.GetLength(), 500 / 44100.0f, 0.001f);
    const std::vector<float> left = PlayLeft(clip, 500);
    for (int i = 0; i < 500; ++i)
        ASSERT_FLOAT_EQ(left[i], ramp[i]) << i;
}

TEST_F(AudioClipTest, ARangeOutsideTheResourceFileIsRefusedNamingTheFile)
{
    TempFolder folder("audio-clip");
    const std::string imagePath = folder.File("level0.streamingResourceImage");
    // The image is 1000 bytes long; only its length matters to the cases below.
    const std::vector<std::uint8_t> image(1000, 0);
    ASSERT_TRUE(WriteBytesToFile(image.data(), static_cast<std::uint32_t>(image.size()), imagePath));
    struct Case
    {
        std::int32_t size;
        std::int32_t offset;
    };
    // The first range ends at 950 + 100 = 1050, past the 1000 bytes, and the second is longer than
    // the file. The third would wrap to -2 if size and offset were added as signed 32-bit numbers,
    // so it catches a check that overflows.
    for (const Case& c : {Case{100, 950}, Case{2000, 0}, Case{0x7FFFFFFF, 0x7FFFFFFF}})
    {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.offset);
        AudioClip& writer = NewClip();
        writer.SetAudioData({}, 20, 2, false);
        std::vector<std::uint8_t> body;
        WriteObjectToVector(writer, body);
        // The inline form ends with its byte count (0); the streamed form has the range there.
        body.resize(body.size() - 4);
        // Size comes before offset, each as four bytes with the lowest first: 950 is 0x3B6 and
        // becomes B6 03 00 00.
        for (std::int32_t value : {c.size, c.offset})
            for (int i = 0; i < 4; ++i)
                body.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        AudioClip& clip = NewClip();
        ReadBody(clip, body, imagePath);
        // Capturing starts after the read, so the count covers what Awake logs.
        ScopedLogCapture log;
        clip.Awake(1);
        EXPECT_EQ(clip.GetSound(), nullptr);
        EXPECT_EQ(log.Count(), 1u) << log.ConsoleText();
        EXPECT_NE(log.ConsoleText().find("\"Probe\" lies outside its resource file \"" + imagePath + "\""),
                  std::string::npos)
            << log.ConsoleText();
    }
}

TEST_F(AudioClipTest, MpegClipsPlayWhatLibmpg123DecodesInEveryLoadType)
{
    const std::vector<std::uint8_t> mpeg = ReadAudioFixture("tone-440-mono.mp3");
    ASSERT_FALSE(mpeg.empty());
    // The same samples are expected from all three load types, so the reference is decoded once.
    const std::vector<float> direct = DecodeDirectly(mpeg);
    TempFolder folder("audio-clip");
    for (int stream : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory, AudioClip::kStreamFromResource})
    {
        SCOPED_TRACE(stream);
        AudioClip& source = NewClip();
        source.SetAudioData(mpeg, AudioKit::kSoundTypeMPEG, stream, false);
        std::vector<std::uint8_t> image;
        const std::vector<std::uint8_t> body = WriteBody(source, image);
        const std::string imagePath = folder.File("mpeg.streamingResourceImage");
        ASSERT_TRUE(WriteBytesToFile(image.data(), static_cast<std::uint32_t>(image.size()), imagePath));
        AudioClip& clip = NewClip();
        ReadBody(clip, body, imagePath);
        ScopedLogCapture log;
        clip.Awake(1);
        ASSERT_NE(clip.GetSound(), nullptr) << log.ConsoleText();
        // The fixture is mono, so each decoded sample is one frame and the length is their count
        // over the rate of 44100.
        EXPECT_NEAR(clip.GetLength(), direct.size() / 44100.0f, 0.001f);
        const std::vector<float> left = PlayLeft(clip, static_cast<std::uint32_t>(direct.size()));
        // Compared for exact equality: kit and reference must give the same floats, and the full
        // left pan must pass them on unchanged.
        for (std::size_t i = 0; i < direct.size(); ++i)
            ASSERT_EQ(left[i], direct[i]) << i;
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
    // The source tone comes through with more than 30 dB of signal over the coding noise.
    const std::vector<std::uint8_t> wav = ReadAudioFixture("tone-440-mono.wav");
    double signal = 0.0, noise = 0.0;
    for (std::size_t i = 0; i < direct.size(); ++i)
    {
        // The samples start after a 44-byte header as 16-bit values, low byte first: bytes 00 40
        // make 0x4000 = 16384, which scales to 0.5. The file must hold at least as many samples as
        // the MPEG decodes to.
        const double x = static_cast<std::int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8) / 32768.0;
        signal += x * x;
        // Samples are compared index by index, so a decode shifted in time would count as noise
        // too.
        noise += (direct[i] - x) * (direct[i] - x);
    }
    // 30 dB means that the signal's power is more than 1000 times that of the difference.
    EXPECT_GT(10.0 * std::log10(signal / noise), 30.0);
}

TEST_F(AudioClipTest, AStreamPlayedTwiceAtOnceGetsASecondSoundAndReusesTheFirstLater)
{
    AudioClip& clip = MakeClip(MakeWav(Constant(0.5f, 2000), 1, 44100), AudioKit::kSoundTypeUnknown,
                               AudioClip::kCompressedInMemory, false);
    EXPECT_EQ(clip.GetStreamInstanceCount(), 1);
    AudioSource& a = MakeSource(&clip);
    AudioSource& b = MakeSource(&clip);
    // The sources are panned apart so that each side of the mix carries just one of them.
    a.SetPan(-1.0f);
    b.SetPan(1.0f);
    a.Play(0);
    b.Play(0);
    RunAudioFrame();
    // One stream sound cannot serve two channels at different positions, so the second play needs
    // an instance of its own.
    EXPECT_EQ(clip.GetStreamInstanceCount(), 2);
    const std::vector<float> out = Pull(1024);
    // Both sides start at full level, so neither play took the sound away from the other.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    // Both end; the next play takes the first instance again (its ended channel reused).
    Pull(2048);
    // 1024 + 2048 = 3072 frames have been pulled and the clip has 2000, so both channels have
    // ended by this frame.
    RunAudioFrame();
    EXPECT_FALSE(a.IsPlaying());
    a.Play(0);
    RunAudioFrame();
    // Still two: the replay made no third instance.
    EXPECT_EQ(clip.GetStreamInstanceCount(), 2);
    EXPECT_FLOAT_EQ(Pull(1024)[0], 0.5f);
}

TEST_F(AudioClipTest, AHardwareStreamHasNoLengthUntilItIsPlayed)
{
    AudioClip& clip = NewClip();
    clip.SetAudioData(MakeWav(Constant(0.5f, 4410), 1, 44100), 20, 1, false, true);
    clip.Awake(1);
    // The first clip shows that this load type with type 20 makes no stream, which is why the
    // second is given the unknown type.
    EXPECT_EQ(clip.GetSoundMode() & AudioKit::kModeCreateStream, 0u);
    AudioClip& stream = NewClip();
    stream.SetAudioData(MakeWav(Constant(0.5f, 4410), 1, 44100), AudioKit::kSoundTypeUnknown, 1, false, true);
    stream.Awake(1);
    // The length must be read before CreateChannel, since making the channel is what brings it in.
    // The frequency is known already.
    EXPECT_EQ(stream.GetLength(), 0.0f);
    EXPECT_EQ(stream.GetFrequency(), 44100);
    AudioKit::Channel channel = stream.CreateChannel();
    EXPECT_FALSE(channel.IsNull());
    // 4410 frames at 44100 a second.
    EXPECT_FLOAT_EQ(stream.GetLength(), 0.1f);
}

TEST_F(AudioClipTest, AnAwakeAfterTheThreadedAwakeMakesNoSecondSound)
{
    AudioClip& clip = NewClip();
    clip.SetAudioData(MakeWav(Constant(0.5f, 100), 1, 44100), 20, 0, false);
    clip.ThreadAwake();
    AudioKit::Sound* sound = clip.GetSound();
    ASSERT_NE(sound, nullptr);
    // Awake has to find the sound that ThreadAwake made and keep it; a second one would have
    // another address, which the next check would notice.
    clip.Awake(3);
    EXPECT_EQ(clip.GetSound(), sound);
    // A decoded clip gives up its bytes once the sound exists.
    EXPECT_TRUE(clip.GetAudioData().empty());
}

TEST_F(AudioClipTest, AClipWithoutASoundSaysSoOnceNamingIt)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int type;
        const char* reason;
    };
    // One clip has bytes that no format accepts and the other has none, so the two messages end in
    // different reasons.
    const Case cases[] = {
        {"corrupt", std::vector<std::uint8_t>(100, 0x55), 20, "Unsupported file or audio format."},
        {"empty", {}, 20, "it holds no audio data."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioClip& clip = NewClip();
        clip.SetName(c.name);
        clip.SetAudioData(c.bytes, c.type, 0, false);
        // The capture stays open over GetLength and CreateChannel below, so a count of 1 also
        // shows that asking a clip without a sound logs nothing more.
        ScopedLogCapture log;
        clip.Awake(1);
        EXPECT_EQ(clip.GetSound(), nullptr);
        // Without a sound the clip still answers: its length is 0 and its channel is null.
        EXPECT_EQ(clip.GetLength(), 0.0f);
        EXPECT_TRUE(clip.CreateChannel().IsNull());
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_NE(log.ConsoleText().find(std::string("The audio clip \"") + c.name + "\" has no sound: " + c.reason),
                  std::string::npos)
            << log.ConsoleText();
    }
}

TEST_F(AudioClipTest, TheClipsFieldsRoundTripThroughItsTransfer)
{
    AudioClip& clip = NewClip();
    // The bytes are no real audio, which does no harm because neither clip is awakened and nothing
    // decodes them.
    clip.SetAudioData({1, 2, 3, 4, 5}, 13, 1, false, true);
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(WriteObjectToVector(clip, body));
    AudioClip& copy = NewClip();
    // The copy starts from reset fields, so the values checked below must have come from the body.
    ASSERT_TRUE(ReadObjectFromVector(copy, body));
    EXPECT_EQ(copy.GetType(), 13);
    EXPECT_EQ(copy.GetStream(), 1);
    EXPECT_FALSE(copy.Is3D());
    EXPECT_EQ(copy.GetAudioData(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}
