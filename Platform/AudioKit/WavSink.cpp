/*
 * Takes a system's mix on the thread that calls Pull and stores it in memory, in a float WAV file
 * or in both. A system attaches itself, and the first one fixes the channel count; Pull then
 * renders into a scratch buffer and Append converts the layout if needed and stores the result.
 * OpenFile writes a provisional header, which Close replaces once the length is known.
 */
#include "Platform/AudioKit/WavSink.h"

#include <atomic>
#include <cstring>

#include "Platform/AudioKit/AudioKitObjects.h"

namespace AudioKit
{
namespace
{
// Not owned. Atomic, so it can be set and read on different threads.
std::atomic<WavSink*> gOverride{nullptr};

void PutU32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

const int kHeaderBytes = 44;
} // namespace

void SetOutputOverride(WavSink* sink)
{
    gOverride.store(sink);
}

WavSink* GetOutputOverride()
{
    return gOverride.load();
}

WavSink::WavSink(const OutputSettings& settings) : m_Settings(settings) {}

WavSink::~WavSink()
{
    // Another sink may have been installed since, and its override must stay.
    if (GetOutputOverride() == this)
        SetOutputOverride(nullptr);
    Close();
}

bool WavSink::OpenFile(const std::string& path)
{
    Close();
    m_File = std::fopen(path.c_str(), "wb");
    if (m_File == nullptr)
        return false;
    m_FileFrames = 0;
    // A file replaces the copy in memory; to have both, call SetKeepSamples(true) after OpenFile.
    m_KeepSamples = false;
    // Reserves the 44 bytes in front of the samples; its sizes are still zero.
    WriteHeader();
    return true;
}

void WavSink::Attach(SystemObject* system, bool silent)
{
    m_System = system;
    m_Silent = silent;
    if (!m_ChannelsFixed)
    {
        m_Channels = system->outputChannels;
        m_ChannelsFixed = true;
    }
}

void WavSink::Detach(SystemObject* system)
{
    // A system that is late to detach must not cut off one that attached after it.
    if (m_System == system)
        m_System = nullptr;
}

void WavSink::Pull(std::uint32_t frames)
{
    m_FramesPulled += frames;
    if (m_System == nullptr)
    {
        m_Scratch.assign(static_cast<std::size_t>(frames) * m_Channels, 0.0f);
        Append(m_Scratch.data(), frames, m_Channels);
        return;
    }
    const int channels = m_System->outputChannels;
    m_Scratch.resize(static_cast<std::size_t>(frames) * channels);
    m_System->Render(m_Scratch.data(), frames);
    // Silenced only after Render, so that voices and the clock advance as usual.
    if (m_Silent)
        std::fill(m_Scratch.begin(), m_Scratch.end(), 0.0f);
    Append(m_Scratch.data(), frames, channels);
}

void WavSink::Append(const float* frames, std::uint32_t count, int channels)
{
    // A system set up again with another speaker mode keeps the sink's first layout.
    std::vector<float> converted;
    // Converts between mono and stereo only: a pair of 0.5 and 0 becomes 0.25, and a mono sample
    // is copied to both sides.
    if (channels != m_Channels)
    {
        converted.resize(static_cast<std::size_t>(count) * m_Channels);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (m_Channels == 1)
                converted[i] = 0.5f * (frames[2 * i] + frames[2 * i + 1]);
            else
                converted[2 * i] = converted[2 * i + 1] = frames[i];
        }
        frames = converted.data();
    }
    const std::size_t floats = static_cast<std::size_t>(count) * m_Channels;
    if (m_KeepSamples)
        m_Samples.insert(m_Samples.end(), frames, frames + floats);
    if (m_File != nullptr)
    {
        std::fwrite(frames, sizeof(float), floats, m_File);
        m_FileFrames += count;
    }
}

void WavSink::WriteHeader()
{
    std::uint8_t header[kHeaderBytes];
    const std::uint64_t dataBytes64 = m_FileFrames * m_Channels * sizeof(float);
    // Capped so that the RIFF size, 36 bytes more, still fits in 32 bits.
    const std::uint32_t dataBytes = dataBytes64 > 0xFFFFFFF0ull - kHeaderBytes ? 0xFFFFFFF0u - kHeaderBytes
                                                                             : static_cast<std::uint32_t>(dataBytes64);
    std::memcpy(header, "RIFF", 4);
    PutU32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 3);  // IEEE float
    PutU16(header + 22, static_cast<std::uint16_t>(m_Channels));
    PutU32(header + 24, static_cast<std::uint32_t>(m_Settings.sampleRate));
    PutU32(header + 28, static_cast<std::uint32_t>(m_Settings.sampleRate * m_Channels * sizeof(float)));
    PutU16(header + 32, static_cast<std::uint16_t>(m_Channels * sizeof(float)));
    PutU16(header + 34, 32);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, dataBytes);
    std::fseek(m_File, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof(header), m_File);
    // Back to the end, so that the next samples follow the data and do not overwrite it.
    std::fseek(m_File, 0, SEEK_END);
}

void WavSink::Close()
{
    if (m_File == nullptr)
        return;
    WriteHeader();
    std::fclose(m_File);
    m_File = nullptr;
}
} // namespace AudioKit
