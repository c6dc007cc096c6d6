// Sounds from untrusted bytes: WAV, AIFF, raw and MPEG data (and types without a decoder) created
// by the audio kit as samples or streams, then played, seeked and played backwards. Seeds and the
// inputs it failed on are kept in Platform/AudioKit/Tests/Fixtures, which the tests read.

#include "Platform/AudioKit/Tests/SoundInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlaySoundInput(data, size);
    return 0;
}
