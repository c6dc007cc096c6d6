#pragma once
// An output that the program pulls instead of a device: each Pull mixes that many frames on the
// calling thread, keeps them in memory and/or appends them to a WAV file (32-bit float). Installed
// as the output override, it takes the place of every device for systems initialised afterwards;
// its settings stand for what a device would report (tests set the rate, the driver count and the
// speaker capabilities, and where the DSP clock starts).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace AudioKit
{
class SystemObject;

struct OutputSettings
{
    int sampleRate = 44100;
    int driverCount = 1;
    int controlPanelSpeakerMode = 2;
    std::uint64_t initialDSPClock = 0;
};

class WavSink
{
public:
    explicit WavSink(const OutputSettings& settings = OutputSettings());
    ~WavSink();

    const OutputSettings& GetSettings() const { return m_Settings; }
    // Appends every pulled frame to the file as well; false when it cannot be created.
    bool OpenFile(const std::string& path);
    // Keeps the pulled frames in memory (the default without a file).
    void SetKeepSamples(bool keep) { m_KeepSamples = keep; }

    // Mixes frames output frames now; silence while no system plays into the sink.
    void Pull(std::uint32_t frames);
    // Interleaved frames pulled so far (when kept), GetChannels() floats each.
    const std::vector<float>& GetSamples() const { return m_Samples; }
    void ClearSamples() { m_Samples.clear(); }
    int GetChannels() const { return m_Channels; }
    std::uint64_t GetFramesPulled() const { return m_FramesPulled; }
    // Finishes the file's header and closes it.
    void Close();

    // The system that plays into the sink; silent: the system mixes but the sink keeps zeros
    // (the no-sound output).
    void Attach(SystemObject* system, bool silent);
    void Detach(SystemObject* system);

private:
    void Append(const float* frames, std::uint32_t count, int channels);
    void WriteHeader();

    OutputSettings m_Settings;
    SystemObject* m_System = nullptr;
    bool m_Silent = false;
    bool m_KeepSamples = true;
    bool m_ChannelsFixed = false;
    int m_Channels = 2;
    std::vector<float> m_Samples;
    std::vector<float> m_Scratch;
    std::FILE* m_File = nullptr;
    std::uint64_t m_FileFrames = 0;
    std::uint64_t m_FramesPulled = 0;
};

// Process-wide; null removes it. The sink must outlive the systems that use it.
void SetOutputOverride(WavSink* sink);
WavSink* GetOutputOverride();
} // namespace AudioKit
