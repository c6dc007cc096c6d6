// vemta-tone OUTPUT.wav HZ SECONDS RATE CHANNELS [AMPLITUDE]: writes a 16-bit PCM WAV file of a
// cosine tone. The build makes its audio fixtures and the demo's sounds with it (and encodes the
// MPEG ones from its output).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const char kUsage[] =
    "Usage: vemta-tone OUTPUT.wav HZ SECONDS RATE CHANNELS [AMPLITUDE]\n"
    "Writes a cosine tone of HZ hertz lasting SECONDS at RATE samples per second, with CHANNELS\n"
    "channels (1 or 2; the right channel an octave up) and AMPLITUDE (default 0.5), as 16-bit PCM.\n";

// Appends the low bytes of value, least significant first, which is the byte order of WAV fields.
// Put(file, 16, 4) adds 16, 0, 0, 0.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 6 && argc != 7)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // atof and its relatives give 0 for text that is not a number, and the range check below
    // refuses 0 for each of these values.
    const double hz = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    const long rate = std::atol(argv[4]);
    const int channels = std::atoi(argv[5]);
    const double amplitude = argc == 7 ? std::atof(argv[6]) : 0.5;
    // The comparisons on doubles are written as negated positives so that NaN, for which each
    // comparison is false, is refused too.
    if (!(hz > 0) || !(seconds > 0) || rate < 1000 || rate > 192000 || channels < 1 || channels > 2 ||
        !(amplitude > 0 && amplitude <= 1))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const long frames = std::lround(seconds * rate);
    std::vector<std::uint8_t> data;
    for (long i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            // The factor c + 1 doubles the frequency for the second channel. The product is
            // already a double when it is divided by rate, so no fraction is lost.
            const double value = amplitude * std::cos(2.0 * M_PI * hz * (c + 1) * i / rate);
            // With an amplitude of at most 1 the result stays within -32767 to 32767. Going
            // through uint16_t keeps the two's complement bits: -1 is stored as FF FF.
            Put(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0))), 2);
        }
    }
    std::vector<std::uint8_t> file;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples.
    Put(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(file, 16, 4);
    // Format 1 is plain PCM, whose format chunk has the 16-byte body announced above.
    Put(file, 1, 2);
    Put(file, static_cast<std::uint32_t>(channels), 2);
    Put(file, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second at two bytes a sample: 44100 Hz in stereo gives 176400. The next field is
    // the size of one frame over all channels.
    Put(file, static_cast<std::uint32_t>(rate * channels * 2), 4);
    Put(file, static_cast<std::uint32_t>(channels * 2), 2);
    Put(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    Put(file, static_cast<std::uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size())
    {
        std::fprintf(stderr, "vemta-tone: cannot write %s\n", argv[1]);
        if (out != nullptr)
            std::fclose(out);
        return 1;
    }
    std::fclose(out);
    return 0;
}
