/*
 * Reads bytes into an audio clip or an audio source, repairs the object and puts it to use, so
 * that a bad setting shows as a crash or a non-finite sample. A non-empty input builds its own
 * manager and sink, which outlast the objects made for that input. The seed maker goes the other
 * way: it serialises prepared objects and puts in front the selector byte that the reader takes
 * off. Both sides must agree on that byte, whose lowest bit picks the type.
 */
#include "Runtime/Audio/Tests/AudioObjectInput.h"

#include <cmath>
#include <memory>

#include "Platform/AudioKit/WavSink.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioEngineSetup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
struct AudioWorld
{
    // The override and the buffer size come before Awake, because that call sets the manager up
    // over the sink.
    AudioWorld()
    {
        SetUpAudioEngineOnce();
        sink.reset(new AudioKit::WavSink());
        AudioKit::SetOutputOverride(sink.get());
        manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic()));
        manager->Reset();
        manager->SetDSPBufferSize(256);
        GetManagerTable().managers[ManagerTable::kAudioManager] = manager;
        manager->Awake(1);
    }
    // The manager goes while its sink still exists. The sink is a member, so it is freed after
    // this body, when the override no longer points to it.
    ~AudioWorld()
    {
        Object::DestroyAndDelete(manager);
        AudioKit::SetOutputOverride(nullptr);
    }

    std::unique_ptr<AudioKit::WavSink> sink;
    AudioManager* manager;
};

std::vector<std::uint8_t> WavBytes()
{
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 36 + 64, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                     16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0,
                                     'd', 'a', 't', 'a', 64, 0, 0, 0};
    // 32 samples of two bytes make the 64 that the header gives in two places, so another count
    // means changing both. The low byte goes first: sample 0 is 10000, or 0x2710, stored as 0x10,
    // 0x27.
    for (int i = 0; i < 32; ++i)
    {
        const std::int16_t value = static_cast<std::int16_t>(10000 * std::cos(i * 0.3));
        wav.push_back(static_cast<std::uint8_t>(value));
        wav.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return wav;
}
} // namespace

bool ReadAudioObjectInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return false;
    AudioWorld world;
    ScopedLogCapture quiet;
    const std::vector<std::uint8_t> body(data + 1, data + size);
    bool read = false;
    if ((data[0] & 1) == 0)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
        clip->Reset();
        // A failed read does not end the run: whatever the clip now holds is still repaired and
        // used, and the result is just handed back.
        read = ReadObjectFromVector(*clip, body);
        clip->CheckConsistency();
        clip->Awake(1);
        AudioKit::Channel channel = clip->CreateChannel();
        channel.Stop();
        clip->GetLength();
        Object::DestroyAndDelete(clip);
        return read;
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
    clip->Reset();
    clip->SetAudioData(WavBytes(), AudioKit::kSoundTypeWAV, AudioClip::kDecompressOnLoad, true);
    clip->Awake(1);
    GameObject& go = CreateGameObjectWithComponents("Fuzzed", {"Transform"});
    AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::GetClassIDStatic()));
    source->Reset();
    read = ReadObjectFromVector(*source, body);
    source->CheckConsistency();
    // Set after the read, so it overrides what the body left there, and before the source joins
    // its object; the start comes from Play below.
    source->SetPlayOnAwake(false);
    go.AddComponentInternal(*source);
    source->SetAudioClip(clip);
    // The selector doubles as the delay. It is odd on this path, so the delay runs from 1 to 255.
    source->Play(static_cast<std::uint64_t>(data[0]));
    world.manager->Update();
    world.sink->Pull(512);
    for (float sample : world.sink->GetSamples())
    {
        // A sample that is not finite would be a fault of the source's settings reaching the mix.
        if (!std::isfinite(sample))
            __builtin_trap();
    }
    // The source goes with its game object before the clip it plays, and both go before world
    // destroys the manager.
    DestroyObjectNow(&go, true);
    Object::DestroyAndDelete(clip);
    return read;
}

std::vector<std::vector<std::uint8_t>> MakeAudioObjectSeeds()
{
    SetUpAudioEngineOnce();
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int stream : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory})
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
        clip->Reset();
        clip->SetName("Seed");
        clip->SetAudioData(WavBytes(), AudioKit::kSoundTypeWAV, stream, stream == 0);
        std::vector<std::uint8_t> body;
        WriteObjectToVector(*clip, body);
        // An even selector, which sends the body back to the clip path.
        body.insert(body.begin(), 0);
        seeds.push_back(body);
        Object::DestroyAndDelete(clip);
    }
    AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::GetClassIDStatic()));
    source->Reset();
    source->SetVolume(0.5f);
    source->SetRolloffMode(AudioSource::kRolloffCustom);
    source->GetRolloffCustomCurve().AddKey(Keyframe::At(0.0f, 1.0f));
    source->GetRolloffCustomCurve().AddKey(Keyframe::At(10.0f, 0.0f));
    std::vector<std::uint8_t> body;
    WriteObjectToVector(*source, body);
    body.insert(body.begin(), 1);
    seeds.push_back(body);
    Object::DestroyAndDelete(source);
    return seeds;
}
