// Internal calls of VemtaEngine.AudioSource and VemtaEngine.AudioClip, and the audio source of a
// game object or component.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// Delays from scripts count samples at this rate whatever the output's rate.
const double kScriptSampleRate = 44100.0;

// Resolves the wrapper for the source calls below. A null result means a managed exception is
// pending, so callers just test the pointer and return, and the script sees the exception once
// control is back in managed code.
AudioSource* SourceFromScripting(MonoObject* self)
{
    Object* object = ObjectFromScripting(self);
    // Null skips this test because ObjectFromScripting has already raised for it. Only a live
    // object of another class needs its own exception here.
    if (object != nullptr && !object->IsDerivedFrom(AudioSource::GetClassIDStatic()))
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    // The cast is unchecked and relies on the class test above; null passes through unchanged.
    return static_cast<AudioSource*>(object);
}

// A null, destroyed or wrong-class clip all become null without an exception, so callers treat
// them alike as no clip. The class ID given to the resolver is what makes the downcast valid.
AudioClip* OptionalClip(MonoObject* clip)
{
    return static_cast<AudioClip*>(OptionalObjectFromScripting(clip, AudioClip::GetClassIDStatic()));
}

// A delay in samples at 44100 Hz as output samples at the output's rate.
std::uint64_t ToOutputSamples(std::uint64_t delay)
{
    // No delay stays no delay at each rate, so the audio system need not be asked.
    if (delay == 0)
        return 0;
    // Starting at the script rate makes the factor below exactly 1 when there is no manager or no
    // sound system, and the delay then passes through unscaled.
    int rate = static_cast<int>(kScriptSampleRate);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetSystem() != nullptr)
        manager->GetSystem()->GetSoftwareFormat(&rate, nullptr);
    // The constant is a double, so the quotient keeps its fraction; integer division would turn
    // 48000 / 44100 into 1. At 48000 Hz a delay of 22050 becomes 24000 samples, half a second in
    // both cases.
    const double samples = static_cast<double>(delay) * (rate / kScriptSampleRate);
    // As a double the limit rounds to 2^64, so each value too large for the result is caught
    // before the cast, which would be undefined for it. Smaller values lose their fraction: a
    // delay of 1 at 48000 Hz gives 1.09 and becomes 1.
    return samples >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(samples);
}

float AudioSource_Get_Custom_PropVolume(MonoObject* self)
{
    AudioSource* source = SourceFromScripting(self);
    // The 0 is only a filler for the return value, as an exception is pending whenever the source
    // is null.
    return source != nullptr ? source->GetVolume() : 0.0f;
}

void AudioSource_Set_Custom_PropVolume(MonoObject* self, float value)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->SetVolume(value);
}

float AudioSource_Get_Custom_PropPitch(MonoObject* self)
{
    AudioSource* source = SourceFromScripting(self);
    return source != nullptr ? source->GetPitch() : 0.0f;
}

void AudioSource_Set_Custom_PropPitch(MonoObject* self, float value)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->SetPitch(value);
}

// The flag arrives as a byte, and comparing it with 0 makes each nonzero value true.
void AudioSource_Set_Custom_PropLoop(MonoObject* self, MonoBoolean value)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->SetLoop(value != 0);
}

void AudioSource_Set_Custom_PropPlayOnAwake(MonoObject* self, MonoBoolean value)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->SetPlayOnAwake(value != 0);
}

MonoBoolean AudioSource_Get_Custom_PropIsPlaying(MonoObject* self)
{
    AudioSource* source = SourceFromScripting(self);
    // False also stands for a source that could not be resolved, with the exception pending.
    return source != nullptr && source->IsPlaying();
}

void AudioSource_CUSTOM_INTERNAL_CALL_Pause(MonoObject* self)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->Pause();
}

void AudioSource_CUSTOM_INTERNAL_CALL_Stop(MonoObject* self)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->Stop();
}

// The source is resolved first, so the delay is converted only when there is something to play.
void AudioSource_CUSTOM_Play(MonoObject* self, std::uint64_t delay)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->Play(ToOutputSamples(delay));
}

MonoObject* AudioSource_Get_Custom_PropClip(MonoObject* self)
{
    AudioSource* source = SourceFromScripting(self);
    return source != nullptr ? ObjectToScripting(source->GetAudioClip()) : nullptr;
}

// Only the source is required here. Assigning a null or destroyed clip hands null to SetAudioClip
// and raises nothing.
void AudioSource_Set_Custom_PropClip(MonoObject* self, MonoObject* clip)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->SetAudioClip(OptionalClip(clip));
}

void AudioSource_Set_Custom_PropTime(MonoObject* self, float seconds)
{
    if (AudioSource* source = SourceFromScripting(self))
        source->SetTime(seconds);
}

void AudioSource_CUSTOM_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    // Without a clip there is nothing to play, and the source is not even looked at.
    AudioClip* played = OptionalClip(clip);
    if (played == nullptr)
        return;
    if (AudioSource* source = SourceFromScripting(self))
        source->PlayOneShot(*played, volumeScale);
}

// Checks the class by hand, as SourceFromScripting does, but for clips.
float AudioClip_Get_Custom_PropLength(MonoObject* self)
{
    Object* object = ObjectFromScripting(self);
    if (object == nullptr || !object->IsDerivedFrom(AudioClip::GetClassIDStatic()))
    {
        // A null object already has its exception pending, so only the wrong class raises here.
        if (object != nullptr)
            RaiseNullReferenceException();
        return 0.0f;
    }
    return static_cast<AudioClip*>(object)->GetLength();
}

// Needs a component that is still attached: GameObjectOfComponentFromScripting raises for one
// without a game object.
MonoObject* Component_Get_Custom_PropAudio(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    return go != nullptr ? ObjectToScripting(go->QueryComponentByClassID(AudioSource::GetClassIDStatic())) : nullptr;
}

MonoObject* GameObject_Get_Custom_PropAudio(MonoObject* self)
{
    GameObject* go = GameObjectFromScripting(self);
    // The lookup goes by class ID on the game object itself, the same one the component version
    // makes after its extra step.
    return go != nullptr ? ObjectToScripting(go->QueryComponentByClassID(AudioSource::GetClassIDStatic())) : nullptr;
}
} // namespace

// Each string must match the managed class and method name exactly, since the runtime finds the
// function by it.
void RegisterBindings_Audio()
{
    RegisterInternalCall<&AudioSource_Get_Custom_PropVolume>("VemtaEngine.AudioSource::get_volume");
    RegisterInternalCall<&AudioSource_Set_Custom_PropVolume>("VemtaEngine.AudioSource::set_volume");
    RegisterInternalCall<&AudioSource_Get_Custom_PropPitch>("VemtaEngine.AudioSource::get_pitch");
    RegisterInternalCall<&AudioSource_Set_Custom_PropPitch>("VemtaEngine.AudioSource::set_pitch");
    RegisterInternalCall<&AudioSource_Set_Custom_PropLoop>("VemtaEngine.AudioSource::set_loop");
    RegisterInternalCall<&AudioSource_Set_Custom_PropPlayOnAwake>("VemtaEngine.AudioSource::set_playOnAwake");
    RegisterInternalCall<&AudioSource_Get_Custom_PropIsPlaying>("VemtaEngine.AudioSource::get_isPlaying");
    RegisterInternalCall<&AudioSource_CUSTOM_INTERNAL_CALL_Pause>("VemtaEngine.AudioSource::INTERNAL_CALL_Pause");
    RegisterInternalCall<&AudioSource_CUSTOM_INTERNAL_CALL_Stop>("VemtaEngine.AudioSource::INTERNAL_CALL_Stop");
    RegisterInternalCall<&AudioSource_CUSTOM_Play>("VemtaEngine.AudioSource::Play");
    RegisterInternalCall<&AudioSource_Get_Custom_PropClip>("VemtaEngine.AudioSource::get_clip");
    RegisterInternalCall<&AudioSource_Set_Custom_PropClip>("VemtaEngine.AudioSource::set_clip");
    RegisterInternalCall<&AudioSource_Set_Custom_PropTime>("VemtaEngine.AudioSource::set_time");
    RegisterInternalCall<&AudioSource_CUSTOM_PlayOneShot>("VemtaEngine.AudioSource::PlayOneShot");
    RegisterInternalCall<&AudioClip_Get_Custom_PropLength>("VemtaEngine.AudioClip::get_length");
    RegisterInternalCall<&Component_Get_Custom_PropAudio>("VemtaEngine.Component::get_audio");
    RegisterInternalCall<&GameObject_Get_Custom_PropAudio>("VemtaEngine.GameObject::get_audio");
}
