// Audio sources: playing, restarting, pausing, one-shots, settings and their read-back, stealing,
// play-on-awake, routing through the dry group past the filters, and what loaded settings become.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace AudioTestData;

namespace
{
// The square root of one half, the gain of each side for a centred mono sound: the squares of the
// two sides add up to 1.
const float kCentre = 0.70710678f;

// Frame i holds (i + 1) / frames, so no frame is silent and a sample tells which frame it came
// from: in a ramp of 10000, the value 1025 / 10000 is frame 1024.
std::vector<float> Ramp(int frames)
{
    std::vector<float> ramp;
    for (int i = 0; i < frames; ++i)
        ramp.push_back((i + 1) / static_cast<float>(frames));
    return ramp;
}

// Runs the delayed calls of the dynamic frame rate pass, where a play-on-awake start waits.
// RunAudioFrame does not do this, so tests of such starts call it themselves.
void RunFirstPassDelayedCalls()
{
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
}
} // namespace

// Starts audio for each test, after the base has set up the engine that the manager needs. The
// base's TearDown stops it again.
class AudioSourceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
    }
};

TEST_F(AudioSourceTest, ASecondPlayRestartsAndPauseThenPlayGoesOn)
{
    AudioClip& clip = MakeWavClip(Ramp(10000));
    AudioSource& source = MakeSource(&clip);
    // Panned fully left, a mono clip reaches the left side at full gain, so sample 0 of a pull can
    // be compared with the clip's own value without kCentre.
    source.SetPan(-1.0f);
    source.Play(0);
    RunAudioFrame();
    EXPECT_FLOAT_EQ(Pull(1024)[0], 1 / 10000.0f);

    // Playing again stops the channel and starts a new one from the start.
    AudioKit::Channel first = source.GetChannel();
    source.Play(0);
    RunAudioFrame();
    bool playing = false;
    EXPECT_EQ(first.IsPlaying(&playing), AudioKit::kErrInvalidHandle);
    EXPECT_FLOAT_EQ(Pull(1024)[0], 1 / 10000.0f);

    // Paused and played, it goes on from frame 1024; the delay of that Play is not used.
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // The pull during the pause gives silence and must not move the clip on, or the last check
    // would find a later frame than 1024.
    EXPECT_EQ(Pull(1024)[0], 0.0f);
    source.Play(44100);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(Pull(1024)[0], 1025 / 10000.0f);
}

TEST_F(AudioSourceTest, ASecondPlayWhileTheFirstWaitsForItsStartStartsOverWithItsOwnDelay)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 10000));
    AudioSource& source = MakeSource(&clip);
    source.SetPan(-1.0f);
    source.Play(2000);
    source.Play(0);
    // Nothing has been pulled yet, so the clock is 0 and a frame's index in the output is also its
    // time on the clock.
    const std::uint64_t clock = Clock();
    RunAudioFrame();
    const std::vector<float> out = Pull(3072);
    // Sound from frame 0 shows that the second Play's delay counts, not the 2000 of the first.
    EXPECT_EQ(FirstNonZeroFrame(out, 2), static_cast<long>(0));
    EXPECT_EQ(clock, 0u);
    // The left sample of frame 2500, past the first Play's delay of 2000. If both had started,
    // they would add up to 1.0 here.
    EXPECT_FLOAT_EQ(out[2 * 2500], 0.5f);
}

TEST_F(AudioSourceTest, OneShotsKeepTheirScalesUnderTheSourceVolume)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 10000));
    AudioSource& source = MakeSource(&clip);
    source.SetPan(-1.0f);
    source.SetLoop(true);
    const float scales[] = {1.0f, 0.5f, 0.25f};
    for (float scale : scales)
        source.PlayOneShot(clip, scale);
    ASSERT_EQ(source.GetOneShots().size(), 3u);
    // Set after the one-shots have started, so it has to reach channels that are already playing.
    // Each keeps its own scale under it: the third ends at 0.4 * 0.25 = 0.1.
    source.SetVolume(0.4f);
    for (std::size_t i = 0; i < 3; ++i)
    {
        float volume = 0.0f;
        ASSERT_EQ(source.GetOneShots()[i]->channel.GetVolume(&volume), AudioKit::kOK);
        EXPECT_FLOAT_EQ(volume, 0.4f * scales[i]);
        // Loop on the source loops only its main channel.
        std::uint32_t mode = 0;
        source.GetOneShots()[i]->channel.GetMode(&mode);
        EXPECT_NE(mode & AudioKit::kModeLoopOff, 0u);
    }
    // They play at once, without waiting for the audio update; the left side sums them.
    EXPECT_NEAR(Pull(1024)[0], 0.5f * 0.4f * 1.75f, 1e-6f);
    // Ended one-shots leave at the next pass.
    Pull(10240);
    // The two pulls come to 11264 frames, more than the clip's 10000, so the one-shots have ended;
    // the update is what takes them off the list.
    RunAudioFrame();
    EXPECT_TRUE(source.GetOneShots().empty());
}

// A clip destroyed under its one-shot takes the one-shot's sound with it: later settings reach the
// source's own channel, the one-shot is silent and leaves at the next pass.
TEST_F(AudioSourceTest, AOneShotWhoseClipIsDestroyedFallsSilentAndLeaves)
{
    AudioClip& own = MakeWavClip(Constant(0.25f, 10000));
    // The rate differs from that of the source's own clip, so that the frequency read at the end
    // tells which of the two clips it was derived from.
    AudioClip& doomed = MakeWavClip(Constant(0.5f, 10000), 22050);
    AudioSource& source = MakeSource(&own);
    source.SetPan(-1.0f);
    source.PlayOneShot(doomed, 1.0f);
    ASSERT_EQ(source.GetOneShots().size(), 1u);
    // TearDown destroys what is in m_Made, so a clip destroyed by the test itself has to leave the
    // list first or it would be destroyed twice.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), &doomed));
    Object::DestroyAndDelete(&doomed);

    // The one-shot is still listed at this point although its clip is gone, so these setters run
    // with a dead one-shot in the list.
    source.SetPitch(2.0f);
    source.SetVolume(0.5f);
    EXPECT_EQ(source.GetPitch(), 2.0f);
    EXPECT_EQ(Pull(1024)[0], 0.0f);
    RunAudioFrame();
    EXPECT_TRUE(source.GetOneShots().empty());
    source.Play(0);
    RunAudioFrame();
    float frequency = 0.0f;
    source.GetChannel().GetFrequency(&frequency);
    // 44100 * 2 from the source's own clip. The destroyed clip's 22050 would have given 44100.
    EXPECT_EQ(frequency, 88200.0f);
}

TEST_F(AudioSourceTest, SettingsAreHeldToTheirRangesAndReadBackFromTheChannel)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 10000));
    AudioSource& source = MakeSource(&clip);
    source.SetVolume(1.5f);
    EXPECT_EQ(source.GetVolume(), 1.0f);
    // Not-a-number is handled per setting: the volume falls to 0, while the pitch below refuses
    // the value and keeps the one it had.
    source.SetVolume(NAN);
    EXPECT_EQ(source.GetVolume(), 0.0f);
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f);
    {
        ScopedLogCapture log;
        for (float refused : {NAN, INFINITY, -INFINITY})
        {
            source.SetPitch(refused);
            EXPECT_EQ(source.GetPitch(), -1.0f) << refused;
        }
        // One message for each refused value, naming the pitch that was kept.
        EXPECT_EQ(log.CountContaining("is not a finite number; the pitch stays -1."), 3u);
    }
    source.SetPriority(300);
    EXPECT_EQ(source.GetPriority(), 255);
    source.SetMinDistance(5.0f);
    source.SetMaxDistance(2.0f);
    // A maximum below the minimum is raised to it: 2 becomes 5.
    EXPECT_EQ(source.GetMaxDistance(), 5.0f);
    source.SetDopplerLevel(9.0f);
    EXPECT_EQ(source.GetDopplerLevel(), 5.0f);

    // From here the source has a channel, so the settings are also checked on the channel itself:
    // pitch 2 on a 44100 clip must read as 88200.
    source.Play(0);
    source.SetPan(3.0f);
    EXPECT_EQ(source.GetPan(), 1.0f);
    source.SetPitch(2.0f);
    float frequency = 0.0f;
    source.GetChannel().GetFrequency(&frequency);
    EXPECT_EQ(frequency, 88200.0f);
    source.SetMute(true);
    bool mute = false;
    source.GetChannel().GetMute(&mute);
    EXPECT_TRUE(mute);
}

TEST_F(AudioSourceTest, SetTimeSeeksOrSetsTheNextStartAndIgnoresTimesBeforeTheStart)
{
    AudioClip& clip = MakeWavClip(Ramp(200000));
    AudioSource& source = MakeSource(&clip);
    source.SetPan(-1.0f);
    // Neither value may move the start: the sound begins at frame 0, whose ramp value is 1 /
    // 200000. Stop ends each round, so the next Play starts afresh.
    for (float seconds : {-3.0f, NAN})
    {
        source.SetTime(seconds);
        source.Play(0);
        RunAudioFrame();
        EXPECT_FLOAT_EQ(Pull(1024)[0], 1 / 200000.0f) << seconds;
        source.Stop();
    }
    source.SetTime(2.5f);
    source.Play(0);
    RunAudioFrame();
    // 2.5 s at 44100 is frame 110250, and the ramp holds the frame number plus one.
    EXPECT_FLOAT_EQ(Pull(1024)[0], 110251 / 200000.0f);
    // With the channel playing, the seek takes effect at once: the position is read back without
    // an update or a pull in between.
    source.SetTime(1.0f);
    std::uint32_t position = 0;
    source.GetChannel().GetPosition(&position, AudioKit::kTimeUnitMS);
    EXPECT_EQ(position, 1000u);
}

TEST_F(AudioSourceTest, The101stPlayStealsTheLeastImportantChannel)
{
    AudioClip& clip = MakeWavClip(Constant(0.01f, 44100));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 100; ++i)
    {
        AudioSource& source = MakeSource(&clip);
        // A higher number means less important, so source 40 is the one to lose its channel when
        // the late source plays.
        source.SetPriority(i == 40 ? 250 : 100);
        sources.push_back(&source);
    }
    for (AudioSource* source : sources)
        source->Play(0);
    RunAudioFrame();
    AudioSource& late = MakeSource(&clip);
    late.Play(0);
    RunAudioFrame();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(sources[i]->IsPlaying(), i != 40) << i;
    EXPECT_TRUE(late.IsPlaying());
}

TEST_F(AudioSourceTest, BypassEffectsRoutesPastTheFiltersOfItsGameObject)
{
    AudioClip& clip = MakeWavClip(Tone(5000, 44100, 44100));
    AudioSource& source = MakeSource(&clip);
    AudioLowPassFilter& filter = AddComponent<AudioLowPassFilter>(source.GetGameObject());
    filter.SetCutoffFrequency(100.0f);
    // Called by hand, because RunAudioFrame updates the audio manager and not the filters.
    filter.Update();
    source.SetLoop(true);
    source.Play(0);
    RunAudioFrame();
    const double filtered = Rms(Pull(8192), 2, 0, 4096, 4096);
    // Switched while the source plays, with no new Play or update: the next pull must already be
    // routed past the filter.
    source.SetBypassEffects(true);
    const double open = Rms(Pull(8192), 2, 0, 4096, 4096);
    // A sine of peak 0.5 has an RMS of 0.5 / sqrt(2), and the centre gain brings it to 0.25.
    EXPECT_NEAR(open, 0.5 / std::sqrt(2.0) * kCentre, 1e-3);
    // -40 dB is a hundredth of the open level, the same bound as the division by 100 in the last
    // check.
    EXPECT_LT(20.0 * std::log10(filtered / open), -40.0);
    source.SetBypassEffects(false);
    EXPECT_LT(Rms(Pull(8192), 2, 0, 4096, 4096), open / 100.0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnceInTheFirstPassAndNotWhenSwitchedOffBefore)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100));
    struct Case
    {
        const char* name;
        bool disableBeforePass;
        bool deactivateBeforePass;
        bool starts;
    };
    const Case cases[] = {
        {"enabled", false, false, true},
        {"disabled again", true, false, false},
        {"game object switched off", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = MakeObject("Awake");
        // Built by hand, because the fixture's AddComponent turns play-on-awake off. The game
        // object is in m_Made and takes the source with it.
        AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::GetClassIDStatic()));
        source->Reset();
        source->SetAudioClip(&clip);
        go.AddComponentInternal(*source);
        // Enabled several times before the pass: it still starts once.
        source->SetEnabled(false);
        source->SetEnabled(true);
        if (c.disableBeforePass)
            source->SetEnabled(false);
        if (c.deactivateBeforePass)
            go.Deactivate(kNormalDeactivate);
        RunFirstPassDelayedCalls();
        EXPECT_EQ(source->IsPlaying(), c.starts);
        // The second pass must leave the same channel in place; a second start would have replaced
        // it. In the cases that do not start, the comparison shows that no late start follows.
        const AudioKit::Channel channel = source->GetChannel();
        RunFirstPassDelayedCalls();
        EXPECT_EQ(source->GetChannel(), channel);
    }
}

TEST_F(AudioSourceTest, ALevelLoadDeactivationKeepsItPlayingAndOthersStopIt)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100));
    // Each mode gets a source of its own, since a deactivation that stops the sound would spoil
    // the next round.
    for (int mode : {kWillUnloadSceneDeactivate, kNormalDeactivate, kWillDestroyGameObjectDeactivate})
    {
        AudioSource& source = MakeSource(&clip);
        source.Play(0);
        source.Deactivate(mode);
        EXPECT_EQ(source.IsPlaying(), mode == kWillUnloadSceneDeactivate) << mode;
    }
}

TEST_F(AudioSourceTest, LoadedSettingsAreClampedAndCurvesGetTheirKeys)
{
    // A body whose settings the test can find again: each set to a value that appears once.
    AudioSource& source = MakeSource(nullptr);
    source.SetVolume(0.125f);
    source.SetPitch(0.25f);
    source.SetPriority(123);
    source.SetDopplerLevel(0.375f);
    source.SetMinDistance(0.5f);
    source.SetMaxDistance(0.625f);
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(WriteObjectToVector(source, body));
    // Finds the first place where the four bytes of value stand in the body, which is where a case
    // then writes its own value. The argument must be a four-byte type. A missing value marks the
    // test as failed but does not end it, so 0 is returned to let it go on.
    auto offsetOf = [&body](auto value) {
        std::uint8_t pattern[4];
        std::memcpy(pattern, &value, 4);
        // Written as i + 4 <= size, since size - 4 would wrap round for a body shorter than four
        // bytes.
        for (std::size_t i = 0; i + 4 <= body.size(); ++i)
            if (std::memcmp(&body[i], pattern, 4) == 0)
                return i;
        ADD_FAILURE() << "value not found";
        return std::size_t(0);
    };
    const std::size_t volumeAt = offsetOf(0.125f), pitchAt = offsetOf(0.25f), priorityAt = offsetOf(123),
                      dopplerAt = offsetOf(0.375f), minAt = offsetOf(0.5f), maxAt = offsetOf(0.625f);

    struct Case
    {
        float volume, pitch, doppler, minDistance, maxDistance;
        int priority;
        float wantVolume, wantPitch, wantDoppler, wantMin, wantMax;
        int wantPriority;
    };
    // The first row lies outside the ranges: pitch 7 becomes 3, minimum -1 becomes 0, and maximum
    // -5 is raised to that 0. In the second, not-a-number becomes 0 except for the pitch, which
    // becomes 1. The third passes unchanged but for the maximum, raised from 1 to the minimum of
    // 2.
    const Case cases[] = {
        {2.0f, 7.0f, 9.0f, -1.0f, -5.0f, 400, 1.0f, 3.0f, 5.0f, 0.0f, 0.0f, 255},
        {NAN, NAN, NAN, NAN, NAN, -3, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0},
        {0.3f, -2.0f, 1.0f, 2.0f, 1.0f, 10, 0.3f, -2.0f, 1.0f, 2.0f, 2.0f, 10},
    };
    AudioSource* loaded = static_cast<AudioSource*>(Object::Produce(AudioSource::GetClassIDStatic()));
    // This source is on no game object, so it is listed by itself for TearDown to delete.
    m_Made.push_back(loaded);
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so that no patched value carries over to the next one.
        std::vector<std::uint8_t> bytes = body;
        std::memcpy(&bytes[volumeAt], &c.volume, 4);
        std::memcpy(&bytes[pitchAt], &c.pitch, 4);
        std::memcpy(&bytes[priorityAt], &c.priority, 4);
        std::memcpy(&bytes[dopplerAt], &c.doppler, 4);
        std::memcpy(&bytes[minAt], &c.minDistance, 4);
        std::memcpy(&bytes[maxAt], &c.maxDistance, 4);
        ASSERT_TRUE(ReadObjectFromVector(*loaded, bytes));
        // A loaded curve without keys, or with one key out of range, is repaired.
        loaded->GetPanLevelCustomCurve().GetKeys().clear();
        loaded->GetSpreadCustomCurve().AssignSingleKey(4.0f);
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->GetVolume(), c.wantVolume);
        EXPECT_EQ(loaded->GetPitch(), c.wantPitch);
        EXPECT_EQ(loaded->GetDopplerLevel(), c.wantDoppler);
        EXPECT_EQ(loaded->GetMinDistance(), c.wantMin);
        EXPECT_EQ(loaded->GetMaxDistance(), c.wantMax);
        EXPECT_EQ(loaded->GetPriority(), c.wantPriority);
        // The empty curve gets a single key of 1, and the key of 4 in the spread curve is brought
        // down to 1.
        ASSERT_EQ(loaded->GetPanLevelCustomCurve().GetKeyCount(), 1);
        EXPECT_EQ(loaded->GetPanLevelCustomCurve().GetKey(0).value, 1.0f);
        ASSERT_EQ(loaded->GetSpreadCustomCurve().GetKeyCount(), 1);
        EXPECT_EQ(loaded->GetSpreadCustomCurve().GetKey(0).value, 1.0f);
    }
}
