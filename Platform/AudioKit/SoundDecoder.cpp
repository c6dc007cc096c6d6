/*
 * Turns encoded bytes into interleaved floats. OpenSoundDecoder takes the suggested type, or looks
 * at the first bytes when there is none, and passes the source to one opener. The WAV, AIFF and
 * raw openers boil their input down to an encoding, a byte range, a channel count and a rate, then
 * move the source into a PcmDecoder; MPEG data goes to OpenMpegDecoder. A stream calls Read and
 * Seek on the result as it plays, while DecodeWhole drains it into one vector. The PCM openers
 * fill the out pointer as their last step, so a failure leaves it empty.
 */
#include "Platform/AudioKit/SoundDecoder.h"

#include <cmath>
#include <cstring>

namespace AudioKit
{
namespace
{
// A sound decoded whole holds at most this many floats (256 MB).
const std::uint64_t kMaxDecodedFloats = 64ull * 1024 * 1024;

// An encoding fixes sample size, number type and byte order. A new entry needs its own case in
// BytesPerSample, DecodeSample and FormatOf: the first would otherwise take it for 4 bytes, the
// second return silence and the third report float.
enum SampleEncoding
{
    kUnsigned8,
    kSigned8,
    kSigned16LE,
    kSigned16BE,
    kSigned24LE,
    kSigned24BE,
    kSigned32LE,
    kSigned32BE,
    kFloat32LE,
    kFloat32BE,
};

int BytesPerSample(SampleEncoding encoding)
{
    switch (encoding)
    {
    case kUnsigned8:
    case kSigned8: return 1;
    case kSigned16LE:
    case kSigned16BE: return 2;
    case kSigned24LE:
    case kSigned24BE: return 3;
    default: return 4;
    }
}

// Non-finite samples become silence and float data is held to the full scale, so that nothing
// the file holds can push the mix past what integer data could.
float CleanFloat(float value)
{
    // NaN is the one value that does not equal itself.
    if (!(value == value) || std::isinf(value))
        return 0.0f;
    return value > 1.0f ? 1.0f : (value < -1.0f ? -1.0f : value);
}

// Integers are divided by the size of their most negative value, so they land between -1 and just
// under 1. The caller has to provide BytesPerSample(encoding) readable bytes at p.
float DecodeSample(const std::uint8_t* p, SampleEncoding encoding)
{
    switch (encoding)
    {
    // Unsigned 8-bit data has its zero at 128: 0 gives -1, 128 gives 0 and 255 gives 0.992.
    case kUnsigned8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case kSigned8: return static_cast<std::int8_t>(p[0]) / 128.0f;
    // The bytes join to an int from 0 to 65535; the cast to 16 bits brings the sign back, so 00 80
    // becomes -32768 and then -1.
    case kSigned16LE: return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
    case kSigned16BE: return static_cast<std::int16_t>(p[1] | p[0] << 8) / 32768.0f;
    case kSigned24LE:
    {
        // The three bytes go into the top of the word, so that their sign bit is the word's sign
        // bit and the shift by 8 extends it. FF FF FF becomes 0xFFFFFF00, which is -256, and then
        // -1.
        std::int32_t v = static_cast<std::int32_t>(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                                   std::uint32_t(p[2]) << 24);
        return static_cast<float>(v >> 8) / 8388608.0f;
    }
    case kSigned24BE:
    {
        std::int32_t v = static_cast<std::int32_t>(std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
                                                   std::uint32_t(p[0]) << 24);
        return static_cast<float>(v >> 8) / 8388608.0f;
    }
    case kSigned32LE:
    {
        std::int32_t v = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    case kSigned32BE:
    {
        std::int32_t v = static_cast<std::int32_t>(std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 |
                                                   std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24);
        return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    case kFloat32LE:
    {
        // Built byte by byte, so the result does not depend on the byte order of the host; memcpy
        // then reads the bits as a float without breaking the aliasing rules.
        std::uint32_t bits = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                             std::uint32_t(p[3]) << 24;
        float value;
        std::memcpy(&value, &bits, 4);
        return CleanFloat(value);
    }
    case kFloat32BE:
    {
        std::uint32_t bits = std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
                             std::uint32_t(p[0]) << 24;
        float value;
        std::memcpy(&value, &bits, 4);
        return CleanFloat(value);
    }
    }
    return 0.0f;
}

// Byte order and signedness are lost here: callers see only the sample width, or float.
int FormatOf(SampleEncoding encoding)
{
    switch (encoding)
    {
    case kUnsigned8:
    case kSigned8: return kSoundFormatPCM8;
    case kSigned16LE:
    case kSigned16BE: return kSoundFormatPCM16;
    case kSigned24LE:
    case kSigned24BE: return kSoundFormatPCM24;
    case kSigned32LE:
    case kSigned32BE: return kSoundFormatPCM32;
    default: return kSoundFormatPCMFloat;
    }
}

// Has to pass before a PcmDecoder is built, which divides by a frame size that 0 channels would
// make 0. The rate comes in as 64 bits, so a large unsigned rate from a WAV is refused before it
// is narrowed to int.
bool ValidLayout(int channels, std::int64_t sampleRate)
{
    return channels >= 1 && channels <= kMaxSourceChannels && sampleRate >= kMinSampleRate &&
           sampleRate <= kMaxSampleRate;
}

// Fixed-size samples in a byte range of the source: WAV, AIFF and raw data.
class PcmDecoder : public SoundDecoder
{
public:
    PcmDecoder(std::unique_ptr<ByteSource> source, int type, SampleEncoding encoding, int channels, int sampleRate,
               std::uint64_t dataOffset, std::uint64_t dataBytes)
        : SoundDecoder(std::move(source)), m_Encoding(encoding), m_DataOffset(dataOffset), m_Position(0)
    {
        m_Type = type;
        m_Channels = channels;
        m_SampleRate = sampleRate;
        m_Format = FormatOf(encoding);
        m_Bits = BytesPerSample(encoding) * 8;
        m_FrameBytes = static_cast<std::uint32_t>(BytesPerSample(encoding) * channels);
        // A header may promise more than the source holds, so the length is cut to the bytes
        // present. An offset past the end counts as 0 bytes, where a plain subtraction would wrap.
        const std::uint64_t available = m_Source->Size() > dataOffset ? m_Source->Size() - dataOffset : 0;
        // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames.
        m_LengthFrames = (dataBytes < available ? dataBytes : available) / m_FrameBytes;
    }

    // Works through a 4096-byte buffer in whole frames, 1024 at a time for 16-bit stereo and 682
    // for 24-bit stereo. Each pass is cut to the room left in out and to the frames left in the
    // data.
    std::uint64_t Read(float* out, std::uint64_t frames) override
    {
        std::uint8_t buffer[4096];
        const std::uint64_t perChunk = sizeof(buffer) / m_FrameBytes;
        std::uint64_t done = 0;
        const int bytesPerSample = BytesPerSample(m_Encoding);
        while (done < frames && m_Position < m_LengthFrames)
        {
            std::uint64_t want = frames - done;
            if (want > perChunk)
                want = perChunk;
            if (want > m_LengthFrames - m_Position)
                want = m_LengthFrames - m_Position;
            const std::size_t bytes = static_cast<std::size_t>(want * m_FrameBytes);
            const std::size_t got = m_Source->Read(m_DataOffset + m_Position * m_FrameBytes, buffer, bytes);
            // Rounds down, so a read that stops inside a frame counts as short and leaves
            // m_Position on a frame border.
            const std::uint64_t gotFrames = got / m_FrameBytes;
            const int samples = static_cast<int>(gotFrames) * m_Channels;
            for (int i = 0; i < samples; ++i)
                out[done * m_Channels + i] = DecodeSample(buffer + i * bytesPerSample, m_Encoding);
            done += gotFrames;
            m_Position += gotFrames;
            if (gotFrames < want)
            {
                // The file shrank under us: what is left reads as the end.
                m_LengthFrames = m_Position;
                break;
            }
        }
        return done;
    }

    bool Seek(std::uint64_t frame) override
    {
        // A frame past the end is held to the end, where the next Read answers 0.
        m_Position = frame < m_LengthFrames ? frame : m_LengthFrames;
        return true;
    }

private:
    SampleEncoding m_Encoding;
    std::uint64_t m_DataOffset;
    std::uint32_t m_FrameBytes;
    std::uint64_t m_Position;
};

// Compares four bytes without a length, so the caller makes sure that they are there.
bool HasTag(const std::uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

// Walks the chunks until it has the data chunk. The source stays with the caller until the layout
// has been accepted, and the cursor, which refers to it, is not used after the move.
Result OpenWav(std::unique_ptr<ByteSource>& source, std::unique_ptr<SoundDecoder>& out)
{
    ByteCursor cursor(*source, 0);
    std::uint8_t riff[4], wave[4];
    cursor.Bytes(riff, 4);
    cursor.U32LE();
    cursor.Bytes(wave, 4);
    if (cursor.Failed() || !HasTag(riff, "RIFF") || !HasTag(wave, "WAVE"))
        return kErrFormat;

    bool haveFormat = false, haveData = false;
    int tag = 0, channels = 0, bits = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t dataOffset = 0, dataBytes = 0;
    const std::uint64_t size = source->Size();
    // The walk ends at the data chunk, so a fmt chunk has to come before it. The 8 bytes are the
    // chunk's id and size.
    while (!haveData && cursor.Position() + 8 <= size)
    {
        std::uint8_t id[4];
        cursor.Bytes(id, 4);
        const std::uint64_t chunkSize = cursor.U32LE();
        const std::uint64_t chunkStart = cursor.Position();
        if (HasTag(id, "fmt "))
        {
            if (chunkSize < 16)
                return kErrFormat;
            tag = cursor.U16LE();
            channels = cursor.U16LE();
            sampleRate = cursor.U32LE();
            cursor.U32LE();  // byte rate: derived from the rest
            cursor.U16LE();  // block align: likewise
            bits = cursor.U16LE();
            // In the extensible form the tag proper opens the subformat field at byte 24 of the
            // chunk: 16 bytes are read by now and 8 are skipped.
            if (tag == 0xFFFE && chunkSize >= 40)
            {
                cursor.Skip(8);  // extension size, valid bits, channel mask
                tag = cursor.U16LE();
            }
            if (cursor.Failed())
                return kErrFormat;
            haveFormat = true;
        }
        else if (HasTag(id, "data"))
        {
            dataOffset = chunkStart;
            dataBytes = chunkSize;
            haveData = true;
        }
        // Counted from the chunk's start, so whatever was left unread is passed over. Chunks are
        // padded to even sizes: one of 5 bytes starting at 20 is followed by the next at 26.
        cursor.SetPosition(chunkStart + chunkSize + (chunkSize & 1));
    }
    if (!haveFormat || !haveData || !ValidLayout(channels, sampleRate))
        return kErrFormat;

    // Tag 1 is integer PCM, unsigned at 8 bits and signed above; tag 3 is float, taken at 32 bits
    // only.
    SampleEncoding encoding;
    if (tag == 1 && bits == 8)
        encoding = kUnsigned8;
    else if (tag == 1 && bits == 16)
        encoding = kSigned16LE;
    else if (tag == 1 && bits == 24)
        encoding = kSigned24LE;
    else if (tag == 1 && bits == 32)
        encoding = kSigned32LE;
    else if (tag == 3 && bits == 32)
        encoding = kFloat32LE;
    else
        return kErrFormat;

    std::unique_ptr<PcmDecoder> decoder(new PcmDecoder(std::move(source), kSoundTypeWAV, encoding, channels,
                                                       static_cast<int>(sampleRate), dataOffset, dataBytes));
    // The length is known only after the constructor has compared the header with the source, so
    // an empty sound is refused here.
    if (decoder->GetLengthFrames() == 0)
        return kErrFormat;
    out = std::move(decoder);
    return kOK;
}

// The sample rate of an AIFF: an 80-bit extended float; 0 when it is no whole rate in range.
std::int64_t ExtendedToRate(const std::uint8_t* b)
{
    // For 44100 the first bytes are 40 0E AC 44: 0x400E less the bias of 16383 is 15, and the
    // mantissa shifted right by 63 - 15 = 48 is 0xAC44, or 44100.
    const int exponent = ((b[0] & 0x7F) << 8 | b[1]) - 16383;
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = mantissa << 8 | b[i];
    // Negative rates, rates below 1 and those from 2^31 up give 0, which ValidLayout refuses.
    if ((b[0] & 0x80) != 0 || exponent < 0 || exponent > 30)
        return 0;
    return static_cast<std::int64_t>(mantissa >> (63 - exponent));
}

// Like OpenWav, but with big-endian headers, and with COMM and SSND accepted in either order.
Result OpenAiff(std::unique_ptr<ByteSource>& source, std::unique_ptr<SoundDecoder>& out)
{
    ByteCursor cursor(*source, 0);
    std::uint8_t form[4], kind[4];
    cursor.Bytes(form, 4);
    cursor.U32BE();
    cursor.Bytes(kind, 4);
    if (cursor.Failed() || !HasTag(form, "FORM") || !(HasTag(kind, "AIFF") || HasTag(kind, "AIFC")))
        return kErrFormat;
    const bool compressed = HasTag(kind, "AIFC");

    bool haveCommon = false, haveData = false;
    int channels = 0, bits = 0;
    std::int64_t sampleRate = 0;
    std::uint64_t frames = 0, dataOffset = 0, dataBytes = 0;
    // Stays NONE for a plain AIFF, and for an AIFC whose COMM chunk is too short to name a
    // compression.
    std::uint8_t compression[4] = {'N', 'O', 'N', 'E'};
    const std::uint64_t size = source->Size();
    while (cursor.Position() + 8 <= size && !(haveCommon && haveData))
    {
        std::uint8_t id[4];
        cursor.Bytes(id, 4);
        const std::uint64_t chunkSize = cursor.U32BE();
        const std::uint64_t chunkStart = cursor.Position();
        if (HasTag(id, "COMM"))
        {
            // The fields read below take 2 + 4 + 2 + 10 = 18 bytes.
            if (chunkSize < 18)
                return kErrFormat;
            channels = cursor.U16BE();
            frames = cursor.U32BE();
            bits = cursor.U16BE();
            std::uint8_t rate[10];
            cursor.Bytes(rate, 10);
            sampleRate = ExtendedToRate(rate);
            if (compressed && chunkSize >= 22)
                cursor.Bytes(compression, 4);
            if (cursor.Failed())
                return kErrFormat;
            haveCommon = true;
        }
        else if (HasTag(id, "SSND"))
        {
            if (chunkSize < 8)
                return kErrFormat;
            const std::uint64_t offset = cursor.U32BE();
            cursor.U32BE();  // block size
            // Keeps the unsigned subtraction below from wrapping. A chunk of 108 bytes with offset
            // 4 leaves 96 bytes of samples, starting 12 bytes after the chunk's start.
            if (offset > chunkSize - 8)
                return kErrFormat;
            dataOffset = chunkStart + 8 + offset;
            dataBytes = chunkSize - 8 - offset;
            haveData = true;
        }
        cursor.SetPosition(chunkStart + chunkSize + (chunkSize & 1));
    }
    if (!haveCommon || !haveData || !ValidLayout(channels, sampleRate))
        return kErrFormat;

    SampleEncoding encoding;
    // AIFF keeps a sample left-justified in the fewest bytes that hold it, so 12-bit data reads as
    // 16-bit at the right level.
    if (HasTag(compression, "NONE") && bits >= 1 && bits <= 8)
        encoding = kSigned8;
    else if (HasTag(compression, "NONE") && bits >= 9 && bits <= 16)
        encoding = kSigned16BE;
    else if (HasTag(compression, "NONE") && bits >= 17 && bits <= 24)
        encoding = kSigned24BE;
    else if (HasTag(compression, "NONE") && bits >= 25 && bits <= 32)
        encoding = kSigned32BE;
    else if (HasTag(compression, "sowt") && bits >= 9 && bits <= 16)
        encoding = kSigned16LE;
    else if (HasTag(compression, "fl32") || HasTag(compression, "FL32"))
        encoding = kFloat32BE;
    else
        return kErrFormat;

    // COMM's frame count caps the data: 100 frames of 16-bit stereo use 400 bytes, even if SSND
    // holds 402.
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(BytesPerSample(encoding)) * channels;
    if (frames * frameBytes < dataBytes)
        dataBytes = frames * frameBytes;
    std::unique_ptr<PcmDecoder> decoder(new PcmDecoder(std::move(source), kSoundTypeAIFF, encoding, channels,
                                                       static_cast<int>(sampleRate), dataOffset, dataBytes));
    if (decoder->GetLengthFrames() == 0)
        return kErrFormat;
    out = std::move(decoder);
    return kOK;
}

Result OpenRaw(std::unique_ptr<ByteSource>& source, const CreateSoundExInfo* exinfo, std::unique_ptr<SoundDecoder>& out)
{
    // Raw data has no header, so the layout can come only from exinfo.
    if (exinfo == nullptr || !ValidLayout(exinfo->numChannels, exinfo->defaultFrequency))
        return kErrInvalidParameter;
    SampleEncoding encoding;
    switch (exinfo->format)
    {
    // Signed, unlike the 8-bit samples of a WAV.
    case kSoundFormatPCM8: encoding = kSigned8; break;
    case kSoundFormatPCM16: encoding = kSigned16LE; break;
    case kSoundFormatPCM24: encoding = kSigned24LE; break;
    case kSoundFormatPCM32: encoding = kSigned32LE; break;
    case kSoundFormatPCMFloat: encoding = kFloat32LE; break;
    default: return kErrFormat;
    }
    // Read before the source is moved away in the next statement.
    const std::uint64_t size = source->Size();
    std::unique_ptr<PcmDecoder> decoder(new PcmDecoder(std::move(source), kSoundTypeRaw, encoding,
                                                       exinfo->numChannels, exinfo->defaultFrequency, 0, size));
    if (decoder->GetLengthFrames() == 0)
        return kErrFormat;
    out = std::move(decoder);
    return kOK;
}

int DetectType(const ByteSource& source)
{
    std::uint8_t head[12] = {};
    // Short data leaves n below 12, and each test asks for the bytes it compares.
    const std::size_t n = source.Read(0, head, sizeof(head));
    if (n >= 12 && HasTag(head, "RIFF") && HasTag(head + 8, "WAVE"))
        return kSoundTypeWAV;
    if (n >= 12 && HasTag(head, "FORM") && (HasTag(head + 8, "AIFF") || HasTag(head + 8, "AIFC")))
        return kSoundTypeAIFF;
    if (n >= 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3')
        return kSoundTypeMPEG;
    // An MPEG frame header starts with eleven set bits.
    if (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)
        return kSoundTypeMPEG;
    return kSoundTypeUnknown;
}
} // namespace

Result OpenSoundDecoder(std::unique_ptr<ByteSource> source, int suggestedType, const CreateSoundExInfo* exinfo,
                        std::unique_ptr<SoundDecoder>& out)
{
    out.reset();
    // A suggested type is taken at its word: AIFF data suggested as WAV fails in OpenWav and is
    // not tried as anything else.
    const int type = suggestedType != kSoundTypeUnknown ? suggestedType : DetectType(*source);
    switch (type)
    {
    case kSoundTypeWAV: return OpenWav(source, out);
    case kSoundTypeAIFF: return OpenAiff(source, out);
    case kSoundTypeRaw: return OpenRaw(source, exinfo, out);
    case kSoundTypeMPEG: return OpenMpegDecoder(std::move(source), out);
    default: return kErrFormat;
    }
}

// Reads until the decoder answers 0, so the announced length serves only for the early refusal and
// the reservation. An error in the middle leaves the part decoded so far in frames.
Result DecodeWhole(SoundDecoder& decoder, std::vector<float>& frames)
{
    const int channels = decoder.GetChannels();
    frames.clear();
    std::uint64_t expected = decoder.GetLengthFrames();
    // The budget is 67108864 floats, which is 33554432 stereo frames or about 699 seconds at 48000
    // Hz.
    if (expected * channels > kMaxDecodedFloats)
        return kErrMemory;
    frames.reserve(static_cast<std::size_t>(expected * channels));
    float chunk[4096];
    const std::uint64_t perChunk = sizeof(chunk) / sizeof(chunk[0]) / channels;
    for (;;)
    {
        const std::uint64_t got = decoder.Read(chunk, perChunk);
        if (got == 0)
            break;
        // Checked again per chunk, as a decoder may deliver more than it announced.
        if (frames.size() + got * channels > kMaxDecodedFloats)
            return kErrMemory;
        frames.insert(frames.end(), chunk, chunk + got * channels);
    }
    return frames.empty() ? kErrFormat : kOK;
}
} // namespace AudioKit
