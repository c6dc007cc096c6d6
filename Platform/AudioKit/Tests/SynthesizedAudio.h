#pragma once
// Audio files made in memory for the tests: tones and ramps as WAV (8, 16, 24, 32-bit, float),
// AIFF and raw bytes, so each test states exactly what a sound holds.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AudioTestData
{
enum WavEncoding
{
    kWavU8,
    kWav16,
    kWav24,
    kWav32,
    kWavFloat,
};

inline void PutLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

inline int BytesOf(WavEncoding encoding)
{
    switch (encoding)
    {
    case kWavU8: return 1;
    case kWav16: return 2;
    case kWav24: return 3;
    default: return 4;
    }
}

// One sample in the encoding, little-endian (value in [-1, 1]).
inline void PutSample(std::vector<std::uint8_t>& out, float value, WavEncoding encoding)
{
    switch (encoding)
    {
    case kWavU8: out.push_back(static_cast<std::uint8_t>(std::lround(value * 127.0f) + 128)); break;
    case kWav16: PutLE(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0f))), 2); break;
    case kWav24: PutLE(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 8388607.0f))), 3); break;
    case kWav32: PutLE(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(value * 2147483647.0))), 4); break;
    case kWavFloat:
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        PutLE(out, bits, 4);
        break;
    }
    }
}

// Interleaved samples as a WAV file.
inline std::vector<std::uint8_t> MakeWav(const std::vector<float>& samples, int channels, int rate,
                                         WavEncoding encoding = kWav16)
{
    std::vector<std::uint8_t> data;
    for (float s : samples)
        PutSample(data, s, encoding);
    const int bytes = BytesOf(encoding);
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutLE(out, 36 + data.size(), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLE(out, 16, 4);
    PutLE(out, encoding == kWavFloat ? 3 : 1, 2);
    PutLE(out, channels, 2);
    PutLE(out, rate, 4);
    PutLE(out, rate * channels * bytes, 4);
    PutLE(out, channels * bytes, 2);
    PutLE(out, bytes * 8, 2);
    PutTag(out, "data");
    PutLE(out, data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// 16-bit big-endian AIFF ("NONE"), or AIFC with "sowt" (16-bit little-endian) or "fl32".
inline std::vector<std::uint8_t> MakeAiff(const std::vector<float>& samples, int channels, int rate,
                                          const char* compression = nullptr)
{
    const bool isFloat = compression != nullptr && std::strcmp(compression, "fl32") == 0;
    const bool littleEndian = compression != nullptr && std::strcmp(compression, "sowt") == 0;
    std::vector<std::uint8_t> data;
    for (float s : samples)
    {
        if (isFloat)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &s, 4);
            PutBE(data, bits, 4);
        }
        else
        {
            const std::uint16_t v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f)));
            littleEndian ? PutLE(data, v, 2) : PutBE(data, v, 2);
        }
    }
    std::vector<std::uint8_t> common;
    PutBE(common, channels, 2);
    PutBE(common, samples.size() / channels, 4);
    PutBE(common, isFloat ? 32 : 16, 2);
    // The rate as an 80-bit extended float.
    int exponent = 0;
    while ((static_cast<std::uint64_t>(rate) >> (exponent + 1)) != 0)
        ++exponent;
    PutBE(common, 16383 + exponent, 2);
    PutBE(common, static_cast<std::uint64_t>(rate) << (63 - exponent), 8);
    if (compression != nullptr)
    {
        PutTag(common, compression);
        common.push_back(0);  // empty name, padded
        common.push_back(0);
    }
    std::vector<std::uint8_t> out;
    PutTag(out, "FORM");
    PutBE(out, 4 + 8 + common.size() + 8 + 8 + data.size(), 4);
    PutTag(out, compression != nullptr ? "AIFC" : "AIFF");
    PutTag(out, "COMM");
    PutBE(out, common.size(), 4);
    out.insert(out.end(), common.begin(), common.end());
    PutTag(out, "SSND");
    PutBE(out, 8 + data.size(), 4);
    PutBE(out, 0, 4);
    PutBE(out, 0, 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A cosine tone (its first sample is the peak, so a start shows at once).
inline std::vector<float> Tone(double hz, int rate, int frames, float amplitude = 0.5f, int channels = 1)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<float>(amplitude * std::cos(2.0 * M_PI * hz * i / rate)));
    return samples;
}

// Every sample the same value.
inline std::vector<float> Constant(float value, int frames, int channels = 1)
{
    return std::vector<float>(static_cast<std::size_t>(frames) * channels, value);
}

// Root-mean-square level of one channel of interleaved frames, over [first, first + count).
inline double Rms(const std::vector<float>& frames, int channels, int channel, std::size_t first, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = first; i < first + count && (i * channels + channel) < frames.size(); ++i)
    {
        const double v = frames[i * channels + channel];
        sum += v * v;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / count);
}

// Index of the first frame whose sample in any channel is not zero; -1 when none.
inline long FirstNonZeroFrame(const std::vector<float>& frames, int channels)
{
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i] != 0.0f)
            return static_cast<long>(i / channels);
    return -1;
}
} // namespace AudioTestData
