#pragma once
// DS_HuffmanEncodingTree: the prefix code over byte values that compresses strings. Built from 256
// weights by a fixed rule, so every peer derives the same codes from the same table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BitStream;

class DS_HuffmanEncodingTree
{
public:
    // Builds the tree from 256 weights (a weight of 0 counts as 1).
    explicit DS_HuffmanEncodingTree(const std::uint32_t (&weights)[256]);

    // Writes each byte's code, then pads to a byte boundary with bits that never decode to a
    // whole character.
    void EncodeArray(const std::uint8_t* input, std::size_t length, BitStream* output) const;
    // Decodes bitCount bits from the stream (which must hold them), keeping at most maxCharacters
    // characters; the bits are consumed either way.
    void DecodeArray(BitStream* input, std::size_t bitCount, std::size_t maxCharacters, std::string* output) const;

    // A byte value's code as bits from the root (0 left, 1 right).
    const std::vector<bool>& GetCode(int value) const { return m_Codes[value]; }

private:
    struct Node
    {
        std::uint32_t weight;
        int value;  // the byte value of a leaf, -1 for inner nodes
        int left, right;
    };
    std::vector<Node> m_Nodes;
    int m_Root;
    std::vector<bool> m_Codes[256];
    // The code bits packed left-aligned into bytes, for fast writing.
    std::vector<std::uint8_t> m_PackedCodes[256];
};
