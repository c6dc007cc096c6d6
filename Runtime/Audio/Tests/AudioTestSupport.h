#pragma once
// The audio tests' engine: the classes (the filter and reverb-zone classes too), the managers the
// audio classes read, a WAV sink the tests pull instead of a device, a clock the tests move, and
// game objects with transforms, sources, listeners and clips made from synthesised sounds.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/WavSink.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Math/Vector3.h"

class GameObject;
class Transform;

// Once per process: classes, message tables, the time, delayed-call and player-settings managers.
void SetUpAudioEngineOnce();

// The host clock the time manager reads, moved by the tests.
void AdvanceTestClock(double seconds);

// A file the build wrote into <build>/fixtures/audio.
std::string AudioFixturePath(const std::string& name);
std::vector<std::uint8_t> ReadAudioFixture(const std::string& name);

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh audio manager in the table, set up (awoken) over a sink with these settings.
    AudioManager& StartAudio(const AudioKit::OutputSettings& settings = AudioKit::OutputSettings(),
                             int dspBufferSize = 0, int speakerMode = AudioKit::kSpeakerModeStereo);
    void StopAudio();

    // A game object with a transform at position; active.
    GameObject& MakeObject(const char* name, const Vector3f& position = Vector3f::zero);
    template <class T>
    T& AddComponent(GameObject& go)
    {
        return static_cast<T&>(AddComponentOfClass(go, T::GetClassIDStatic()));
    }
    Component& AddComponentOfClass(GameObject& go, int classID);
    Transform& TransformOf(GameObject& go);
    // A clip holding the bytes, awoken as loaded (it creates its sound).
    AudioClip& MakeClip(const std::vector<std::uint8_t>& bytes, int type, int stream, bool is3D);
    // A 2D WAV clip of float samples (mono unless said).
    AudioClip& MakeWavClip(const std::vector<float>& samples, int rate = 44100, int channels = 1, bool is3D = false);
    // A source on a new object, with the clip, play-on-awake off.
    AudioSource& MakeSource(AudioClip* clip, const Vector3f& position = Vector3f::zero);
    AudioListener& MakeListener(const Vector3f& position = Vector3f::zero);

    // What the manager does each frame (and, when asked, one fixed step before it).
    void RunAudioFrame(bool fixedStep = false);
    // Pulls whole blocks (so what is set between pulls is heard from the first frame pulled) and
    // answers them, interleaved.
    std::vector<float> Pull(std::uint32_t frames);
    std::uint64_t Clock();

    AudioManager* m_Manager = nullptr;
    std::unique_ptr<AudioKit::WavSink> m_Sink;
    std::vector<Object*> m_Made;
};
