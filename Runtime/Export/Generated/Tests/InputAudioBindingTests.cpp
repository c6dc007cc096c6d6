// Scripts drive the input, keyboard, preferences and audio API through the engine's internal
// calls; the fixtures live in Managed/TestScripts/InputAudioFixtures.cs.

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Platform/AudioKit/WavSink.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Finds a static method of the fixture class by name and argument count. An entry in args is the
// object pointer itself for a reference type and the address of the value for a value type, as
// mono_runtime_invoke expects. A missing image, class or method is recorded as a failure and gives
// null.
MonoObject* CallFixture(const char* method, std::vector<void*> args)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", "InputAudioFixtures") : nullptr;
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, static_cast<int>(args.size()))
                                         : nullptr;
    if (found == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    // An exception that leaves the fixture is recorded without ending the test, so tests that
    // expect one have the fixture catch it and return its text.
    if (exception != nullptr)
        ADD_FAILURE() << method << " threw " << mono_class_get_name(mono_object_get_class(exception));
    return result;
}

// The result is cast without a type check, so the fixture method must return a string.
std::string CallFixtureText(const char* method, std::vector<void*> args = {})
{
    return StringFromScripting(reinterpret_cast<MonoString*>(CallFixture(method, args)));
}

// The samples are interleaved stereo, so channel 0 takes the even indexes and channel 1 the odd
// ones. The answer is a frame number: index 7 in channel 1 is frame 3. A silent channel gives -1.
long FirstNonZeroInChannel(const std::vector<float>& frames, int channel)
{
    for (std::size_t i = channel; i < frames.size(); i += 2)
        if (frames[i] != 0.0f)
            return static_cast<long>(i / 2);
    return -1;
}

// An audio manager over a pulled sink, and sources on game objects, destroyed with the test.
class AudioScriptTest : public ::testing::Test
{
protected:
    // Objects go in reverse order of creation, before the manager they play through, and the sink
    // override is cleared while m_Sink still exists. m_Made and m_Manager keep their old pointers,
    // so a test that calls this itself must reset both before it continues.
    void TearDown() override
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        {
            if ((*it)->IsDerivedFrom(GameObject::GetClassIDStatic()))
                DestroyObjectNow(*it, true);
            else
                Object::DestroyAndDelete(*it);
        }
        if (m_Manager != nullptr)
            Object::DestroyAndDelete(m_Manager);
        GetManagerTable().managers[ManagerTable::kAudioManager] = nullptr;
        AudioKit::SetOutputOverride(nullptr);
    }

    // The sink override is set before the manager awakes, so that the manager's output goes to
    // this sink. The assertion leaves only this helper when it fails, not the calling test.
    void StartAudio(const AudioKit::OutputSettings& settings = AudioKit::OutputSettings())
    {
        m_Sink.reset(new AudioKit::WavSink(settings));
        AudioKit::SetOutputOverride(m_Sink.get());
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic()));
        m_Manager->Reset();
        GetManagerTable().managers[ManagerTable::kAudioManager] = m_Manager;
        m_Manager->Awake(1);
        ASSERT_NE(m_Manager->GetSystem(), nullptr);
    }

    AudioClip& MakeClip(const std::vector<float>& samples)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
        clip->Reset();
        clip->SetAudioData(AudioTestData::MakeWav(samples, 1, 44100, AudioTestData::kWavFloat),
                           AudioKit::kSoundTypeWAV, AudioClip::kDecompressOnLoad, false);
        clip->Awake(1);
        m_Made.push_back(clip);
        return *clip;
    }

    // Only the game object is recorded in m_Made, because the source is its component and goes
    // with it. Play on awake is switched off before attaching, so a source is silent until a
    // script plays it.
    AudioSource& MakeSource(AudioClip* clip, float pan = 0.0f)
    {
        GameObject& go = CreateGameObjectWithComponents("Source", {"Transform"});
        m_Made.push_back(&go);
        AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::GetClassIDStatic()));
        source->Reset();
        source->SetPlayOnAwake(false);
        go.AddComponentInternal(*source);
        source->SetAudioClip(clip);
        source->SetPan(pan);
        return *source;
    }

    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 200 give 4294967496.
    std::uint64_t Clock()
    {
        std::uint32_t high = 0, low = 0;
        m_Manager->GetSystem()->GetDSPClock(&high, &low);
        return static_cast<std::uint64_t>(high) << 32 | low;
    }

    AudioManager* m_Manager = nullptr;
    std::unique_ptr<AudioKit::WavSink> m_Sink;
    std::vector<Object*> m_Made;
};
} // namespace

TEST(InputScriptTest, KeysOutsideTheKeySetsRaiseAndMouseButtonsOutsideThemAreUp)
{
    EXPECT_EQ(CallFixtureText("Keys"),
              "False;False;Invalid KeyCode enum.;Invalid KeyCode enum.;Invalid KeyCode enum.;False;False;False");
}

TEST(InputScriptTest, NoTouchesGiveAnEmptyArrayAndTheCountIsOutOfBounds)
{
    EXPECT_EQ(CallFixtureText("Touches"), "0;0;Index out of bounds.");
}

TEST(InputScriptTest, PreferencesRoundTripThroughTheirTextForm)
{
    // The preferences are written below a temporary folder, which is declared first so that it
    // outlives the calls that use it.
    TempFolder folder("vemta-prefs");
    SetStandardUserDefaultsFolder(folder.Path());
    EXPECT_EQ(CallFixtureText("Preferences"), "False;0;7;True;42;2.5;42;-1");
    SetStandardUserDefaultsFolder("");
}

TEST(InputScriptTest, AKeyboardOpensWithItsText)
{
    EXPECT_EQ(CallFixtureText("Keyboard"), "hello;False");
}

TEST_F(AudioScriptTest, VolumeIsHeldToOneAndPitchIsKept)
{
    StartAudio();
    AudioSource& source = MakeSource(nullptr);
    EXPECT_EQ(CallFixtureText("Volume", {ObjectToScripting(&source)}), "1;0.25;-1");
}

TEST_F(AudioScriptTest, PlayPauseStopAndTheClipReachTheSource)
{
    StartAudio();
    AudioClip& clip = MakeClip(AudioTestData::Constant(0.5f, 1000));
    // The source starts without a clip, so the clip found on it afterwards can only have come from
    // the script.
    AudioSource& source = MakeSource(nullptr);
    EXPECT_EQ(CallFixtureText("PlayAndStop", {ObjectToScripting(&source), ObjectToScripting(&clip)}),
              "True;True;True;True;False;True;False");
    EXPECT_EQ(source.GetAudioClip(), &clip);
    EXPECT_TRUE(source.GetLoop());
    // 1000 samples at 44100 Hz last 0.02268 seconds; the expected text holds the 22 whole
    // milliseconds, not a rounded 23.
    EXPECT_EQ(CallFixtureText("Length", {ObjectToScripting(&clip)}), "0.022");
}

TEST_F(AudioScriptTest, PlayOneShotPlaysAtFullScaleAndWithoutAClipDoesNothing)
{
    StartAudio();
    AudioClip& clip = MakeClip(AudioTestData::Constant(0.5f, 2000));
    // Panned hard left, the mono clip reaches channel 0 undiminished, so sample 0 shows the clip's
    // 0.5 times the volume scale of 1.
    AudioSource& source = MakeSource(nullptr, -1.0f);
    CallFixture("PlayOneShot", {ObjectToScripting(&source), ObjectToScripting(&clip)});
    ASSERT_EQ(source.GetOneShots().size(), 1u);
    EXPECT_EQ(source.GetOneShots().front()->volumeScale, 1.0f);
    m_Sink->Pull(1024);
    EXPECT_FLOAT_EQ(m_Sink->GetSamples()[0], 0.5f);

    // A destroyed source: the null clip is not even looked at; playing raises.
    AudioSource& doomed = MakeSource(&clip);
    // The wrapper is taken while the source is alive, and the handle keeps it from being collected
    // after the native object is gone.
    MonoObject* wrapper = ObjectToScripting(&doomed);
    std::uint32_t keep = mono_gchandle_new(wrapper, false);
    GameObject& go = doomed.GetGameObject();
    // The test destroys this game object itself, so it must leave m_Made first or TearDown would
    // destroy it again.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), &go));
    DestroyObjectNow(&go, true);
    EXPECT_EQ(CallFixtureText("OneShotWithoutAClip", {wrapper}), "NullReferenceException");
    mono_gchandle_free(keep);
}

TEST_F(AudioScriptTest, APlayDelayCountsSamplesAt44100WhateverTheOutputRate)
{
    struct Case
    {
        int rate;
        std::uint64_t initialClock;
        // The delay counts samples at 44100 Hz; outputDelay is the same time in output frames,
        // delay * rate / 44100. For 441 at 48000 Hz that is 480.
        std::uint64_t delay;
        std::uint64_t outputDelay;
    };
    // The second case starts 100 samples below 2^32, so the clock carries into its high word
    // during the test.
    const Case cases[] = {{22050, 0, 44100, 22050}, {44100, 0x100000000ull - 100, 300, 300}, {44100, 0, 0, 0},
                          {48000, 0, 441, 480}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, delay " << c.delay);
        // Each case needs a manager at its own rate, so the previous one is torn down by hand. The
        // first pass finds nothing to destroy.
        TearDown();
        m_Made.clear();
        m_Manager = nullptr;
        AudioKit::OutputSettings settings;
        settings.sampleRate = c.rate;
        settings.initialDSPClock = c.initialClock;
        StartAudio(settings);
        AudioClip& clip = MakeClip(AudioTestData::Constant(0.5f, 50000));
        // Opposite pans give each source a channel of its own, so the two starts can be measured
        // separately.
        AudioSource& left = MakeSource(&clip, -1.0f);
        AudioSource& right = MakeSource(&clip, 1.0f);
        // Some output is pulled first, so that the delay has to count from the moment of the call
        // and not from the start of the stream.
        m_Sink->Pull(735);
        const std::uint64_t clock = Clock();
        // Two sources played by a script in one frame with one delay start together.
        CallFixture("Play", {ObjectToScripting(&left), const_cast<std::uint64_t*>(&c.delay)});
        CallFixture("Play", {ObjectToScripting(&right), const_cast<std::uint64_t*>(&c.delay)});
        m_Manager->Update();
        m_Sink->Pull(static_cast<std::uint32_t>(c.outputDelay) + 2048);
        // The sink's frames count from 0 while the clock counts from initialClock, so that offset
        // is taken off. A clock of 1024 in the first case would put the start at frame 23074.
        const long start = static_cast<long>(clock + c.outputDelay - c.initialClock);
        EXPECT_EQ(FirstNonZeroInChannel(m_Sink->GetSamples(), 0), start);
        EXPECT_EQ(FirstNonZeroInChannel(m_Sink->GetSamples(), 1), start);
    }
}
