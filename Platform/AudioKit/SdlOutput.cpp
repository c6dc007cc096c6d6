// The device output: SDL2's audio thread asks for frames and the system renders them. SDL converts
// from the float stereo (or mono) mix to whatever the device takes.

#include "Platform/AudioKit/AudioKitObjects.h"
#include "Platform/AudioKit/AudioOutput.h"

#include <SDL2/SDL.h>

namespace AudioKit
{
namespace
{
// SDL's audio subsystem, started once per use and stopped with it.
bool StartSdlAudio()
{
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class SdlOutput : public AudioOutput
{
public:
    ~SdlOutput() override { Stop(); }

    Result Start(SystemObject& system) override
    {
        if (!StartSdlAudio())
        {
            m_Failure = SDL_GetError();
            return kErrOutputInit;
        }
        m_Started = true;
        SDL_AudioSpec wanted;
        SDL_zero(wanted);
        wanted.freq = system.sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = static_cast<Uint8>(system.outputChannels);
        wanted.samples = static_cast<Uint16>(system.blockLength > 0x8000 ? 0x8000 : system.blockLength);
        wanted.callback = &SdlOutput::Callback;
        wanted.userdata = &system;
        SDL_AudioSpec obtained;
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_Device == 0)
        {
            m_Failure = SDL_GetError();
            Stop();
            return kErrOutputInit;
        }
        SDL_PauseAudioDevice(m_Device, 0);
        return kOK;
    }

    std::string DescribeFailure() const override { return m_Failure; }

    void Stop() override
    {
        if (m_Device != 0)
        {
            SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
        }
        if (m_Started)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_Started = false;
        }
    }

private:
    static void SDLCALL Callback(void* userData, Uint8* stream, int length)
    {
        SystemObject& system = *static_cast<SystemObject*>(userData);
        const int frameBytes = static_cast<int>(sizeof(float)) * system.outputChannels;
        system.Render(reinterpret_cast<float*>(stream), static_cast<std::uint32_t>(length / frameBytes));
    }

    SDL_AudioDeviceID m_Device = 0;
    bool m_Started = false;
    std::string m_Failure;
};
} // namespace

int CountSdlPlaybackDevices(std::string* failure)
{
    if (!StartSdlAudio())
    {
        if (failure != nullptr)
            *failure = SDL_GetError();
        return 0;
    }
    int count = SDL_GetNumAudioDevices(0);
    // Some back ends cannot list devices but open the default one.
    if (count < 0)
        count = 1;
    if (count == 0 && failure != nullptr)
        *failure = std::string("SDL's ") + SDL_GetCurrentAudioDriver() + " sound lists no playback device";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return count;
}

std::unique_ptr<AudioOutput> CreateSdlOutput()
{
    return std::unique_ptr<AudioOutput>(new SdlOutput());
}
} // namespace AudioKit
