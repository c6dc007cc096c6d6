// Sources and the listener in 3D: the rolloff callback's values and what they do to the mix, the
// listener's attributes and velocity, fixed-step updates under a Rigidbody, and the distance curves.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/RigidbodyVelocity.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TimeManager.h"

#include <cmath>
#include <algorithm>
#include <limits>

using namespace AudioTestData;

namespace
{
const int kRigidbodyClassID = 54;

// Builds a curve from (distance, value) pairs, given in order of distance.
AnimationCurve CurveOf(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const std::pair<float, float>& key : keys)
        curve.AddKey(Keyframe::At(key.first, key.second));
    return curve;
}
} // namespace

class Audio3DTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
    }

    // The gain the callback answers for a source's main channel at a distance.
    float GainAt(AudioSource& source, float distance)
    {
        // Asks the callback directly, so the test sees the gain before the mixer holds it to [0,
        // 1].
        return AudioRolloffCallback(source.GetChannel(), distance);
    }
};

TEST_F(Audio3DTest, TheRolloffCallbackAnswersItsModesValuesUnclamped)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100), 44100, 1, true);
    AudioSource& source = MakeSource(&clip);
    // The callback finds its source through the channel's user data, so the source must be playing
    // before any gain is asked for.
    source.Play(0);
    struct Case
    {
        const char* name;
        int mode;
        float minDistance, maxDistance, rolloffScale, distance, gain;
    };
    // The numbers in a row are minimum distance, maximum distance, rolloff scale, distance and
    // expected gain. For "log inside" that is 1 / 0.5 = 2, and for "log at 0" the distance is
    // raised to 0.000001, giving 1 / 0.000001.
    const Case cases[] = {
        {"log at 10", AudioSource::kRolloffLogarithmic, 1, 500, 1, 10, 0.1f},
        {"log inside", AudioSource::kRolloffLogarithmic, 1, 500, 1, 0.5f, 2.0f},
        {"log at 0", AudioSource::kRolloffLogarithmic, 1, 500, 1, 0, 1000000.0f},
        {"log, scale 2", AudioSource::kRolloffLogarithmic, 2, 500, 2, 4, 2.0f / 6.0f},
        {"linear halfway", AudioSource::kRolloffLinear, 1, 11, 1, 6, 0.5f},
        {"linear at max", AudioSource::kRolloffLinear, 1, 11, 1, 11, 0.0f},
        {"linear past max", AudioSource::kRolloffLinear, 1, 11, 1, 21, -1.0f},
        {"linear without range", AudioSource::kRolloffLinear, 3, 3, 1, 21, 1.0f},
        {"custom past the last key", AudioSource::kRolloffCustom, 1, 500, 1, 20, 0.0f},
        {"custom between keys", AudioSource::kRolloffCustom, 1, 500, 1, 5, 0.5f},
        {"no such mode", 7, 1, 500, 1, 20, 1.0f},
    };
    // Distance 5 is halfway between the keys and gives the mean of their values, 0.5; distance 20
    // is held to the last key and gives 0.
    source.GetRolloffCustomCurve() = CurveOf({{0.0f, 1.0f}, {10.0f, 0.0f}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        m_Manager->SetRolloffScale(c.rolloffScale);
        // The tolerance grows with the expected gain: 1e-5 for gains up to 1, but 10 for the gain
        // of 1000000, where a float cannot be held to 1e-5.
        EXPECT_NEAR(GainAt(source, c.distance), c.gain, 1e-5f * std::max(1.0f, std::fabs(c.gain)));
    }
    m_Manager->SetRolloffScale(1.0f);
    // One-shot channels name their source through their record.
    source.PlayOneShot(clip, 0.5f);
    source.SetRolloffMode(AudioSource::kRolloffLinear);
    source.SetMinDistance(1.0f);
    source.SetMaxDistance(11.0f);
    // The 0.5 is the linear gain (11 - 6) / 10. The callback does not read the one-shot's volume
    // scale, which is 0.5 as well.
    EXPECT_FLOAT_EQ(AudioRolloffCallback(source.GetOneShots().front()->channel, 6.0f), 0.5f);
    // A channel that ended answers silence.
    AudioKit::Channel ended = source.GetChannel();
    // The handle is copied before the stop so that it can still be asked afterwards. At distance 1
    // a live channel would answer (11 - 1) / 10 = 1, so the 0 shows that the lookup of its user
    // data failed.
    source.Stop();
    EXPECT_EQ(AudioRolloffCallback(ended, 1.0f), 0.0f);
}

TEST_F(Audio3DTest, TheMixCarriesTheCallbacksGainHeldToZeroToOne)
{
    // With the listener at the origin, a source's z is its distance.
    MakeListener(Vector3f::zero);
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100), 44100, 1, true);
    struct Case
    {
        int mode;
        float distance;
    };
    const Case cases[] = {
        {AudioSource::kRolloffLogarithmic, 0.0f},  {AudioSource::kRolloffLogarithmic, 0.5f},
        {AudioSource::kRolloffLogarithmic, 3.0f},  {AudioSource::kRolloffLogarithmic, 40.0f},
        {AudioSource::kRolloffLinear, 0.5f},       {AudioSource::kRolloffLinear, 4.0f},
        {AudioSource::kRolloffLinear, 11.0f},      {AudioSource::kRolloffLinear, 30.0f},
        {AudioSource::kRolloffCustom, 2.5f},       {AudioSource::kRolloffCustom, 7.0f},
        {AudioSource::kRolloffCustom, 25.0f},
    };
    // Plays a new source at the distance and answers the first left sample of the mix; gain, when
    // given, receives what the callback says for the same channel.
    auto heard = [&](int mode, float distance, float* gain) {
        // Straight ahead of the listener, so both sides get the same share.
        AudioSource& source = MakeSource(&clip, Vector3f(0.0f, 0.0f, distance));
        source.SetRolloffMode(mode);
        source.SetMinDistance(2.0f);
        source.SetMaxDistance(12.0f);
        source.GetRolloffCustomCurve() = CurveOf({{2.0f, 1.0f}, {12.0f, 0.2f}});
        source.Play(0);
        // Playback starts paused, so a frame has to run before the mix carries the source.
        RunAudioFrame();
        // Read while the source still plays, since a stopped channel answers 0.
        if (gain != nullptr)
            *gain = AudioRolloffCallback(source.GetChannel(), distance);
        const float level = Pull(1024)[0];
        // Stopped so that the next source is heard alone.
        source.Stop();
        return level;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.distance);
        // At the minimum distance 2 each mode has gain 1: 2 / 2, (12 - 2) / 10, and the custom
        // curve's first key. Dividing by this level cancels the clip's amplitude and the share
        // each side gets, leaving the gain alone.
        const float reference = heard(c.mode, 2.0f, nullptr);
        ASSERT_GT(reference, 0.0f);
        float gain = 0.0f;
        const float level = heard(c.mode, c.distance, &gain);
        // The cases reach past both ends: logarithmic at 0.5 answers 2 / 0.5 = 4 and is heard as
        // 1, linear at 30 answers (12 - 30) / 10 = -1.8 and is heard as 0.
        const float expected = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
        EXPECT_NEAR(level / reference, expected, 1e-5f);
    }
}

TEST_F(Audio3DTest, AListenerMovingAUnitAFrameAtSixtyFramesASecondMovesAtSixty)
{
    AudioListener& listener = MakeListener(Vector3f::zero);
    Transform& transform = TransformOf(listener.GetGameObject());
    // A quarter turn makes the listener's forward differ from the world's +z, so attributes sent
    // without the rotation would fail.
    transform.SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
    const float frame = 1.0f / 60.0f;
    for (int i = 1; i <= 3; ++i)
    {
        // The clock and the time manager advance before the move, so that the audio frame divides
        // one unit of movement by 1/60 of a second.
        AdvanceTestClock(frame);
        GetTimeManager().Update();
        transform.SetPosition(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
        RunAudioFrame();
    }
    AudioKit::Vector position, velocity, forward, up;
    ASSERT_EQ(m_Manager->GetSystem()->Get3DListenerAttributes(0, &position, &velocity, &forward, &up), AudioKit::kOK);
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    // Each frame moves 1 unit in 1/60 s, so the speed is 60 and not the 3 units moved in all.
    EXPECT_NEAR(velocity.x, 60.0f, 0.01f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-5f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-5f);
    // Turned about the vertical axis, it faces +x.
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    EXPECT_EQ(m_Manager->GetFirstListener(), &listener);
}

TEST_F(Audio3DTest, UnderARigidbodyListenersAndSourcesMoveInTheFixedStep)
{
    // The reader answers the same vector however the body moves, which tells a velocity read from
    // it apart from one worked out from positions.
    SetRigidbodyVelocityReader([](Component&) { return Vector3f(1.0f, 2.0f, 3.0f); });
    GameObject& parent = MakeObject("Body", Vector3f::zero);
    AddComponentOfClass(parent, kRigidbodyClassID);
    AudioListener& listener = MakeListener(Vector3f::zero);
    // Parents and bodies are in place before the first frame, because a source decides in its
    // first pass which step moves it and then keeps to that.
    TransformOf(listener.GetGameObject()).SetParent(&TransformOf(parent));
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100), 44100, 1, true);
    AudioSource& child = MakeSource(&clip, Vector3f(0.0f, 0.0f, 5.0f));
    TransformOf(child.GetGameObject()).SetParent(&TransformOf(parent));
    AudioSource& body = MakeSource(&clip, Vector3f(0.0f, 0.0f, 5.0f));
    AddComponentOfClass(body.GetGameObject(), kRigidbodyClassID);
    child.Play(0);
    body.Play(0);
    RunAudioFrame();

    // The frame pass leaves them where they were; the fixed step moves them.
    TransformOf(parent).SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    TransformOf(body.GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, 6.0f));
    AudioKit::Vector position, velocity;
    RunAudioFrame();
    m_Manager->GetSystem()->Get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
    EXPECT_EQ(position.y, 0.0f);
    body.GetChannel().Get3DAttributes(&position, &velocity);
    EXPECT_EQ(position.z, 5.0f);
    // With true the frame includes the fixed step, and only now do the new positions arrive.
    RunAudioFrame(true);
    m_Manager->GetSystem()->Get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
    EXPECT_EQ(position.y, 1.0f);
    body.GetChannel().Get3DAttributes(&position, &velocity);
    EXPECT_EQ(position.z, 6.0f);
    // The body's own velocity is the rigidbody's; the child works its own out from its movement.
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(velocity.z, 3.0f);
    child.GetChannel().Get3DAttributes(&position, &velocity);
    EXPECT_EQ(position.y, 1.0f);
    // The Rigidbody is on the parent, and a source reads only one on its own game object. The
    // child moved 1 unit up, so its velocity is 1 times the inverse time step and not the reader's
    // 2.
    EXPECT_NEAR(velocity.y, 1.0f * GetTimeManager().GetInvDeltaTime(), 1e-3f);
    // The reader is shared by the whole process, so leaving it installed would reach into later
    // tests.
    SetRigidbodyVelocityReader(nullptr);
}

TEST_F(Audio3DTest, DistanceCurvesSetPanLevelSpreadAndTheLowPassCutoff)
{
    MakeListener(Vector3f::zero);
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100), 44100, 1, true);
    AudioSource& source = MakeSource(&clip, Vector3f(0.0f, 0.0f, 5.0f));
    AudioLowPassFilter& filter = AddComponent<AudioLowPassFilter>(source.GetGameObject());
    // The source is 5 from the listener, halfway along each of these curves, so each gives 0.5.
    source.GetPanLevelCustomCurve() = CurveOf({{0.0f, 1.0f}, {10.0f, 0.0f}});
    source.GetSpreadCustomCurve() = CurveOf({{0.0f, 0.0f}, {10.0f, 1.0f}});
    filter.GetLowpassLevelCustomCurve() = CurveOf({{0.0f, 0.0f}, {10.0f, 1.0f}});
    source.Play(0);
    // The curves are applied in the source's 3D pass, not by Play.
    RunAudioFrame();
    float panLevel = 0.0f, spread = 0.0f;
    source.GetChannel().Get3DPanLevel(&panLevel);
    source.GetChannel().Get3DSpread(&spread);
    EXPECT_FLOAT_EQ(panLevel, 0.5f);
    // Half of 360 degrees.
    EXPECT_FLOAT_EQ(spread, 180.0f);
    EXPECT_FLOAT_EQ(filter.GetCutoffFrequency(), 22000.0f - 21990.0f * 0.5f);
    float cutoff = 0.0f;
    // The kit unit is read as well as the component, so a cutoff that was stored but not passed on
    // would fail.
    filter.GetDSP()->GetParameter(AudioKit::kLowPassCutoff, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 22000.0f - 21990.0f * 0.5f);

}

TEST_F(Audio3DTest, WithoutAListenerAChannelMovesButItsCurvesAreLeftAlone)
{
    AudioClip& clip = MakeWavClip(Constant(0.5f, 44100), 44100, 1, true);
    AudioSource& source = MakeSource(&clip, Vector3f(0.0f, 0.0f, 5.0f));
    // Both keys hold 0.25, so the curve would give 0.25 at any distance. A pan level of 1
    // afterwards means that it was not applied.
    source.GetPanLevelCustomCurve() = CurveOf({{0.0f, 0.25f}, {10.0f, 0.25f}});
    source.Play(0);
    RunAudioFrame();
    AudioKit::Vector position;
    source.GetChannel().Get3DAttributes(&position, nullptr);
    EXPECT_EQ(position.z, 5.0f);
    float panLevel = 0.0f;
    source.GetChannel().Get3DPanLevel(&panLevel);
    EXPECT_EQ(panLevel, 1.0f);
}
