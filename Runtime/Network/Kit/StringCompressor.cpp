/*
 * Encodes text through a Huffman tree built once from fixed byte weights, and decodes it through
 * the same tree. Both ends must build the tree from equal weights, or the bits decode to other
 * text. After construction the instance does not change; encoding and decoding work on the
 * caller's stream.
 */
#include "Runtime/Network/Kit/StringCompressor.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/HuffmanEncodingTree.h"

#include <cstring>

namespace
{
// Weights of language 0 by byte value: line feed, carriage return and the printable characters.
void FillEnglishWeights(std::uint32_t (&weights)[256])
{
    static const std::uint32_t kPrintable[95] = {
        // 32-47
        11084, 58, 63, 1, 0, 31, 0, 317, 64, 64, 44, 0, 695, 62, 980, 266,
        // 48-63
        69, 67, 56, 7, 73, 3, 14, 2, 69, 1, 167, 9, 1, 2, 25, 94,
        // 64-79
        0, 195, 139, 34, 96, 48, 103, 56, 125, 653, 21, 5, 23, 64, 85, 44,
        // 80-95
        34, 7, 92, 76, 147, 12, 14, 57, 15, 39, 15, 1, 1, 1, 2, 3,
        // 96-111
        0, 3611, 845, 1077, 1884, 5870, 841, 1057, 2501, 3212, 164, 531, 2019, 1330, 3056, 4037,
        // 112-126
        848, 47, 2586, 2919, 4771, 1707, 535, 1106, 152, 1243, 100, 0, 2, 0, 10};
    std::memset(weights, 0, sizeof(weights));
    weights[10] = 722;
    weights[13] = 2;
    for (int i = 0; i < 95; ++i)
        weights[32 + i] = kPrintable[i];
}
}

StringCompressor& StringCompressor::Instance()
{
    static StringCompressor instance;
    return instance;
}

StringCompressor::StringCompressor()
{
    std::uint32_t weights[256];
    FillEnglishWeights(weights);
    // The member only points at the tree, so the tree is static to outlive the constructor.
    static const DS_HuffmanEncodingTree tree(weights);
    m_Tree = &tree;
}

void StringCompressor::EncodeString(const char* text, int maxChars, BitStream* output, int language) const
{
    if (language != 0)
        return;
    // Handled here because a std::string cannot be built from null. The zero bit count alone is
    // what DecodeString reads back as an empty text.
    if (text == nullptr)
    {
        output->WriteCompressed(static_cast<std::uint32_t>(0));
        return;
    }
    EncodeString(std::string(text), maxChars, output, language);
}

void StringCompressor::EncodeString(const std::string& text, int maxChars, BitStream* output, int language) const
{
    if (language != 0)
        return;
    std::size_t count = text.size();
    // With maxChars 5, "hello" has 5 characters and is cut to "hell", while "four" goes out whole.
    if (maxChars > 0 && count >= static_cast<std::size_t>(maxChars))
        count = static_cast<std::size_t>(maxChars - 1);
    // The bit count goes ahead of the code but is known only after encoding, so the code is built
    // aside first.
    BitStream scratch;
    m_Tree->EncodeArray(reinterpret_cast<const std::uint8_t*>(text.data()), count, &scratch);
    output->WriteCompressed(static_cast<std::uint32_t>(scratch.GetNumberOfBitsUsed()));
    output->WriteBits(scratch.GetData(), scratch.GetNumberOfBitsUsed(), false);
}

bool StringCompressor::DecodeString(std::string* output, int maxChars, BitStream* input, int language) const
{
    output->clear();
    if (language != 0 || maxChars <= 0)
        return false;
    std::uint32_t bitCount = 0;
    if (!input->ReadCompressed(&bitCount))
        return false;
    // A count that claims more bits than the stream holds is refused before any decoding.
    if (bitCount > input->GetNumberOfUnreadBits())
        return false;
    m_Tree->DecodeArray(input, bitCount, static_cast<std::size_t>(maxChars), output);
    // One place stays reserved as in the encoder: with maxChars 5, five decoded characters are cut
    // to four.
    if (output->size() >= static_cast<std::size_t>(maxChars))
        output->resize(static_cast<std::size_t>(maxChars - 1));
    return true;
}
