// The audio manager: set-up over the kit (speaker modes, buffers, the no-sound device, failures
// that leave no half-made system), scheduled starts on the DSP clock, pause and resume, rebuilds.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cmath>
#include <limits>
#include <thread>

using namespace AudioTestData;

namespace
{
// Steps through interleaved stereo samples two at a time, starting at the channel's own offset,
// and returns a frame number, not a sample index: a first sound at index 2001 on channel 1 gives
// frame 1000. A silent channel gives -1.
long FirstNonZeroInChannel(const std::vector<float>& frames, int channel)
{
    for (std::size_t i = channel; i < frames.size(); i += 2)
        if (frames[i] != 0.0f)
            return static_cast<long>(i / 2);
    return -1;
}
} // namespace

// Adds no set-up of its own: each test calls StartAudio itself, because the output settings,
// buffer size and speaker mode differ from test to test.
class AudioManagerTest : public AudioTest
{
};

TEST_F(AudioManagerTest, TheSpeakerModeFollowsTheControlPanelUnlessItIsPrologic)
{
    struct Case
    {
        int wanted;
        int controlPanel;
        int used;
    };
    // A wanted mode above the control panel's falls back to it, as 6 does with 2, while one at or
    // below it is kept, as 1 is with 2. Mode 7 is the exception and stays 7 although the panel
    // says 2.
    const Case cases[] = {{6, 2, 2}, {7, 2, 7}, {1, 2, 1}, {2, 6, 2}, {5, 5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.wanted << " with caps " << c.controlPanel);
        AudioKit::OutputSettings settings;
        settings.controlPanelSpeakerMode = c.controlPanel;
        AudioManager& manager = StartAudio(settings, 0, c.wanted);
        ASSERT_NE(manager.GetSystem(), nullptr);
        int used = -1;
        manager.GetSystem()->GetSpeakerMode(&used);
        EXPECT_EQ(used, c.used);
    }
}

TEST_F(AudioManagerTest, BufferSizesAndDevicesAreTakenAsSet)
{
    // A buffer size of 0 leaves the kit's own block of 1024 frames in place, while 512 is used as
    // given.
    StartAudio(AudioKit::OutputSettings(), 0);
    std::uint32_t block = 0;
    m_Manager->GetSystem()->GetDSPBufferSize(&block, nullptr);
    EXPECT_EQ(block, 1024u);
    StartAudio(AudioKit::OutputSettings(), 512);
    m_Manager->GetSystem()->GetDSPBufferSize(&block, nullptr);
    EXPECT_EQ(block, 512u);

    // Without a driver the manager picks the no-sound output: voices run, and nothing is heard.
    AudioKit::OutputSettings silent;
    silent.driverCount = 0;
    StartAudio(silent);
    ASSERT_NE(m_Manager->GetSystem(), nullptr);
    int output = -1;
    m_Manager->GetSystem()->GetOutput(&output);
    EXPECT_EQ(output, AudioKit::kOutputNoSound);
    // The clip is 500 frames long, so the 1024 frames pulled below run past its end. The source
    // can stop playing only if its voice advances although nothing is heard.
    AudioSource& source = MakeSource(&MakeWavClip(Constant(0.5f, 500)));
    source.Play(0);
    RunAudioFrame();
    EXPECT_TRUE(source.IsPlaying());
    for (float sample : Pull(1024))
        ASSERT_EQ(sample, 0.0f);
    RunAudioFrame();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioManagerTest, ASetUpFailureIsLoggedAndLeavesNoHalfMadeSystem)
{
    {
        ScopedLogCapture log;
        // The kit refuses a negative buffer size, which makes set-up fail after it has begun; the
        // manager must then hold a null system, not one that is partly configured.
        StartAudio(AudioKit::OutputSettings(), -5);
        EXPECT_EQ(m_Manager->GetSystem(), nullptr);
        EXPECT_NE(log.ConsoleText().find("AudioKit failed to set DSP Buffer size ... An invalid parameter was passed."),
                  std::string::npos)
            << log.ConsoleText();
        EXPECT_NE(log.ConsoleText().find("Runtime/Audio/AudioManager"), std::string::npos);
        EXPECT_EQ(m_Manager->GetLastErrorCode(), AudioKit::kErrInvalidParameter);
    }
    // Later passes and sounds do nothing, and a later set-up can succeed.
    m_Manager->Update();
    m_Manager->FixedUpdate();
    m_Manager->SetPause(2);
    AudioKit::CreateSoundExInfo info = {};
    info.cbsize = sizeof(info);
    // With no system the sound is refused before its data matters, and the error changes from the
    // invalid parameter left by set-up to uninitialized.
    EXPECT_EQ(m_Manager->CreateSound("x", info, AudioKit::kModeOpenMemory, false), nullptr);
    EXPECT_EQ(m_Manager->GetLastErrorCode(), AudioKit::kErrUninitialized);
    // The size has to be corrected before Awake, which is where the system is built again.
    m_Manager->SetDSPBufferSize(256);
    m_Manager->Awake(1);
    EXPECT_NE(m_Manager->GetSystem(), nullptr);
}

TEST_F(AudioManagerTest, ARefusedSpeakerModeIsAWarningAndSetUpGoesOn)
{
    ScopedLogCapture log;
    // A speaker mode the kit has no number for (from a damaged settings file).
    StartAudio(AudioKit::OutputSettings(), 0, -1);
    EXPECT_NE(m_Manager->GetSystem(), nullptr);
    EXPECT_NE(log.ConsoleText().find("AudioKit failed to set speaker mode ... An invalid parameter was passed."),
              std::string::npos)
        << log.ConsoleText();
    // Just one entry: the refused mode must not cause further failures later in set-up.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AudioManagerTest, SourcesPlayedInOneFrameStartOnOneClockReadingPlusTheirDelay)
{
    struct Case
    {
        int buffer;
        std::uint64_t initialClock;
        std::uint64_t delay;
    };
    const std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
    // The clock's low word wraps before the frame (-100) or between the frame and the start (-2000,
    // the carry into the high word); a start beyond the clock's range never comes.
    const Case cases[] = {{512, 0, 1000},
                          {0, 0, 1000},
                          {0, 0, 0},
                          {512, 0x100000000ull - 100, 300},
                          {512, 0x100000000ull - 2000, 1000},
                          {512, 0, never},
                          {512, never - 20000, 30000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "buffer " << c.buffer << ", clock " << c.initialClock << ", delay "
                                        << c.delay);
        AudioKit::OutputSettings settings;
        settings.initialDSPClock = c.initialClock;
        StartAudio(settings, c.buffer);
        // Moves the clock off its initial value before anything plays. Blocks are mixed whole, so
        // with a 512-frame buffer these 735 frames take the clock to 1024.
        m_Sink->Pull(735);
        AudioClip& clip = MakeWavClip(Constant(0.5f, 20000));
        AudioSource& left = MakeSource(&clip);
        AudioSource& right = MakeSource(&clip);
        // Hard left and hard right keep the two sources apart, so each output channel shows the
        // start of one source.
        left.SetPan(-1.0f);
        right.SetPan(1.0f);
        left.Play(c.delay);
        right.Play(c.delay);
        EXPECT_TRUE(left.IsPlaying());
        // Read before the frame runs, because the starts are counted from this reading; nothing is
        // pulled in between, so the clock stands still.
        const std::uint64_t clock = Clock();
        RunAudioFrame();
        // Subtracting from the largest value avoids the overflow that clock + delay would have. In
        // the last case the clock is 18976 short of the end of its range, so a delay of 30000 does
        // not fit.
        const bool startsInRange = c.delay <= never - clock;
        m_Sink->Pull(static_cast<std::uint32_t>(startsInRange ? c.delay : 10000) + 4096);
        const std::vector<float>& out = m_Sink->GetSamples();
        // The sink has kept its samples since the first pull, so the index counts from the initial
        // clock: a clock of 1024 and a delay of 1000 give frame 2024 in the first case.
        const long start = startsInRange ? static_cast<long>(clock + c.delay - c.initialClock) : -1;
        EXPECT_EQ(FirstNonZeroInChannel(out, 0), start);
        EXPECT_EQ(FirstNonZeroInChannel(out, 1), start);
    }
}

TEST_F(AudioManagerTest, PauseAndResumeGiveBackExactlyTheSourcesThatWerePlaying)
{
    StartAudio();
    std::vector<float> ramp;
    // Each sample's value tells its position in the clip, so the first sample after the pause
    // shows where playback went on.
    for (int i = 0; i < 40000; ++i)
        ramp.push_back(i / 40000.0f);
    AudioClip& rampClip = MakeWavClip(ramp);
    AudioClip& shortClip = MakeWavClip(Constant(0.5f, 100));
    AudioSource& a = MakeSource(&rampClip);
    AudioSource& b = MakeSource(&rampClip);
    AudioSource& c = MakeSource(&rampClip);
    AudioSource& ended = MakeSource(&shortClip);
    AudioSource& paused = MakeSource(&rampClip);
    for (AudioSource* s : {&a, &b, &c, &ended, &paused})
        s->Play(0);
    // Only a is heard on the left once the short clip has ended and the fifth source is paused, so
    // the left channel carries a's ramp unmixed.
    a.SetPan(-1.0f);
    b.SetPan(1.0f);
    c.SetPan(1.0f);
    RunAudioFrame();
    Pull(1024);
    // Paused on its own before the manager pauses everything; the later resume must not start it
    // again.
    paused.Pause();
    RunAudioFrame();
    EXPECT_FALSE(ended.IsPlaying());

    m_Manager->SetPause(2);
    for (AudioSource* s : {&a, &b, &c, &ended, &paused})
        EXPECT_FALSE(s->IsPlaying());
    for (float sample : Pull(2048))
        ASSERT_EQ(sample, 0.0f);

    m_Manager->SetPause(0);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_FALSE(ended.IsPlaying());
    EXPECT_FALSE(paused.IsPlaying());
    // a goes on where it stopped: frame 1024 of its ramp.
    const std::vector<float> out = Pull(1024);
    // The 2048 frames pulled during the pause must not count, so the value is 1024 / 40000 =
    // 0.0256.
    EXPECT_FLOAT_EQ(out[0], 1024 / 40000.0f);
}

TEST_F(AudioManagerTest, ANewSpeakerModeRebuildsTheSystemWithItsSoundsFiltersAndZones)
{
    StartAudio();
    // Streamed from memory, the clip keeps its bytes and can make its sound again.
    AudioClip& tone = MakeClip(MakeWav(Tone(5000, 44100, 44100), 1, 44100, kWavFloat), AudioKit::kSoundTypeUnknown,
                               AudioClip::kCompressedInMemory, false);
    ASSERT_NE(tone.GetSound(), nullptr);
    GameObject& ears = MakeObject("Ears");
    AddComponent<AudioListener>(ears);
    AudioLowPassFilter& filter = AddComponent<AudioLowPassFilter>(ears);
    filter.SetCutoffFrequency(100.0f);
    filter.Update();
    AudioReverbZone& zone = AddComponent<AudioReverbZone>(MakeObject("Zone"));
    ASSERT_NE(zone.GetKitReverb(), nullptr);

    m_Manager->SetDefaultSpeakerMode(AudioKit::kSpeakerModeMono);
    // Awake rebuilds the system with the new mode. The sound and the reverb are asked for again
    // afterwards, since pointers taken earlier belong to the old system.
    m_Manager->Awake(0);
    ASSERT_NE(m_Manager->GetSystem(), nullptr);
    int mode = -1;
    m_Manager->GetSystem()->GetSpeakerMode(&mode);
    EXPECT_EQ(mode, AudioKit::kSpeakerModeMono);
    EXPECT_NE(tone.GetSound(), nullptr);
    EXPECT_NE(zone.GetKitReverb(), nullptr);

    // The listener's low-pass is on the wet mix again: the tone is all but gone; bypassed, it is
    // back at its level (mixed to one channel now, which the sink copies to both of its own).
    AudioSource& source = MakeSource(&tone);
    source.SetLoop(true);
    source.Play(0);
    RunAudioFrame();
    std::vector<float> out = Pull(8192);
    const double filtered = Rms(out, 2, 0, 4096, 4096);
    filter.SetEnabled(false);
    out = Pull(8192);
    const double open = Rms(out, 2, 0, 4096, 4096);
    // 0.5 / sqrt(2), about 0.354, is the RMS level of a sine with a peak of 0.5, so the bypassed
    // filter has to leave the tone at full level.
    EXPECT_NEAR(open, 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_LT(20.0 * std::log10(filtered / open), -40.0);
}

TEST_F(AudioManagerTest, TheSystemCallbackTakesTheFirstDeviceWhenTheListChanges)
{
    StartAudio();
    EXPECT_EQ(AudioSystemCallback(m_Manager->GetSystem(), 1), AudioKit::kOK);
    EXPECT_EQ(AudioSystemCallback(m_Manager->GetSystem(), AudioKit::kSystemCallbackDeviceListChanged), AudioKit::kOK);
    int driver = -1;
    m_Manager->GetSystem()->GetDriver(&driver);
    EXPECT_EQ(driver, 0);
}

TEST_F(AudioManagerTest, SoundsAreCreatedFromTwoThreadsAndTheLastErrorStaysWhole)
{
    StartAudio();
    const std::vector<std::uint8_t> wav = MakeWav(Constant(0.1f, 100), 1, 44100);
    // Sixty-four equal bytes carry no header of a sound format, so each attempt fails with the
    // format error.
    const std::vector<std::uint8_t> junk(64, 7);
    auto create = [this](const std::vector<std::uint8_t>& bytes, int count) {
        for (int i = 0; i < count; ++i)
        {
            AudioKit::CreateSoundExInfo info = {};
            info.cbsize = sizeof(info);
            info.length = static_cast<std::uint32_t>(bytes.size());
            // A sound that was made belongs to the caller and is released at once, so the loop
            // does not pile them up.
            if (AudioKit::Sound* sound = m_Manager->CreateSound(reinterpret_cast<const char*>(bytes.data()), info,
                                                                AudioKit::kModeOpenMemory, false))
                sound->Release();
        }
    };
    // std::cref hands the thread a reference instead of a copy; wav outlives the thread because of
    // the join below.
    std::thread loader(create, std::cref(wav), 40);
    create(junk, 40);
    loader.join();
    // Read only after the join, when neither thread can still write it. The good sounds must not
    // clear or replace the error, whichever thread finishes last.
    EXPECT_EQ(m_Manager->GetLastErrorText(), AudioKit::GetErrorText(AudioKit::kErrFormat));
}
