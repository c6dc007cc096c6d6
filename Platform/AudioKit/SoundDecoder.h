#pragma once
// Decoders from encoded bytes to interleaved float frames: WAV, AIFF and raw PCM here, MPEG over
// libmpg123 (MpegDecoder.cpp). A sound decodes whole at creation, or a stream keeps its decoder
// and reads from it as it plays.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/ByteSource.h"

namespace AudioKit
{
enum
{
    kMaxSourceChannels = 2,
    kMinSampleRate = 1,
    kMaxSampleRate = 768000,
};

class SoundDecoder
{
public:
    virtual ~SoundDecoder() {}

    int GetChannels() const { return m_Channels; }
    int GetSampleRate() const { return m_SampleRate; }
    std::uint64_t GetLengthFrames() const { return m_LengthFrames; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetBits() const { return m_Bits; }
    std::uint64_t GetSourceBytes() const { return m_Source->Size(); }

    // Up to frames frames into out (channels floats each); answers how many; 0 at the end.
    virtual std::uint64_t Read(float* out, std::uint64_t frames) = 0;
    // The next Read starts at that frame; false when it cannot.
    virtual bool Seek(std::uint64_t frame) = 0;

protected:
    explicit SoundDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}

    std::unique_ptr<ByteSource> m_Source;
    int m_Channels = 0;
    int m_SampleRate = 0;
    std::uint64_t m_LengthFrames = 0;
    int m_Type = kSoundTypeUnknown;
    int m_Format = kSoundFormatNone;
    int m_Bits = 0;
};

// Opens a decoder of the suggested type (by content for 0). kErrFormat for data it cannot decode
// or a type without a decoder; the sound then has no decoder. exinfo describes raw data.
Result OpenSoundDecoder(std::unique_ptr<ByteSource> source, int suggestedType, const CreateSoundExInfo* exinfo,
                        std::unique_ptr<SoundDecoder>& out);
Result OpenMpegDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<SoundDecoder>& out);

// Decodes everything into frames (interleaved); kErrMemory above the sample budget.
Result DecodeWhole(SoundDecoder& decoder, std::vector<float>& frames);
} // namespace AudioKit
