// The mixer, heard through the WAV sink: DSP clock and scheduled starts, resampling, levels, pan,
// groups, the low-pass, loops, seeking, streams and voice stealing.

#include "Platform/AudioKit/Tests/KitTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace AudioKit;
using namespace AudioTestData;

namespace
{
// The square root of one half: squared and added, the two sides give back the power of the
// undivided voice.
const float kCentre = 0.70710678f;  // each side of a centred mono voice

// Takes the even samples of interleaved stereo, so it must not be given mono output. Since Pull
// rounds up to whole blocks, the result is usually longer than the frames asked for, and indexes
// past the request can be valid.
std::vector<float> Channel0(const std::vector<float>& frames)
{
    std::vector<float> left;
    for (std::size_t i = 0; i < frames.size(); i += 2)
        left.push_back(frames[i]);
    return left;
}
} // namespace

// Gives these tests their own suite name. Each test gets a new fixture whose m_System is null, so
// Start has to come before any call that makes or plays a sound.
class MixerTest : public KitTest
{
};

TEST_F(MixerTest, AScheduledVoiceStartsOnItsClockFrameInsideABlock)
{
    // The clock read below is a multiple of the block, so delay modulo block is the offset inside
    // a block. The delays sit on both sides of a block edge and some blocks further on: 3000 is
    // five blocks of 512 plus 440 frames.
    struct Case
    {
        std::uint32_t block;
        std::uint64_t delay;
    };
    const Case cases[] = {{512, 0}, {512, 1}, {512, 511}, {512, 512}, {512, 3000},
                          {1024, 0}, {1024, 700}, {1024, 1023}, {1024, 44100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block " << c.block << ", delay " << c.delay);
        Start(OutputSettings(), c.block);
        // 735 is a multiple of neither block size, yet the clock must come out on a block edge at
        // or past it: it counts what was mixed, not what was handed out. Two blocks of 512 are
        // needed here, so it reads at least 1024.
        m_Sink->Pull(735);
        const std::uint64_t clock = Clock();
        EXPECT_EQ(clock % c.block, 0u);
        EXPECT_GE(clock, 735u);

        // A constant has no leading zeros, so the first sample heard marks the exact start of the
        // voice.
        Sound* sound = MakeWavSound(Constant(0.5f, 100000), 1, 44100);
        // Paused, so that no frame can be mixed before the start time is set.
        Channel channel = Play(sound, true);
        const std::uint64_t start = clock + c.delay;
        ASSERT_EQ(channel.SetDelay(kDelayTypeDSPClockStart, static_cast<std::uint32_t>(start >> 32),
                                   static_cast<std::uint32_t>(start)),
                  kOK);
        ASSERT_EQ(channel.SetPaused(false), kOK);
        // Pulls on the sink directly because the fixture's Pull clears the samples first. With
        // everything since frame 0 kept, the index of a sample is its clock frame and can be
        // compared with start.
        m_Sink->Pull(static_cast<std::uint32_t>(c.delay + 2000));
        EXPECT_EQ(FirstNonZeroFrame(m_Sink->GetSamples(), 2), static_cast<long>(start));
        // The next Start replaces the sink and overwrites m_System, so the old system has to go
        // first. Null keeps TearDown from releasing it a second time after the last case.
        m_System->Release();
        m_System = nullptr;
    }
}

TEST_F(MixerTest, TheClockCarriesIntoItsHighWordAndStartsStillLandOnTheirFrame)
{
    OutputSettings settings;
    // A hundred frames before the low word runs over, so the first block already crosses into the
    // high word.
    settings.initialDSPClock = 0x100000000ull - 100;
    Start(settings, 512);
    // Neither value is an expected answer, so a word the call left unwritten would show.
    std::uint32_t high = 7, low = 7;
    ASSERT_EQ(m_System->GetDSPClock(&high, &low), kOK);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 0xFFFFFFFFu - 99);
    // One frame asked for still mixes a whole block: 512 frames on from 100 before the carry
    // leaves the high word at 1 and the low word at 412.
    m_Sink->Pull(1);
    ASSERT_EQ(m_System->GetDSPClock(&high, &low), kOK);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 412u);

    Sound* sound = MakeWavSound(Constant(0.5f, 1000), 1, 44100);
    Channel channel = Play(sound, true);
    const std::uint64_t start = 0x100000000ull + 600;
    ASSERT_EQ(channel.SetDelay(kDelayTypeDSPClockStart, 1, 600), kOK);
    ASSERT_EQ(channel.SetPaused(false), kOK);
    m_Sink->Pull(2000);
    // The sink's first sample belongs to the initial clock, not to clock 0, so that is taken off:
    // 600 frames after the carry plus the 100 before it make index 700. That lies 188 frames into
    // the second block.
    EXPECT_EQ(FirstNonZeroFrame(m_Sink->GetSamples(), 2), static_cast<long>(start - settings.initialDSPClock));
}

TEST_F(MixerTest, VoicesResampleAtTheirFrequencyAndPlayBackwardsWhenItIsNegative)
{
    Start();
    std::vector<float> ramp;
    // Sixty-fourths are exact in binary floating point, and so are the halves between them, so
    // interpolation adds no rounding of its own.
    for (int i = 0; i < 64; ++i)
        ramp.push_back(i / 64.0f);
    Sound* sound = MakeWavSound(ramp, 1, 22050);

    // A 22050 Hz sound on a 44100 Hz output: every other frame lies halfway between two.
    Channel slow = Play(sound);
    // Panned hard left, the voice reaches the left side at gain 1, and samples compare directly
    // with the source; centred, they would be scaled by kCentre.
    ASSERT_EQ(slow.SetPan(-1.0f), kOK);
    std::vector<float> left = Channel0(Pull(8));
    // The integer division picks the source frame and the remainder adds the half step: output 3
    // is 1 + 0.5, so 1.5/64, midway between source frames 1 and 2.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(left[i], (i / 2 + (i % 2) * 0.5f) / 64.0f) << i;
    // Stopped so that the next voice is alone in the mix.
    slow.Stop();

    // Twice its own rate skips every other frame.
    Channel fast = Play(sound);
    ASSERT_EQ(fast.SetPan(-1.0f), kOK);
    // 88200 source frames a second on a 44100 Hz output is a step of two source frames for each
    // output frame: output 3 is source frame 6.
    ASSERT_EQ(fast.SetFrequency(88200.0f), kOK);
    left = Channel0(Pull(8));
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(left[i], 2 * i / 64.0f) << i;
    fast.Stop();

    // Backwards from the last frame.
    Channel back = Play(sound);
    ASSERT_EQ(back.SetPan(-1.0f), kOK);
    ASSERT_EQ(back.SetPosition(63, kTimeUnitPCM), kOK);
    // The sign gives the direction and the size gives the speed: 44100 on a 44100 Hz output steps
    // back exactly one frame at a time, so nothing is interpolated.
    ASSERT_EQ(back.SetFrequency(-22050.0f * 2.0f), kOK);
    left = Channel0(Pull(66));
    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ(left[i], (63 - i) / 64.0f) << i;
    // Frame 0 is played at output 63. Running off the front ends the voice as running off the back
    // does, leaving silence and a dead handle.
    EXPECT_EQ(left[65], 0.0f);
    bool playing = false;
    EXPECT_EQ(back.IsPlaying(&playing), kErrInvalidHandle);
}

TEST_F(MixerTest, LevelsPanMuteAndGroupVolumesMultiply)
{
    Start();
    Sound* sound = MakeWavSound(Constant(0.5f, 10000), 1, 44100);
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_System->CreateChannelGroup("parent", &parent), kOK);
    ASSERT_EQ(m_System->CreateChannelGroup("child", &child), kOK);
    ASSERT_EQ(parent->AddGroup(child), kOK);
    ASSERT_EQ(parent->SetVolume(0.5f), kOK);
    ASSERT_EQ(child->SetVolume(0.8f), kOK);

    struct Case
    {
        const char* name;
        float volume;
        float pan;
        bool mute;
        ChannelGroup* group;
        float left;
        float right;
    };
    // The expected sides follow a constant-power law: pan p becomes the angle (p + 1) * pi / 4,
    // with its cosine on the left and its sine on the right. Half right gives 3 * pi / 8, so about
    // 0.191 and 0.462 of a 0.5 signal. In the groups, both volumes apply: 0.5 * 0.5 * 0.8 = 0.2.
    const Case cases[] = {
        {"centre", 1.0f, 0.0f, false, nullptr, 0.5f * kCentre, 0.5f * kCentre},
        {"half volume", 0.5f, 0.0f, false, nullptr, 0.25f * kCentre, 0.25f * kCentre},
        {"hard right", 1.0f, 1.0f, false, nullptr, 0.0f, 0.5f},
        {"hard left", 1.0f, -1.0f, false, nullptr, 0.5f, 0.0f},
        {"constant power at half right", 1.0f, 0.5f, false, nullptr, 0.5f * std::cos(3 * M_PI / 8),
         0.5f * std::sin(3 * M_PI / 8)},
        {"muted", 1.0f, 0.0f, true, nullptr, 0.0f, 0.0f},
        {"in groups", 1.0f, -1.0f, false, child, 0.5f * 0.5f * 0.8f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Held paused until every level is set, because the very first frame is the one compared.
        Channel channel = Play(sound, true);
        ASSERT_EQ(channel.SetVolume(c.volume), kOK);
        ASSERT_EQ(channel.SetPan(c.pan), kOK);
        ASSERT_EQ(channel.SetMute(c.mute), kOK);
        if (c.group != nullptr)
        {
            ASSERT_EQ(channel.SetChannelGroup(c.group), kOK);
        }
        ASSERT_EQ(channel.SetPaused(false), kOK);
        const std::vector<float> out = Pull(4);
        EXPECT_NEAR(out[0], c.left, 1e-6f);
        EXPECT_NEAR(out[1], c.right, 1e-6f);
        channel.Stop();
    }

    // The master group scales everything.
    ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->GetMasterChannelGroup(&master), kOK);
    ASSERT_EQ(master->SetVolume(0.5f), kOK);
    Channel channel = Play(sound);
    const std::vector<float> out = Pull(4);
    EXPECT_NEAR(out[0], 0.25f * kCentre, 1e-6f);
    // Releasing a group moves its voices to the master group.
    ASSERT_EQ(channel.SetChannelGroup(child), kOK);
    // The child sits inside parent, but its voice is expected in the master group, not one level
    // up.
    ASSERT_EQ(child->Release(), kOK);
    ChannelGroup* now = nullptr;
    ASSERT_EQ(channel.GetChannelGroup(&now), kOK);
    EXPECT_EQ(now, master);
}

TEST_F(MixerTest, ASecondOrderLowPassOnAGroupCutsAFiveKilohertzToneByFortyDecibels)
{
    Start();
    // One second of 5000 Hz is a whole number of cycles, so the loop joins without a click that
    // would add other frequencies to the measurement.
    Sound* sound = MakeWavSound(Tone(5000, 44100, 44100), 1, 44100, kMode2D | kModeLoopNormal);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->CreateChannelGroup("filtered", &group), kOK);
    DSP* lowPass = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeLowPass, &lowPass), kOK);
    ASSERT_EQ(lowPass->SetParameter(kLowPassCutoff, 100.0f), kOK);
    ASSERT_EQ(lowPass->SetParameter(kLowPassResonance, 1.0f), kOK);
    ASSERT_EQ(group->AddDSP(lowPass), kOK);

    Channel channel = Play(sound, true);
    ASSERT_EQ(channel.SetChannelGroup(group), kOK);
    ASSERT_EQ(channel.SetPaused(false), kOK);
    std::vector<float> out = Pull(8192);
    // Only the second half of the pull is measured, after the filter has settled from the start of
    // the tone.
    const double filtered = Rms(out, 2, 0, 4096, 4096);

    // Bypassed, the same voice in the same group gives the reference level, so pan and volume
    // cancel out of the ratio below.
    ASSERT_EQ(lowPass->SetBypass(true), kOK);
    out = Pull(8192);
    const double open = Rms(out, 2, 0, 4096, 4096);
    // A sine's RMS is its peak over the square root of two: 0.5 becomes 0.354, and one side of a
    // centred voice 0.25.
    EXPECT_NEAR(open, 0.5 / std::sqrt(2.0) * kCentre, 1e-3);
    // A second-order low-pass falls by about 40 dB a decade. 5000 Hz is 50 times the cutoff, which
    // gives roughly 1/2500 or -68 dB, so the limit leaves wide room.
    EXPECT_LT(20.0 * std::log10(filtered / open), -40.0);

    // Detached, the unit no longer filters.
    ASSERT_EQ(lowPass->SetBypass(false), kOK);
    ASSERT_EQ(lowPass->Remove(), kOK);
    out = Pull(8192);
    EXPECT_NEAR(Rms(out, 2, 0, 4096, 4096), open, 1e-3);

    // Parameters outside what the filter can take are held to it; NaN is refused.
    float value = 0.0f;
    EXPECT_EQ(lowPass->SetParameter(kLowPassCutoff, 1e9f), kOK);
    EXPECT_EQ(lowPass->GetParameter(kLowPassCutoff, &value), kOK);
    // 22050 Hz is half the output rate, the highest frequency the output can carry.
    EXPECT_LE(value, 22050.0f);
    EXPECT_EQ(lowPass->SetParameter(kLowPassResonance, NAN), kErrInvalidParameter);
    EXPECT_EQ(lowPass->SetParameter(7, 1.0f), kErrInvalidParameter);
}

TEST_F(MixerTest, LoopsWrapSeeksJumpAndEndedVoicesAnswerInvalidHandle)
{
    Start();
    // Starts at 0.1 rather than 0, so each frame of the sound can be told from silence.
    std::vector<float> ramp;
    for (int i = 0; i < 10; ++i)
        ramp.push_back((i + 1) / 10.0f);
    Sound* sound = MakeWavSound(ramp, 1, 44100, kMode2D | kModeLoopNormal);

    Channel looping = Play(sound);
    ASSERT_EQ(looping.SetPan(-1.0f), kOK);
    // Whole blocks are mixed, so the voice has really moved on 1024 frames and not 25. That is why
    // the next part seeks before it checks anything.
    std::vector<float> left = Channel0(Pull(25));
    for (int i = 0; i < 25; ++i)
        EXPECT_FLOAT_EQ(left[i], ramp[i % 10]) << i;

    // The voice takes loop-off from the channel mode; it then ends after its last frame.
    ASSERT_EQ(looping.SetMode(kModeLoopOff), kOK);
    // Two frames are left from here, 0.9 and 1.0; the third output frame must be silent.
    ASSERT_EQ(looping.SetPosition(8, kTimeUnitPCM), kOK);
    left = Channel0(Pull(4));
    EXPECT_FLOAT_EQ(left[0], ramp[8]);
    EXPECT_FLOAT_EQ(left[1], ramp[9]);
    EXPECT_EQ(left[2], 0.0f);
    bool flag = false;
    EXPECT_EQ(looping.GetPaused(&flag), kErrInvalidHandle);
    EXPECT_EQ(looping.IsPlaying(&flag), kErrInvalidHandle);
    EXPECT_EQ(looping.SetVolume(1.0f), kErrInvalidHandle);

    // Seeking in milliseconds: 44.1 frames per millisecond.
    std::vector<float> longer;
    for (int i = 0; i < 44100; ++i)
        longer.push_back(i / 44100.0f);
    Sound* second = MakeWavSound(longer, 1, 44100);
    Channel seeking = Play(second, true);
    ASSERT_EQ(seeking.SetPan(-1.0f), kOK);
    // 500 ms * 44.1 is frame 22050. The voice is still paused, so GetPosition reads the seek
    // itself with no playing added.
    ASSERT_EQ(seeking.SetPosition(500, kTimeUnitMS), kOK);
    std::uint32_t position = 0;
    ASSERT_EQ(seeking.GetPosition(&position, kTimeUnitPCM), kOK);
    EXPECT_EQ(position, 22050u);
    ASSERT_EQ(seeking.SetPaused(false), kOK);
    left = Channel0(Pull(1));
    EXPECT_FLOAT_EQ(left[0], 22050 / 44100.0f);
}

TEST_F(MixerTest, AStreamPlaysOnOneVoiceAtATimeAndLoopsAcrossItsEnd)
{
    Start();
    // The added 0.001 keeps each sample above zero, so a gap at the loop point could not pass for
    // sound.
    std::vector<float> ramp;
    for (int i = 0; i < 3000; ++i)
        ramp.push_back((i % 1000) / 1000.0f + 0.001f);
    Sound* stream = MakeSound(MakeWav(ramp, 1, 44100, kWavFloat), kMode2D | kModeLoopNormal | kModeCreateStream);
    ASSERT_NE(stream, nullptr);

    Channel first = Play(stream);
    ASSERT_EQ(first.SetPan(-1.0f), kOK);
    std::vector<float> left = Channel0(Pull(4000));
    for (int i = 0; i < 4000; ++i)
        ASSERT_FLOAT_EQ(left[i], ramp[i % 3000]) << i;

    // Played again, the stream restarts on the new voice and the first one ends.
    Channel second = Play(stream);
    ASSERT_EQ(second.SetPan(-1.0f), kOK);
    bool playing = false;
    EXPECT_EQ(first.IsPlaying(&playing), kErrInvalidHandle);
    left = Channel0(Pull(3));
    EXPECT_FLOAT_EQ(left[0], ramp[0]);
    EXPECT_FLOAT_EQ(left[2], ramp[2]);

    // A seek lands where it says; a negative frequency holds a stream where it is.
    ASSERT_EQ(second.SetPosition(2500, kTimeUnitPCM), kOK);
    left = Channel0(Pull(1));
    EXPECT_FLOAT_EQ(left[0], ramp[2500]);
    // The pull of one frame above mixed a full block, so the stream already stands at 2500 + 1024,
    // wrapped at 3000: frame 524. It must still be there after another block at a negative
    // frequency, with silence on the output.
    ASSERT_EQ(second.SetFrequency(-44100.0f), kOK);
    left = Channel0(Pull(10));
    EXPECT_EQ(left[9], 0.0f);
    std::uint32_t position = 0;
    ASSERT_EQ(second.GetPosition(&position, kTimeUnitPCM), kOK);
    EXPECT_EQ(position, (2500u + 1024u) % 3000u);
}

TEST_F(MixerTest, APlayBeyondTheChannelCountStealsTheLeastImportantOldestVoice)
{
    Start(OutputSettings(), 1024, kSpeakerModeStereo, 4);
    Sound* sound = MakeWavSound(Constant(0.1f, 44100), 1, 44100);
    // A larger number is less important. Voices 1 and 2 tie at 200, so age decides and voice 1,
    // started first, gives way to the fifth play.
    const int priorities[4] = {128, 200, 200, 50};
    Channel voices[4];
    for (int i = 0; i < 4; ++i)
    {
        voices[i] = Play(sound);
        ASSERT_EQ(voices[i].SetPriority(priorities[i]), kOK);
    }
    Channel fifth = Play(sound);
    bool playing = false;
    EXPECT_EQ(voices[1].IsPlaying(&playing), kErrInvalidHandle);
    for (int i : {0, 2, 3})
        EXPECT_EQ(voices[i].IsPlaying(&playing), kOK) << i;
    EXPECT_EQ(fifth.IsPlaying(&playing), kOK);

    // Only voices less important than a new one (128) or as important give way.
    for (Channel c : {voices[0], voices[2], fifth})
        ASSERT_EQ(c.SetPriority(10), kOK);
    Channel none;
    // The voices now stand at 10, 10, 10 and 50, all more important than the 128 of a new one, so
    // the play is refused instead of stealing.
    EXPECT_EQ(m_System->PlaySound(kChannelFree, sound, false, &none), kErrChannelAlloc);

    // The reuse index takes the slot of the handle given.
    ASSERT_EQ(voices[2].Stop(), kOK);
    // PlaySound reads the handle and writes the new one in its place; the copy keeps the old
    // handle for the comparisons.
    Channel reused = voices[2];
    ASSERT_EQ(m_System->PlaySound(kChannelReuse, sound, true, &reused), kOK);
    EXPECT_NE(reused, voices[2]);
    // The low 12 bits name the slot. The rest of the handle must differ, so that the old one stays
    // invalid although its slot is in use again.
    EXPECT_EQ(reused.GetHandle() & 0xFFF, voices[2].GetHandle() & 0xFFF);
    EXPECT_EQ(voices[2].IsPlaying(&playing), kErrInvalidHandle);
}

TEST_F(MixerTest, RolloffGainsFromTheCallbackAreHeldToZeroToOne)
{
    // Static because the callback captures nothing; it can reach these but not ordinary locals of
    // the test.
    static float sGain;
    static float sDistance;
    Start();
    ASSERT_EQ(m_System->Set3DRolloffCallback([](Channel, float distance) {
                  sDistance = distance;
                  return sGain;
              }),
              kOK);
    Sound* sound = MakeWavSound(Constant(0.5f, 44100), 1, 44100, kMode3D | kModeLoopOff | kModeCustomRolloff3D);
    const Vector ahead = {0.0f, 0.0f, 4.0f};

    const float gains[] = {0.25f, 1.0f, 1000000.0f, -1.0f, NAN, INFINITY};
    // What should be heard for each gain above, in the same order: too large and infinite become
    // 1, negative and NaN become 0.
    const float heard[] = {0.25f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(gains[i]);
        sGain = gains[i];
        Channel channel = Play(sound, true);
        ASSERT_EQ(channel.Set3DAttributes(&ahead, nullptr), kOK);
        ASSERT_EQ(channel.SetPaused(false), kOK);
        const std::vector<float> out = Pull(4);
        EXPECT_FLOAT_EQ(sDistance, 4.0f);
        EXPECT_NEAR(out[0], 0.5f * kCentre * heard[i], 1e-6f);
        EXPECT_NEAR(out[1], out[0], 1e-6f);
        channel.Stop();
    }
}

TEST_F(MixerTest, ThreeDVoicesPanByTheListenerAndShiftByDoppler)
{
    Start();
    Sound* sound = MakeWavSound(Constant(0.5f, 44100), 1, 44100, kMode3D | kModeLoopOff);
    // Looking along +z with +y up puts +x on the right. The same zero vector serves as the
    // listener's position and velocity.
    const Vector origin = {0, 0, 0}, forward = {0, 0, 1}, up = {0, 1, 0};
    ASSERT_EQ(m_System->Set3DListenerAttributes(0, &origin, &origin, &forward, &up), kOK);

    struct Case
    {
        const char* name;
        Vector position;
        float panLevel;
        float spread;
        float left;
        float right;
    };
    // Each position is one unit from the listener and keeps the full 0.5, so only direction
    // changes the sides. A spread of 180 or a pan level of 0 brings a voice on the right back to
    // the centre.
    const Case cases[] = {
        {"right of the listener", {1, 0, 0}, 1.0f, 0.0f, 0.0f, 0.5f},
        {"left of the listener", {-1, 0, 0}, 1.0f, 0.0f, 0.5f, 0.0f},
        {"ahead", {0, 0, 1}, 1.0f, 0.0f, 0.5f * kCentre, 0.5f * kCentre},
        {"right, spread 180", {1, 0, 0}, 1.0f, 180.0f, 0.5f * kCentre, 0.5f * kCentre},
        {"right, pan level 0", {1, 0, 0}, 0.0f, 0.0f, 0.5f * kCentre, 0.5f * kCentre},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Channel channel = Play(sound, true);
        ASSERT_EQ(channel.Set3DAttributes(&c.position, nullptr), kOK);
        ASSERT_EQ(channel.Set3DPanLevel(c.panLevel), kOK);
        ASSERT_EQ(channel.Set3DSpread(c.spread), kOK);
        // Run before the voice is let go, so the 3D values are in place for the first frame, the
        // one compared.
        ASSERT_EQ(m_System->Update(), kOK);
        ASSERT_EQ(channel.SetPaused(false), kOK);
        const std::vector<float> out = Pull(2);
        EXPECT_NEAR(out[0], c.left, 1e-5f);
        EXPECT_NEAR(out[1], c.right, 1e-5f);
        channel.Stop();
    }

    // A voice coming at the listener at a tenth of the speed of sound plays 340/306 faster.
    struct Doppler
    {
        float speed;
        float dopplerLevel;
        double factor;
    };
    // The voice stands ahead at z = 10, so a negative speed approaches. The factor is 340 / (340 +
    // speed): 340/306 coming, 340/374 going away. Doppler level 0 leaves the rate alone however
    // fast the voice moves.
    for (const Doppler& d : {Doppler{-34.0f, 1.0f, 340.0 / 306.0}, Doppler{34.0f, 1.0f, 340.0 / 374.0},
                             Doppler{-34.0f, 0.0f, 1.0}})
    {
        SCOPED_TRACE(d.speed);
        Channel channel = Play(sound, true);
        const Vector position = {0, 0, 10}, velocity = {0, 0, d.speed};
        ASSERT_EQ(channel.Set3DAttributes(&position, &velocity), kOK);
        ASSERT_EQ(channel.Set3DDopplerLevel(d.dopplerLevel), kOK);
        ASSERT_EQ(m_System->Update(), kOK);
        ASSERT_EQ(channel.SetPaused(false), kOK);
        // Ten whole blocks, so the position holds no frames mixed ahead. Approaching, the voice
        // covers 10240 * 340/306, about 11378 source frames, well inside the 44100 it has.
        m_Sink->Pull(10240);
        std::uint32_t frames = 0;
        ASSERT_EQ(channel.GetPosition(&frames, kTimeUnitPCM), kOK);
        const std::uint32_t played = static_cast<std::uint32_t>(std::lround(10240 * d.factor));
        EXPECT_NEAR(frames, played, 2);
        channel.Stop();
    }
}

TEST_F(MixerTest, NothingNotFiniteIsTakenAndTheMixStaysFinite)
{
    Start();
    Sound* sound = MakeWavSound(Constant(0.5f, 1000), 1, 44100, kMode3D);
    Channel channel = Play(sound);
    const Vector bad = {NAN, 0, 0};
    EXPECT_EQ(channel.SetVolume(NAN), kErrInvalidParameter);
    EXPECT_EQ(channel.SetFrequency(INFINITY), kErrInvalidParameter);
    EXPECT_EQ(channel.SetPan(NAN), kErrInvalidParameter);
    EXPECT_EQ(channel.Set3DAttributes(&bad, nullptr), kErrInvalidParameter);
    // Both distances are finite here; the call is refused because the minimum lies above the
    // maximum.
    EXPECT_EQ(channel.Set3DMinMaxDistance(2.0f, 1.0f), kErrInvalidParameter);
    EXPECT_EQ(channel.Set3DSpread(NAN), kErrInvalidParameter);
    EXPECT_EQ(m_System->Set3DListenerAttributes(0, &bad, nullptr, nullptr, nullptr), kErrInvalidParameter);
    EXPECT_EQ(m_System->Set3DSettings(NAN, 1.0f, 1.0f), kErrInvalidParameter);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->GetMasterChannelGroup(&master), kOK);
    EXPECT_EQ(master->SetVolume(NAN), kErrInvalidParameter);
    ASSERT_EQ(m_System->Update(), kOK);
    // The voice has been playing all along, so a refused value that had still been stored would
    // reach these samples.
    for (float sample : Pull(2000))
        ASSERT_TRUE(std::isfinite(sample));
}

// Many voices at full scale sum far above it; what leaves the mixer never reaches it, and once
// the loud voices stop and the limiter has recovered, a quiet voice comes through bit for bit.
TEST_F(MixerTest, TheMixNeverReachesFullScaleAndAQuietMixPassesUnchanged)
{
    Start();
    std::vector<Channel> loud;
    // Each tone has a peak of 1 and its own frequency, so they drift in and out of step. In step,
    // 32 centred voices would add up to about 22.6 on each side.
    for (int i = 0; i < 32; ++i)
        loud.push_back(Play(MakeWavSound(Tone(441.0 + i, 44100, 44100, 1.0f), 1, 44100)));
    std::vector<float> mixed = Pull(22050);
    float peak = 0.0f;
    for (float sample : mixed)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.95f) << "limited, not silenced";

    for (Channel& channel : loud)
        ASSERT_EQ(channel.Stop(), kOK);
    Play(MakeWavSound(Constant(0.9f, 44100), 1, 44100));
    const std::vector<float> quiet = Channel0(Pull(22050));
    // A quarter of a second brings any gain back to 1.
    EXPECT_NEAR(0.9f * kCentre, quiet.back(), 1e-7f);
    // 11025 frames are a quarter of a second. From there on equality is exact: a gain merely close
    // to 1 and still creeping up would change the samples from frame to frame.
    for (std::size_t frame = 11025; frame < 22050; ++frame)
        ASSERT_EQ(quiet.back(), quiet[frame]) << "frame " << frame;
}

TEST_F(MixerTest, CallsMadeUnderTheDSPLockTakeEffectInOneBlock)
{
    Start(OutputSettings(), 256);
    Sound* sound = MakeWavSound(Constant(0.5f, 10000), 1, 44100);
    Channel a = Play(sound, true);
    Channel b = Play(sound, true);
    // On opposite sides, each voice has an output channel to itself and its first frame can be
    // found separately.
    ASSERT_EQ(b.SetPan(1.0f), kOK);
    ASSERT_EQ(a.SetPan(-1.0f), kOK);

    ASSERT_EQ(m_System->LockDSP(), kOK);
    std::atomic<bool> pulled{false};
    // The pull needs another thread: it has to wait for the lock this one holds, and would
    // otherwise run between the calls below.
    std::thread mixer([&] {
        m_Sink->Pull(4096);
        pulled = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(pulled.load());
    // With the lock held the clock stands still, so both voices are given the same future frame.
    // 300 frames ahead lies beyond the first block of 256, 44 frames into the second.
    const std::uint64_t start = Clock() + 300;
    ASSERT_EQ(a.SetDelay(kDelayTypeDSPClockStart, 0, static_cast<std::uint32_t>(start)), kOK);
    ASSERT_EQ(a.SetPaused(false), kOK);
    ASSERT_EQ(b.SetDelay(kDelayTypeDSPClockStart, 0, static_cast<std::uint32_t>(start)), kOK);
    ASSERT_EQ(b.SetPaused(false), kOK);
    ASSERT_EQ(m_System->UnlockDSP(), kOK);
    // Joined before the samples are read, since the other thread is still adding to them until
    // then.
    mixer.join();
    const std::vector<float>& out = m_Sink->GetSamples();
    long left = -1, right = -1;
    for (std::size_t i = 0; i < out.size() / 2 && (left < 0 || right < 0); ++i)
    {
        if (left < 0 && out[2 * i] != 0.0f)
            left = static_cast<long>(i);
        if (right < 0 && out[2 * i + 1] != 0.0f)
            right = static_cast<long>(i);
    }
    EXPECT_EQ(left, static_cast<long>(start));
    EXPECT_EQ(right, static_cast<long>(start));
    // The lock was given back above, so another unlock has nothing to release and is refused.
    EXPECT_EQ(m_System->UnlockDSP(), kErrInvalidParameter);
}

TEST_F(MixerTest, AMonoSpeakerModeMixesToOneChannel)
{
    Start(OutputSettings(), 1024, kSpeakerModeMono);
    Sound* sound = MakeWavSound(Constant(0.5f, 100), 1, 44100);
    Channel channel = Play(sound);
    ASSERT_EQ(channel.SetPan(1.0f), kOK);
    const std::vector<float> out = Pull(4);
    EXPECT_EQ(m_Sink->GetChannels(), 1);
    // One block of 1024 frames with one value each; stereo would give 2048.
    ASSERT_EQ(out.size(), 1024u);
    // Hard right changes nothing with a single speaker, and no centre gain applies either: the
    // full 0.5 comes through.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST_F(MixerTest, SoundsAreCreatedOnAnotherThreadWhileTheMixerPlays)
{
    Start(OutputSettings(), 256);
    // Declared outside the loader, which reads these bytes directly for each sound and is joined
    // before they go.
    const std::vector<std::uint8_t> wav = MakeWav(Tone(300, 44100, 4000), 1, 44100);
    Sound* playing = MakeSound(wav, kMode2D | kModeLoopNormal);
    Play(playing);
    std::atomic<int> created{0};
    std::thread loader([&] {
        for (int i = 0; i < 50; ++i)
        {
            // Sounds are made by hand here because MakeSound appends to m_Bytes, which is not
            // guarded against use from two threads.
            CreateSoundExInfo info = Info(wav.size());
            Sound* sound = nullptr;
            if (m_System->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kMode2D, &info,
                                      &sound) == kOK)
            {
                ++created;
                sound->Release();
            }
        }
    });
    for (int i = 0; i < 50; ++i)
    {
        // This thread acts as both output and game loop. Fifty blocks of 256 are 12800 frames, so
        // the 4000-frame loop wraps three times while sounds come and go.
        m_Sink->Pull(256);
        m_System->Update();
    }
    // The loader uses locals of this test and m_System, which TearDown releases, so it must finish
    // first. The count is final only after this.
    loader.join();
    EXPECT_EQ(created.load(), 50);
}
