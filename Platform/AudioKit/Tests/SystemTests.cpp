// The system's set-up and outputs: errors before Init, what the output reports, the no-sound
// thread, the WAV sink's file, and SDL2 through its disk driver.

#include "Platform/AudioKit/Tests/KitTestSupport.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

using namespace AudioKit;
using namespace AudioTestData;

namespace
{
// A file that cannot be opened gives an empty vector, not an error, so callers assert the size
// before they copy from fixed offsets. Binary mode keeps the platform from translating bytes that
// look like line ends.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

TEST(AudioKitErrors, KnownResultsHaveTheirTextAndOthersAreUnknown)
{
    EXPECT_STREQ(GetErrorText(kErrFormat), "Unsupported file or audio format.");
    EXPECT_STREQ(GetErrorText(kErrInvalidHandle), "An invalid object handle was used.");
    // One negative code, several small ones and a large one must all reach the fallback text. The
    // code is streamed into the failure message because the loop shares one expectation.
    for (int code : {-1, 9, 24, 37, 97, 1000})
        EXPECT_STREQ(GetErrorText(code), "Unknown error.") << code;
}

TEST(AudioKitSystem, AnUninitialisedSystemAnswersErrorsAndLocksNothing)
{
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    std::uint32_t high = 0, low = 0;
    ChannelGroup* group = nullptr;
    DSP* dsp = nullptr;
    Reverb* reverb = nullptr;
    Sound* sound = nullptr;
    CreateSoundExInfo info = {};
    info.cbsize = sizeof(info);
    // The length is that of "abcd" without its terminator, since data in memory has no file size
    // to go by.
    info.length = 4;
    EXPECT_EQ(system->GetDSPClock(&high, &low), kErrUninitialized);
    EXPECT_EQ(system->LockDSP(), kErrUninitialized);
    // Unlike the calls around it, this one answers a parameter error: the refused LockDSP took no
    // lock, so there is nothing to give back.
    EXPECT_EQ(system->UnlockDSP(), kErrInvalidParameter);
    EXPECT_EQ(system->Update(), kErrUninitialized);
    EXPECT_EQ(system->GetMasterChannelGroup(&group), kErrUninitialized);
    EXPECT_EQ(system->CreateChannelGroup("x", &group), kErrUninitialized);
    EXPECT_EQ(system->CreateDSPByType(kDSPTypeLowPass, &dsp), kErrUninitialized);
    EXPECT_EQ(system->CreateReverb(&reverb), kErrUninitialized);
    EXPECT_EQ(system->CreateSound("abcd", kModeOpenMemory, &info, &sound), kErrUninitialized);
    EXPECT_EQ(sound, nullptr);
    // A channel that no PlaySound filled in refers to no voice, so it answers an invalid handle
    // and not the system's uninitialised error.
    Channel stale;
    bool paused = false;
    EXPECT_EQ(stale.GetPaused(&paused), kErrInvalidHandle);
    EXPECT_EQ(system->Release(), kOK);
}

TEST(AudioKitSystem, SetUpIsRefusedOnceInitialisedAndBadValuesAreRefused)
{
    // The sink goes in before Init so that the test needs no sound device.
    WavSink sink;
    SetOutputOverride(&sink);
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    EXPECT_EQ(system->SetSpeakerMode(99), kErrInvalidParameter);
    EXPECT_EQ(system->SetDSPBufferSize(0, 4), kErrInvalidParameter);
    // 512 frames is an accepted length, as the call after Close shows, so the refusal here is for
    // the count of one buffer.
    EXPECT_EQ(system->SetDSPBufferSize(512, 1), kErrInvalidParameter);
    EXPECT_EQ(system->SetOutput(42), kErrInvalidParameter);
    // A refused Init must leave the system uninitialised; otherwise the valid Init that follows
    // would answer kErrInitialized.
    EXPECT_EQ(system->Init(0, 0, nullptr), kErrInvalidParameter);
    ASSERT_EQ(system->Init(100, 0, nullptr), kOK);
    EXPECT_EQ(system->Init(100, 0, nullptr), kErrInitialized);
    EXPECT_EQ(system->SetSpeakerMode(kSpeakerModeStereo), kErrInitialized);
    // The same values are accepted after Close, which shows that the refusal comes from the
    // system's state and not from the arguments.
    EXPECT_EQ(system->SetDSPBufferSize(512, 4), kErrInitialized);
    // Closed, it can be set up and started again.
    ASSERT_EQ(system->Close(), kOK);
    EXPECT_EQ(system->SetDSPBufferSize(512, 4), kOK);
    EXPECT_EQ(system->Init(10, 0, nullptr), kOK);
    EXPECT_EQ(system->Release(), kOK);
    // The sink is local to the test, so the system is released first and the override removed
    // last; no system may use the sink after it is gone.
    SetOutputOverride(nullptr);
}

TEST(AudioKitSystem, TheSinkStandsForTheDeviceItsSettingsDescribe)
{
    OutputSettings settings;
    settings.sampleRate = 22050;
    settings.driverCount = 0;
    settings.controlPanelSpeakerMode = kSpeakerModeMono;
    WavSink sink(settings);
    SetOutputOverride(&sink);
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    // Starting at -1 keeps an output that was never written from passing for the expected count of
    // 0.
    int count = -1, speakerMode = -1;
    ASSERT_EQ(system->GetNumDrivers(&count), kOK);
    EXPECT_EQ(count, 0);
    // Driver 0 must answer its capabilities even though the count just reported is zero.
    ASSERT_EQ(system->GetDriverCaps(0, nullptr, &speakerMode), kOK);
    EXPECT_EQ(speakerMode, kSpeakerModeMono);
    ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
    int rate = 0, channels = 0;
    ASSERT_EQ(system->GetSoftwareFormat(&rate, &channels), kOK);
    EXPECT_EQ(rate, 22050);
    // The mono setting is only what the device reports. Since SetSpeakerMode was not called, the
    // mix stays at two channels.
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(system->Release(), kOK);
    SetOutputOverride(nullptr);
}

// With the no-sound output chosen, the sink mixes (voices advance and end) but keeps silence.
TEST(AudioKitSystem, TheNoSoundOutputRunsVoicesSilently)
{
    WavSink sink;
    SetOutputOverride(&sink);
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    ASSERT_EQ(system->SetOutput(kOutputNoSound), kOK);
    ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
    const std::vector<std::uint8_t> wav = MakeWav(Constant(0.5f, 100), 1, 44100);
    CreateSoundExInfo info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<std::uint32_t>(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kMode2D, &info, &sound),
              kOK);
    Channel channel;
    ASSERT_EQ(system->PlaySound(kChannelFree, sound, false, &channel), kOK);
    // The sound holds 100 frames at the sink's own rate, so a single pull of 1024 runs well past
    // its end.
    sink.Pull(1024);
    // The sound is a constant 0.5, so any part of the mix that the sink kept would show here as a
    // nonzero sample.
    for (float sample : sink.GetSamples())
        ASSERT_EQ(sample, 0.0f);
    bool playing = false;
    // An ended voice gives up its handle, so the call fails instead of answering false. This is
    // what proves that the voice advanced although nothing was heard.
    EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(system->Release(), kOK);
    SetOutputOverride(nullptr);
}

// Where no sound device opens, the system still starts, silent, and says once why there is no sound:
// when its own start on the device fails, and when a count of the devices found none and the
// no-sound output was chosen for that (as the engine's audio manager does).
TEST(AudioKitSystem, WithoutASoundDeviceOneLineSaysSoAndThePlayGoesOnSilently)
{
    // Set before any system is created, and in force to the end of the test, so that SDL finds no
    // driver in either pass.
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "no-such-sound-driver");
    for (const bool countFirst : {false, true})
    {
        SCOPED_TRACE(countFirst ? "counted, then no sound chosen" : "the device's start failed");
        // A fresh capture for each pass lets the count below start from zero.
        ScopedLogCapture log;
        System* system = nullptr;
        ASSERT_EQ(System::Create(&system), kOK);
        if (countFirst)
        {
            int devices = -1;
            ASSERT_EQ(system->GetNumDrivers(&devices), kOK);
            EXPECT_EQ(devices, 0);
            ASSERT_EQ(system->SetOutput(kOutputNoSound), kOK);
        }
        ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
        std::uint32_t high = 0, low = 0;
        // The clock must still answer, which shows that Init left a working system and not a
        // half-started one.
        EXPECT_EQ(system->GetDSPClock(&high, &low), kOK);
        EXPECT_EQ(system->Release(), kOK);
        // Counted after Release, so a second line from Init, the clock query or the shutdown would
        // fail the test too.
        ASSERT_EQ(log.Count(), 1u) << log.ConsoleText();
        const CapturedLogEntry line = log.Entries()[0];
        EXPECT_EQ(line.mode, kLogModeLog);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(line.message.rfind("No sound device could be opened (", 0), 0u) << line.message;
        EXPECT_NE(line.message.find("no-such-sound-driver"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find('\n'), std::string::npos) << line.message;
    }
    // Asked for no sound, it says nothing.
    ScopedLogCapture log;
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    // The difference from the counted pass is that GetNumDrivers was not called, so silence is the
    // caller's own choice and not the result of a missing device.
    ASSERT_EQ(system->SetOutput(kOutputNoSound), kOK);
    ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
    EXPECT_EQ(system->Release(), kOK);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

// Without a sink, the no-sound output is a thread that keeps the pace of real time.
TEST(AudioKitSystem, WithoutASinkTheNoSoundOutputAdvancesTheClockOnItsOwn)
{
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    ASSERT_EQ(system->SetOutput(kOutputNoSound), kOK);
    // Small blocks make the clock move in steps of 256, so the 2048 awaited below is eight blocks.
    ASSERT_EQ(system->SetDSPBufferSize(256, 4), kOK);
    ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
    std::uint32_t high = 0, low = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polling up to a deadline lets a slow machine pass, while a thread that never runs fails the
    // test instead of hanging it.
    while (low < 2048 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(system->GetDSPClock(&high, &low), kOK);
    }
    EXPECT_GE(low, 2048u);
    // The clock may have passed 2048 by the time it is read, but it must stand on a block
    // boundary.
    EXPECT_EQ(low % 256, 0u);
    EXPECT_EQ(system->Release(), kOK);
}

TEST(AudioKitSystem, TheSinkWritesAFloatWavFileThatReadsBack)
{
    TempFolder folder("audiokit");
    const std::string path = folder.File("mix.wav");
    {
        WavSink sink;
        ASSERT_TRUE(sink.OpenFile(path));
        SetOutputOverride(&sink);
        System* system = nullptr;
        ASSERT_EQ(System::Create(&system), kOK);
        ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
        // Float samples carry 0.5 exactly, so the file can be compared without a tolerance.
        const std::vector<std::uint8_t> wav = MakeWav(Constant(0.5f, 300), 1, 44100, kWavFloat);
        CreateSoundExInfo info = {};
        info.cbsize = sizeof(info);
        info.length = static_cast<std::uint32_t>(wav.size());
        Sound* sound = nullptr;
        ASSERT_EQ(system->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kMode2D, &info,
                                      &sound),
                  kOK);
        Channel channel;
        ASSERT_EQ(system->PlaySound(kChannelFree, sound, false, &channel), kOK);
        // Panned fully left, the left channel gets the whole 0.5, which is the value checked at
        // the first frame.
        ASSERT_EQ(channel.SetPan(-1.0f), kOK);
        // Two pulls show that the second is appended after the first: 735 + 735 = 1470 frames.
        sink.Pull(735);
        sink.Pull(735);
        EXPECT_EQ(system->Release(), kOK);
        SetOutputOverride(nullptr);
        // Close writes the final sizes into the header, so it must come before the file is read.
        sink.Close();
    }

    // Read back through the kit's own WAV decoding.
    std::vector<std::uint8_t> file = ReadBytes(path);
    // A frame is two floats, 8 bytes, so the file is 44 + 11760 = 11804 bytes.
    ASSERT_EQ(file.size(), 44u + 1470u * 8u);
    WavSink reader;
    SetOutputOverride(&reader);
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound(path.c_str(), kMode2D, nullptr, &sound), kOK);
    std::uint32_t frames = 0;
    int channels = 0, format = 0;
    ASSERT_EQ(sound->GetLength(&frames, kTimeUnitPCM), kOK);
    ASSERT_EQ(sound->GetFormat(nullptr, &format, &channels, nullptr), kOK);
    EXPECT_EQ(frames, 1470u);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(format, kSoundFormatPCMFloat);
    float first = 0.0f, afterEnd = 1.0f;
    std::memcpy(&first, file.data() + 44, 4);
    // Byte 44 + 300 * 8 = 2444 is the left sample of the first frame after the sound; zero there
    // means that the voice stopped exactly at its length.
    std::memcpy(&afterEnd, file.data() + 44 + 300 * 8, 4);
    EXPECT_EQ(first, 0.5f);
    EXPECT_EQ(afterEnd, 0.0f);
    EXPECT_EQ(system->Release(), kOK);
    SetOutputOverride(nullptr);
}

// SDL2's disk driver writes what the device would play to a file; the tone must be in it. SDL's
// device thread writes whole blocks of silence while the device is still paused after opening,
// which the mixer's clock does not count: how many depends on thread timing, so the file may hold
// any whole number of extra blocks before the mix, but the start must land on its frame inside one.
TEST(AudioKitSdlOutput, TheMixReachesSdlsDiskDriver)
{
    TempFolder folder("audiokit-sdl");
    const std::string path = folder.File("sdl.raw");
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    // With no delay the disk driver does not wait between blocks, so the test runs faster than
    // real time.
    ScopedEnvironmentVariable delay("SDL_DISKAUDIODELAY", "0");
    ScopedEnvironmentVariable file("SDL_DISKAUDIOFILE", path.c_str());

    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    int drivers = 0;
    ASSERT_EQ(system->GetNumDrivers(&drivers), kOK);
    EXPECT_GE(drivers, 1);
    ASSERT_EQ(system->SetOutput(kOutputSDL), kOK);
    ASSERT_EQ(system->SetDSPBufferSize(1024, 4), kOK);
    ASSERT_EQ(system->Init(8, 0, nullptr), kOK);
    // At 44100 frames the sound outlasts the 8192 that the test waits for after the start.
    const std::vector<std::uint8_t> wav = MakeWav(Constant(0.25f, 44100), 1, 44100, kWavFloat);
    CreateSoundExInfo info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<std::uint32_t>(wav.size());
    Sound* sound = nullptr;
    // The lock holds the mixer still, so the clock read below is still current when the start is
    // set from it.
    ASSERT_EQ(system->LockDSP(), kOK);
    ASSERT_EQ(system->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kMode2D, &info, &sound),
              kOK);
    Channel channel;
    // Started paused, so that no frame is mixed before the pan and the delay are in place.
    ASSERT_EQ(system->PlaySound(kChannelFree, sound, true, &channel), kOK);
    ASSERT_EQ(channel.SetPan(-1.0f), kOK);
    std::uint32_t high = 0, low = 0;
    ASSERT_EQ(system->GetDSPClock(&high, &low), kOK);
    const std::uint32_t block = 1024;
    // One block ahead, the start is still to come when the lock opens. The extra 300 puts it
    // inside a block: from a clock of 4096 it is 5420, so a start rounded to a block boundary
    // would be caught.
    const std::uint32_t start = low + block + 300;
    ASSERT_EQ(channel.SetDelay(kDelayTypeDSPClockStart, high, start), kOK);
    ASSERT_EQ(channel.SetPaused(false), kOK);
    ASSERT_EQ(system->UnlockDSP(), kOK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (low < start + 8192 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(system->GetDSPClock(&high, &low), kOK);
    }
    // Release ends the output before the file is read, so the device thread no longer writes to
    // it.
    EXPECT_EQ(system->Release(), kOK);

    // Float frames, two channels: silence up to the start, then the tone on the left only.
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), (start + 4096u) * 8u);
    std::vector<float> frames(bytes.size() / 4);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 4);
    const long first = FirstNonZeroFrame(frames, 2);
    ASSERT_GE(first, static_cast<long>(start));
    // With a start of 5420 and two extra silent blocks, the first sound is at 7468: late is 2048,
    // and the remainder by 1024 is 0.
    const long late = first - static_cast<long>(start);
    EXPECT_EQ(late % block, 0) << "the start is off its frame by " << late % block;
    // Checks the index of the right sample, the higher of the two read below, before either is
    // used.
    ASSERT_LT(static_cast<std::size_t>(2 * (first + 100) + 1), frames.size());
    EXPECT_FLOAT_EQ(frames[2 * (first + 100)], 0.25f);
    EXPECT_EQ(frames[2 * (first + 100) + 1], 0.0f);
}
