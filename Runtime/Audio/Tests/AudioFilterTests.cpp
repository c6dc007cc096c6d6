// Low-pass filters and reverb zones: units made lazily and bypassed while disabled, settings held
// to their ranges, presets and a zone's own values.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"

#include <cmath>
#include <cstring>

class AudioFilterTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
    }
};

TEST_F(AudioFilterTest, ADisabledFiltersUnitIsBypassedAndEnablingPushesItsParameters)
{
    GameObject& go = MakeObject("Filtered");
    AudioLowPassFilter* filter = static_cast<AudioLowPassFilter*>(Object::Produce(AudioLowPassFilter::GetClassIDStatic()));
    filter->Reset();
    // Disabled before it is attached, so the unit that GetDSP hands out below has to start
    // bypassed.
    filter->SetEnabled(false);
    go.AddComponentInternal(*filter);
    AudioKit::DSP* dsp = filter->GetDSP();
    ASSERT_NE(dsp, nullptr);
    bool bypass = false;
    dsp->GetBypass(&bypass);
    EXPECT_TRUE(bypass);

    // Both values are set while the filter is disabled. The same dsp pointer is read after
    // enabling, so enabling has to update the existing unit and not swap in another.
    filter->SetCutoffFrequency(1234.0f);
    filter->SetLowpassResonanceQ(3.0f);
    filter->SetEnabled(true);
    dsp->GetBypass(&bypass);
    EXPECT_FALSE(bypass);
    float cutoff = 0.0f, resonance = 0.0f;
    dsp->GetParameter(AudioKit::kLowPassCutoff, &cutoff);
    dsp->GetParameter(AudioKit::kLowPassResonance, &resonance);
    EXPECT_EQ(cutoff, 1234.0f);
    EXPECT_EQ(resonance, 3.0f);

    struct Case
    {
        float cutoff, resonance, wantCutoff, wantResonance;
    };
    // Each case gives the values set and the values wanted after CheckConsistency: 5 rises to the
    // lowest cutoff, 10, and 30000 drops to the highest, 22000. NaN has to end at the lower limit;
    // had it survived, the comparison would fail, as NaN equals nothing.
    for (const Case& c : {Case{5.0f, 0.0f, 10.0f, 1.0f}, Case{30000.0f, 20.0f, 22000.0f, 10.0f},
                          Case{NAN, NAN, 10.0f, 1.0f}})
    {
        filter->SetCutoffFrequency(c.cutoff);
        filter->SetLowpassResonanceQ(c.resonance);
        filter->CheckConsistency();
        EXPECT_EQ(filter->GetCutoffFrequency(), c.wantCutoff);
        EXPECT_EQ(filter->GetLowpassResonanceQ(), c.wantResonance);
    }
}

TEST_F(AudioFilterTest, AFilterAddedToTheListenersObjectActsOnTheWetMix)
{
    AudioListener& listener = MakeListener();
    AudioClip& clip = MakeWavClip(AudioTestData::Tone(5000, 44100, 44100));
    AudioSource& source = MakeSource(&clip);
    source.SetLoop(true);
    source.Play(0);
    RunAudioFrame();
    // The samples are interleaved stereo. The level is taken on channel 0 over frames 4096 to
    // 8191, which leaves the first half of the pull for the sound to settle.
    const double open = AudioTestData::Rms(Pull(8192), 2, 0, 4096, 4096);
    AudioLowPassFilter& filter = AddComponent<AudioLowPassFilter>(listener.GetGameObject());
    filter.SetCutoffFrequency(100.0f);
    filter.Update();
    const double filtered = AudioTestData::Rms(Pull(8192), 2, 0, 4096, 4096);
    // -40 dB is a hundredth of the amplitude: with an open level of 0.35, the filtered one has to
    // stay under 0.0035.
    EXPECT_LT(20.0 * std::log10(filtered / open), -40.0);
}

TEST_F(AudioFilterTest, ReverbZonesTakeTheirPresetOrTheirOwnValues)
{
    AudioReverbZone& zone = AddComponent<AudioReverbZone>(MakeObject("Zone"));
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    bool active = false;
    zone.GetKitReverb()->GetActive(&active);
    EXPECT_TRUE(active);

    // A preset's values land in the zone's fields on awake; changing one does nothing until the
    // zone uses its own values.
    zone.m_ReverbPreset = 9;
    zone.Awake(0);
    const AudioKit::ReverbProperties& cave = GetReverbPreset(9);
    EXPECT_EQ(zone.m_Room, cave.room);
    EXPECT_EQ(zone.m_DecayTime, cave.decayTime);
    // A value far from the preset's, so that reading cave.room back from the kit shows the field
    // was passed over while preset 9 is chosen.
    zone.m_Room = -4321;
    zone.ApplyProperties();
    AudioKit::ReverbProperties given;
    zone.GetKitReverb()->GetProperties(&given);
    EXPECT_EQ(given.room, cave.room);

    // Its own values (27 and up, and numbers below 0, which name no preset) are the off record
    // with the 14 mapped values written in.
    for (int preset : {27, 40, -1, -100000})
    {
        SCOPED_TRACE(preset);
        zone.m_ReverbPreset = preset;
        zone.m_Room = -500;
        const AudioKit::ReverbProperties record = zone.GetProperties(preset);
        EXPECT_EQ(record.room, -500);
        // Starting from preset 0 gives the fields that the zone does not map their expected
        // values; the assignments below replace the mapped ones.
        AudioKit::ReverbProperties expected = GetReverbPreset(0);
        expected.room = zone.m_Room;
        expected.roomHF = zone.m_RoomHF;
        expected.roomLF = zone.m_RoomLF;
        expected.decayTime = zone.m_DecayTime;
        expected.decayHFRatio = zone.m_DecayHFRatio;
        expected.reflections = zone.m_Reflections;
        expected.reflectionsDelay = zone.m_ReflectionsDelay;
        expected.reverb = zone.m_Reverb;
        expected.reverbDelay = zone.m_ReverbDelay;
        expected.hfReference = zone.m_HFReference;
        expected.lfReference = zone.m_LFReference;
        expected.roomRolloffFactor = zone.m_RoomRolloffFactor;
        expected.diffusion = zone.m_Diffusion;
        expected.density = zone.m_Density;
        // Comparing the whole record byte by byte also catches a change in a field that the zone
        // has no value for.
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof(record)), 0);
        // With a number that names no preset, LoadPreset has to leave the zone's fields alone, so
        // -500 survives.
        zone.LoadPreset();
        EXPECT_EQ(zone.m_Room, -500);
    }
    EXPECT_EQ(std::memcmp(&GetReverbPreset(27), &GetReverbPreset(0), sizeof(AudioKit::ReverbProperties)), 0);
    // The generic room is what a new zone starts with.
    AudioReverbZone& fresh = AddComponent<AudioReverbZone>(MakeObject("Fresh"));
    EXPECT_EQ(fresh.m_Room, -1000);
    EXPECT_EQ(fresh.m_RoomHF, -100);
    EXPECT_FLOAT_EQ(fresh.m_DecayTime, 1.49f);
    EXPECT_EQ(fresh.m_Reflections, -2602);

    // Disabled, its reverb stays but is inactive; enabled again, active.
    zone.SetEnabled(false);
    zone.GetKitReverb()->GetActive(&active);
    EXPECT_FALSE(active);
    zone.SetEnabled(true);
    zone.GetKitReverb()->GetActive(&active);
    EXPECT_TRUE(active);
}

TEST_F(AudioFilterTest, ReverbZoneValuesAreHeldToTheirRanges)
{
    AudioReverbZone& zone = AddComponent<AudioReverbZone>(MakeObject("Zone"));
    // Each value lies outside its range: 150 comes down to 100, 15 to 10 and 5 to 0, while the NaN
    // decay time ends at the lower limit, 0.1. Both distances are negative, and each has to come
    // up to 0.
    zone.m_Diffusion = 150.0f;
    zone.m_RoomRolloffFactor = 15.0f;
    zone.m_Room = 5;
    zone.m_DecayTime = NAN;
    zone.m_MinDistance = -3.0f;
    zone.m_MaxDistance = -4.0f;
    zone.CheckConsistency();
    EXPECT_EQ(zone.m_Diffusion, 100.0f);
    EXPECT_EQ(zone.m_RoomRolloffFactor, 10.0f);
    EXPECT_EQ(zone.m_Room, 0);
    EXPECT_EQ(zone.m_DecayTime, 0.1f);
    EXPECT_EQ(zone.m_MinDistance, 0.0f);
    EXPECT_EQ(zone.m_MaxDistance, 0.0f);
}
