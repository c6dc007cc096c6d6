/*
 * Builds the engine once per process and an audio manager with its sink per StartAudio call, then
 * drives them by hand: RunAudioFrame does the manager's update, Pull does the mixing, and time
 * moves when a test advances the clock. Objects made through the fixture are listed in m_Made, and
 * TearDown destroys them before it stops audio. StartAudio must have run before frames, pulls or
 * clock reads, which use the manager without checking for it.
 */
#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Platform/AudioKit/Tests/SynthesizedAudio.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/TimeManager.h"

namespace
{
std::uint64_t gTicks = 1000000000ull;
std::uint64_t TestTicks()
{
    return gTicks;
}
// One tick is a nanosecond. AdvanceTestClock multiplies by 1e9 to match, so the two must change
// together.
bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

// Fills an empty slot and leaves a manager that is already there alone.
void PutManager(int slot)
{
    ManagerTable& table = GetManagerTable();
    if (table.managers[slot] == nullptr)
        table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
}
} // namespace

void SetUpAudioEngineOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The filter and reverb-zone classes are not in the engine's table; the tests make them.
    RegisterClass_AudioFilter();
    RegisterClass_AudioLowPassFilter();
    RegisterClass_AudioReverbZone();
    // The test clock goes in before the engine starts, so that nothing set up below reads the real
    // one.
    SetHostClockForTesting(&TestTicks, &NanosecondTimebase);
    InitializeEngine();
    InitializeEngineGraphics();
    // The audio manager is left out, as StartAudio makes a new one each time.
    for (int slot : {ManagerTable::kPlayerSettings, ManagerTable::kTimeManager, ManagerTable::kDelayedCallManager})
        PutManager(slot);
}

void AdvanceTestClock(double seconds)
{
    // Rounded rather than cut off, so a product that lands just below a whole tick does not lose
    // it.
    gTicks += static_cast<std::uint64_t>(std::llround(seconds * 1e9));
}

// Cuts the path of the running program twice: <build>/tests/program becomes <build>/tests, then
// <build>. If the link cannot be read, exe is empty and the result starts at /fixtures.
std::string AudioFixturePath(const std::string& name)
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink writes no terminating zero, so the length it returns sets the end of the string.
    std::string exe(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    exe = exe.substr(0, exe.rfind('/'));
    return exe.substr(0, exe.rfind('/')) + "/fixtures/audio/" + name;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadAudioFixture(const std::string& name)
{
    std::ifstream file(AudioFixturePath(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void AudioTest::SetUp()
{
    SetUpAudioEngineOnce();
}

void AudioTest::TearDown()
{
    // Newest first, so a source made after its clip goes before it. Game objects take their
    // components with them, which is why AddComponentOfClass lists none.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        Object* object = *it;
        if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
            DestroyObjectNow(object, true);
        else
            Object::DestroyAndDelete(object);
    }
    m_Made.clear();
    StopAudio();
}

AudioManager& AudioTest::StartAudio(const AudioKit::OutputSettings& settings, int dspBufferSize, int speakerMode)
{
    // Allows a second call within a test: the earlier manager and sink go before the new ones are
    // made.
    StopAudio();
    m_Sink.reset(new AudioKit::WavSink(settings));
    AudioKit::SetOutputOverride(m_Sink.get());
    m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic()));
    m_Manager->Reset();
    m_Manager->SetDSPBufferSize(dspBufferSize);
    m_Manager->SetDefaultSpeakerMode(speakerMode);
    GetManagerTable().managers[ManagerTable::kAudioManager] = m_Manager;
    m_Manager->Awake(1);
    return *m_Manager;
}

// Does no harm when audio is not running. The override is cleared before the sink is freed, so
// AudioKit is not left with a pointer to a dead sink.
void AudioTest::StopAudio()
{
    if (m_Manager != nullptr)
        Object::DestroyAndDelete(m_Manager);
    m_Manager = nullptr;
    GetManagerTable().managers[ManagerTable::kAudioManager] = nullptr;
    AudioKit::SetOutputOverride(nullptr);
    m_Sink.reset();
}

GameObject& AudioTest::MakeObject(const char* name, const Vector3f& position)
{
    GameObject& go = CreateGameObjectWithComponents(name, std::vector<std::string>(1, "Transform"));
    TransformOf(go).SetPosition(position);
    m_Made.push_back(&go);
    return go;
}

Component& AudioTest::AddComponentOfClass(GameObject& go, int classID)
{
    Component* component = static_cast<Component*>(Object::Produce(classID));
    component->Reset();
    // Switched off before the source joins its object, so that it starts when a test calls Play.
    if (classID == AudioSource::GetClassIDStatic())
        static_cast<AudioSource*>(component)->SetPlayOnAwake(false);
    go.AddComponentInternal(*component);
    return *component;
}

// The game object must have a Transform, as those from MakeObject do; the result is not checked
// for null.
Transform& AudioTest::TransformOf(GameObject& go)
{
    return *go.QueryComponent<Transform>();
}

AudioClip& AudioTest::MakeClip(const std::vector<std::uint8_t>& bytes, int type, int stream, bool is3D)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
    clip->Reset();
    clip->SetName("Test clip");
    clip->SetAudioData(bytes, type, stream, is3D);
    clip->Awake(1);
    m_Made.push_back(clip);
    return *clip;
}

AudioClip& AudioTest::MakeWavClip(const std::vector<float>& samples, int rate, int channels, bool is3D)
{
    return MakeClip(AudioTestData::MakeWav(samples, channels, rate, AudioTestData::kWavFloat), AudioKit::kSoundTypeWAV,
                    AudioClip::kDecompressOnLoad, is3D);
}

// The clip may be null, for tests that need just the settings.
AudioSource& AudioTest::MakeSource(AudioClip* clip, const Vector3f& position)
{
    GameObject& go = MakeObject("Source", position);
    AudioSource& source = AddComponent<AudioSource>(go);
    source.SetAudioClip(clip);
    return source;
}

AudioListener& AudioTest::MakeListener(const Vector3f& position)
{
    GameObject& go = MakeObject("Listener", position);
    return AddComponent<AudioListener>(go);
}

void AudioTest::RunAudioFrame(bool fixedStep)
{
    if (fixedStep)
        m_Manager->FixedUpdate();
    m_Manager->Update();
}

std::vector<float> AudioTest::Pull(std::uint32_t frames)
{
    std::uint32_t block = 0;
    m_Manager->GetSystem()->GetDSPBufferSize(&block, nullptr);
    m_Sink->ClearSamples();
    // Rounds up to whole blocks, so the answer can be longer than asked: with blocks of 1024, 1000
    // frames become 1024 and 1025 become 2048. The samples were cleared before, so index 0 is the
    // first frame of this pull.
    m_Sink->Pull((frames + block - 1) / block * block);
    return m_Sink->GetSamples();
}

std::uint64_t AudioTest::Clock()
{
    std::uint32_t high = 0, low = 0;
    m_Manager->GetSystem()->GetDSPClock(&high, &low);
    // Widened before the shift, which would otherwise be done in 32 bits. High 1 and low 5 give
    // 4294967301.
    return static_cast<std::uint64_t>(high) << 32 | low;
}
