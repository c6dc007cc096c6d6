// MPEG audio through libmpg123, reading the encoded bytes from the sound's byte source. The whole
// stream is scanned at open so that the length is exact; output is 32-bit float at the stream's
// own rate and channel count.

#include "Platform/AudioKit/SoundDecoder.h"

#include <mpg123.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace AudioKit
{
namespace
{
// The library's read position in the byte source. The source is borrowed, so it has to outlive the
// cursor.
struct ReadCursor
{
    const ByteSource* source;
    std::uint64_t position;
};

// Advances by the bytes actually delivered, so a short read leaves the cursor at the right place.
// Returning 0 tells the library that the data has ended.
mpg123_ssize_t ReadCallback(void* handle, void* buffer, size_t count)
{
    ReadCursor* cursor = static_cast<ReadCursor*>(handle);
    const std::size_t n = cursor->source->Read(cursor->position, buffer, count);
    cursor->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

// Returns the new position, or -1 with the cursor unmoved when the target is out of range. With
// 10000 bytes, an offset of -128 from the end gives 9872.
off_t SeekCallback(void* handle, off_t offset, int whence)
{
    ReadCursor* cursor = static_cast<ReadCursor*>(handle);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<std::int64_t>(cursor->position);
    else if (whence == SEEK_END)
        base = static_cast<std::int64_t>(cursor->source->Size());
    else if (whence != SEEK_SET)
        return -1;
    const std::int64_t target = base + static_cast<std::int64_t>(offset);
    // The position just past the last byte is allowed, as seeking to the end is how a reader finds
    // the size.
    if (target < 0 || static_cast<std::uint64_t>(target) > cursor->source->Size())
        return -1;
    cursor->position = static_cast<std::uint64_t>(target);
    return static_cast<off_t>(target);
}

void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

class MpegDecoder : public SoundDecoder
{
public:
    explicit MpegDecoder(std::unique_ptr<ByteSource> source) : SoundDecoder(std::move(source)), m_Handle(nullptr)
    {
        // Uses the member because the parameter has already been moved from and is null here.
        m_Cursor.source = m_Source.get();
        m_Cursor.position = 0;
        m_Type = kSoundTypeMPEG;
        m_Format = kSoundFormatPCMFloat;
        m_Bits = 32;
    }

    ~MpegDecoder() override
    {
        if (m_Handle != nullptr)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }

    // Must succeed before Read or Seek is used. A failure may leave the handle created, and the
    // destructor releases it.
    Result Open()
    {
        InitializeLibrary();
        int error = MPG123_OK;
        m_Handle = mpg123_new(nullptr, &error);
        if (m_Handle == nullptr)
            return kErrMemory;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears the accepted formats and then allows float alone at each supported rate, so Read
        // can write straight into a float buffer.
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        // The callbacks have to be installed before the handle is opened, since opening already
        // reads through them. No cleanup callback is given because the cursor belongs to this
        // object.
        if (mpg123_replace_reader_handle(m_Handle, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_Handle, &m_Cursor) != MPG123_OK)
            return kErrFormat;

        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32 ||
            channels < 1 || channels > kMaxSourceChannels || rate < kMinSampleRate || rate > kMaxSampleRate)
            return kErrFormat;
        m_Channels = channels;
        m_SampleRate = static_cast<int>(rate);
        if (mpg123_scan(m_Handle) != MPG123_OK)
            return kErrFormat;
        const off_t length = mpg123_length(m_Handle);
        if (length <= 0)
            return kErrFormat;
        m_LengthFrames = static_cast<std::uint64_t>(length);
        // The scan has moved through the stream, so decoding is set back to the start. The length
        // is stored beforehand and survives the reopening.
        return Seek(0) ? kOK : kErrFormat;
    }

    // A fresh handle on the same bytes: decoding from the start then gives exactly what a straight
    // decode gives (a seek keeps the synthesis state of wherever the decoder was).
    bool Reopen()
    {
        mpg123_close(m_Handle);
        // Opening reads from wherever the cursor stands, so it is rewound first.
        m_Cursor.position = 0;
        if (mpg123_open_handle(m_Handle, &m_Cursor) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        return mpg123_getformat(m_Handle, &rate, &channels, &encoding) == MPG123_OK && rate == m_SampleRate &&
               channels == m_Channels && encoding == MPG123_ENC_FLOAT_32;
    }

    // Fills out with up to frames frames and returns how many were written; fewer means that the
    // stream ended or failed.
    std::uint64_t Read(float* out, std::uint64_t frames) override
    {
        const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(m_Channels);
        std::uint64_t done = 0;
        while (done < frames && !m_Ended)
        {
            std::size_t got = 0;
            const int result = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out + done * m_Channels),
                                           static_cast<std::size_t>(frames - done) * frameBytes, &got);
            // Counted before the result is examined, because the call that reports the end or a
            // new format can still have delivered data. For stereo, 4096 bytes are 512 frames.
            done += got / frameBytes;
            if (result == MPG123_NEW_FORMAT)
            {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(m_Handle, &rate, &channels, &encoding);
                // A stream that changes its layout midway ends where it changes.
                if (rate != m_SampleRate || channels != m_Channels || encoding != MPG123_ENC_FLOAT_32)
                    m_Ended = true;
            }
            else if (result != MPG123_OK || got == 0)
            {
                m_Ended = true;
            }
        }
        return done;
    }

    bool Seek(std::uint64_t frame) override
    {
        // Cleared first, so that a stream that was read to its end can be played again, as a loop
        // does.
        m_Ended = false;
        if (frame == 0)
            return Reopen();
        return mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }

private:
    mpg123_handle* m_Handle;
    // The library keeps this member's address, so the decoder must stay where it is while the
    // handle is open.
    ReadCursor m_Cursor;
    bool m_Ended = false;
};
} // namespace

// Takes over the source even on failure, when it is destroyed with the decoder; out is set only on
// success.
Result OpenMpegDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<SoundDecoder>& out)
{
    std::unique_ptr<MpegDecoder> decoder(new MpegDecoder(std::move(source)));
    const Result result = decoder->Open();
    if (result != kOK)
        return result;
    out = std::move(decoder);
    return kOK;
}
} // namespace AudioKit
