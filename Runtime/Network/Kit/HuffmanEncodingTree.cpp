/*
 * Builds a Huffman tree over the 256 byte values once, in the constructor, and derives each
 * value's code from it. Encoding looks the codes up in the packed tables, while decoding walks the
 * nodes bit by bit. Both sides need the same weights, since the codes themselves are not sent.
 */
#include "Runtime/Network/Kit/HuffmanEncodingTree.h"

#include "Runtime/Network/Kit/BitStream.h"

#include <list>

DS_HuffmanEncodingTree::DS_HuffmanEncodingTree(const std::uint32_t (&weights)[256])
{
    // 256 leaves and 255 inner nodes make 511, so the vector does not reallocate.
    m_Nodes.reserve(511);
    // The working list in ascending weight; a node goes before the first node that is not lighter,
    // so a newer node precedes older nodes of equal weight.
    std::list<int> list;
    auto insert = [&](int node) {
        auto it = list.begin();
        while (it != list.end() && m_Nodes[*it].weight < m_Nodes[node].weight)
            ++it;
        list.insert(it, node);
    };
    for (int value = 0; value < 256; ++value)
    {
        // Leaves are added in value order, so a leaf's index equals its byte value.
        m_Nodes.push_back(Node{weights[value] == 0 ? 1u : weights[value], value, -1, -1});
        insert(value);
    }
    // Each round takes the two lightest nodes and puts back their parent, so the list shrinks by
    // one. After 255 rounds it is empty, and the last parent is the root.
    for (;;)
    {
        const int left = list.front();
        list.pop_front();
        const int right = list.front();
        list.pop_front();
        m_Nodes.push_back(Node{m_Nodes[left].weight + m_Nodes[right].weight, -1, left, right});
        const int parent = static_cast<int>(m_Nodes.size()) - 1;
        if (list.empty())
        {
            m_Root = parent;
            break;
        }
        insert(parent);
    }

    // Codes by walking the tree from the root with an explicit stack.
    std::vector<std::pair<int, std::vector<bool>>> stack{{m_Root, {}}};
    while (!stack.empty())
    {
        auto [node, path] = stack.back();
        stack.pop_back();
        if (m_Nodes[node].value >= 0)
        {
            m_Codes[m_Nodes[node].value] = path;
            continue;
        }
        std::vector<bool> leftPath = path, rightPath = path;
        leftPath.push_back(false);
        rightPath.push_back(true);
        stack.push_back({m_Nodes[node].left, leftPath});
        stack.push_back({m_Nodes[node].right, rightPath});
    }
    for (int value = 0; value < 256; ++value)
    {
        const std::vector<bool>& code = m_Codes[value];
        // The first code bit goes into the top bit of the first byte: the code 101 is stored as
        // 0xA0, and a 9-bit code takes two bytes.
        m_PackedCodes[value].assign((code.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < code.size(); ++i)
            if (code[i])
                m_PackedCodes[value][i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
    }
}

void DS_HuffmanEncodingTree::EncodeArray(const std::uint8_t* input, std::size_t length, BitStream* output) const
{
    const std::size_t start = output->GetNumberOfBitsUsed();
    for (std::size_t i = 0; i < length; ++i)
        output->WriteBits(m_PackedCodes[input[i]].data(), m_Codes[input[i]].size(), false);
    // The padding is counted from where this call began, not from the start of the stream. After
    // 13 bits, used is 5 and 3 bits are still to fill.
    const std::size_t used = (output->GetNumberOfBitsUsed() - start) % 8;
    if (used == 0)
        return;
    const std::size_t remaining = 8 - used;
    for (int value = 0; value < 256; ++value)
    {
        // The start of a longer code ends at an inner node, so the decoder gains no character from
        // it. A binary tree with 256 leaves has a code of at least 8 bits, and at most 7 are
        // needed here.
        if (m_Codes[value].size() > remaining)
        {
            output->WriteBits(m_PackedCodes[value].data(), remaining, false);
            return;
        }
    }
}

void DS_HuffmanEncodingTree::DecodeArray(BitStream* input, std::size_t bitCount, std::size_t maxCharacters,
                                         std::string* output) const
{
    int node = m_Root;
    for (std::size_t i = 0; i < bitCount; ++i)
    {
        bool bit = false;
        if (!input->ReadBit(&bit))
            return;
        node = bit ? m_Nodes[node].right : m_Nodes[node].left;
        if (m_Nodes[node].value >= 0)
        {
            // The limit applies to the whole output string, so text already in it counts.
            if (output->size() < maxCharacters)
                output->push_back(static_cast<char>(m_Nodes[node].value));
            node = m_Root;
        }
    }
}
