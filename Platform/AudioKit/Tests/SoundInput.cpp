/*
 * Turns arbitrary bytes into one sound and plays it, to check that whatever the kit accepts comes
 * out as finite samples. The first byte selects type, layout and streaming, and the rest is the
 * sound's data. A sound that is created is played forwards, backwards and from past its end, and
 * the answer tells whether it was created. The sink must be the output override before the system
 * exists and until it is released.
 */
#include "Platform/AudioKit/Tests/SoundInput.h"

#include <cmath>
#include <memory>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/WavSink.h"

namespace
{
// Eight entries, so the selector's low three bits always give a valid index.
const int kTypes[8] = {AudioKit::kSoundTypeUnknown, AudioKit::kSoundTypeWAV, AudioKit::kSoundTypeAIFF,
                       AudioKit::kSoundTypeRaw, AudioKit::kSoundTypeMPEG, AudioKit::kSoundTypePlatformDecoder,
                       AudioKit::kSoundTypeWAV, AudioKit::kSoundTypeMPEG};
const std::uint32_t kBlock = 256;
} // namespace

bool PlaySoundInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return false;
    const std::uint8_t selector = data[0];
    AudioKit::WavSink sink;
    AudioKit::SetOutputOverride(&sink);
    AudioKit::System* system = nullptr;
    AudioKit::System::Create(&system);
    system->SetDSPBufferSize(kBlock, 4);
    system->Init(4, 0, nullptr);

    AudioKit::CreateSoundExInfo info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<std::uint32_t>(size - 1);
    info.suggestedSoundType = kTypes[selector & 7];
    // Ranges from 1 to 5: selector 0xB0 has 3 in bits 4 and 5 and 1 in bit 7, giving 1 + 3 + 1 =
    // 5.
    info.format = 1 + ((selector >> 4) & 3) + ((selector >> 7) & 1);
    info.numChannels = 1 + ((selector >> 6) & 1);
    info.defaultFrequency = 8000 + 1000 * (selector & 7);
    const std::uint32_t mode = AudioKit::kModeOpenMemory | AudioKit::kMode3D | AudioKit::kModeLoopNormal |
                               ((selector & 8) != 0 ? static_cast<std::uint32_t>(AudioKit::kModeCreateStream) : 0u);
    AudioKit::Sound* sound = nullptr;
    const bool made =
        system->CreateSound(reinterpret_cast<const char*>(data + 1), mode, &info, &sound) == AudioKit::kOK;
    if (made)
    {
        std::uint32_t length = 0;
        sound->GetLength(&length, AudioKit::kTimeUnitPCM);
        AudioKit::Channel channel;
        system->PlaySound(AudioKit::kChannelFree, sound, false, &channel);
        channel.SetFrequency(static_cast<float>(11025 * (1 + (selector & 3))));
        system->Update();
        sink.Pull(3 * kBlock);
        channel.SetPosition(length / 2, AudioKit::kTimeUnitPCM);
        // A negative frequency plays backwards, here from the middle of the sound.
        channel.SetFrequency(-22050.0f);
        sink.Pull(kBlock);
        // Ten frames past the end; the call's result is ignored, as only the pulled samples
        // matter.
        channel.SetPosition(length + 10, AudioKit::kTimeUnitPCM);
        sink.Pull(kBlock);
        for (float sample : sink.GetSamples())
        {
            // A sample that is not finite would be a fault of the decoders or the mixer.
            if (!std::isfinite(sample))
                __builtin_trap();
        }
        sound->Release();
    }
    system->Release();
    AudioKit::SetOutputOverride(nullptr);
    return made;
}
