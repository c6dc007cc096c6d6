#pragma once
// StringCompressor: strings on the wire as a compressed bit count followed by their Huffman code
// (language 0, from the fixed frequency table of English text). One shared instance.

#include <cstddef>
#include <string>

class BitStream;
class DS_HuffmanEncodingTree;

class StringCompressor
{
public:
    static StringCompressor& Instance();

    // Sends the text's length in characters, or maxChars - 1 when maxChars is positive and the
    // text is not shorter; a null text is an empty string.
    void EncodeString(const char* text, int maxChars, BitStream* output, int language = 0) const;
    void EncodeString(const std::string& text, int maxChars, BitStream* output, int language = 0) const;
    // False when maxChars is not positive, the language is unknown or the stream is short; keeps
    // at most maxChars - 1 characters and consumes the whole encoded string.
    bool DecodeString(std::string* output, int maxChars, BitStream* input, int language = 0) const;

    const DS_HuffmanEncodingTree& GetTree() const { return *m_Tree; }

private:
    StringCompressor();
    const DS_HuffmanEncodingTree* m_Tree;
};
