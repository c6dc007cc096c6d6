#pragma once
// A test encoder of visibility-data streams, describing a small level by default: two cells split
// at x = 0 and two object slots split the same way; every field can be changed, including to
// values a real encoder would never write.

#include <cstdint>
#include <cstring>
#include <vector>

namespace pvs_test
{
class BitWriter
{
public:
    void Write(std::uint64_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_Bit)
        {
            if ((m_Bit & 7) == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() |= std::uint8_t(1u << (m_Bit & 7));
        }
    }
    void Float(float value)
    {
        std::uint32_t raw;
        std::memcpy(&raw, &value, 4);
        Write(raw, 32);
    }
    std::vector<std::uint8_t> bytes;

private:
    std::uint64_t m_Bit = 0;
};

struct TreeNode
{
    bool leaf;
    std::uint32_t a;  // split: child A; leaf: the value
    std::uint32_t b;
    int axis;
    float offset;
};

inline TreeNode Leaf(std::uint32_t value)
{
    return TreeNode{true, value, 0, 0, 0};
}
inline TreeNode Split(int axis, float offset, std::uint32_t a, std::uint32_t b)
{
    return TreeNode{false, a, b, axis, offset};
}

// The description of one stream. The matrix is written with a complete 16-leaf code for 2x2 blocks
// and, for larger blocks, a code of one symbol: by default "decode every quadrant".
struct Stream
{
    std::uint32_t version = 5;
    int width = 8;
    std::uint32_t columns = 2, rows = 2;
    std::vector<int> rowOfCell = {0, 1};
    std::vector<int> columnOfSlot = {0, 1};
    int objectWidth = 8;
    std::vector<std::uint32_t> objects = {7, 9};
    std::vector<std::vector<bool>> matrix = {{true, false}, {true, true}};  // [row][column]
    int largeSymbol = 2 + 2 * 3 + 2 * 9 + 2 * 27;
    int largeCodeLeaves = 1;  // leaves of the larger blocks' code (all of the same symbol)
    float boundsMin = -10, boundsMax = 10;
    // Cell 0 for x <= 0, cell 1 beyond; slot 0 for x <= 0, slot 1 beyond.
    std::vector<TreeNode> cellTree = {Split(0, 0, 1, 2), Leaf(0), Leaf(1)};
    std::vector<TreeNode> boundsTree = {Split(0, 0, 1, 2), Leaf(0), Leaf(1)};
    std::uint32_t cellCount = ~0u, slotCount = ~0u, objectCount = ~0u, cellNodeCount = ~0u;  // ~0: the real size

    std::vector<std::uint8_t> Encode() const
    {
        BitWriter w;
        w.Write(0xdeadbeef, 32);
        w.Write(version, 16);
        w.Write(std::uint32_t(width), 5);
        w.Write(columns, width);
        w.Write(rows, width);
        w.Write(slotCount != ~0u ? slotCount : columnOfSlot.size(), width);
        w.Write(cellCount != ~0u ? cellCount : rowOfCell.size(), width);
        w.Write(objectCount != ~0u ? objectCount : objects.size(), 32);
        w.Write(cellNodeCount != ~0u ? cellNodeCount : cellTree.size(), 32);
        w.Write(0, 32);
        w.Write(boundsTree.size(), 32);
        for (const std::vector<int>* table : {&rowOfCell, &columnOfSlot})
        {
            w.Write(8, 5);
            for (int value : *table)
            {
                w.Write(value >= 0 ? 1 : 0, 1);
                if (value >= 0)
                    w.Write(std::uint32_t(value), 8);
            }
        }
        w.Write(std::uint32_t(objectWidth), 6);
        for (std::uint32_t index : objects)
            w.Write(index, objectWidth);
        // (a matrix too large to decode is not written: the decoder stops before it)
        if (columns * rows > 0 && std::uint64_t(columns) * rows < (1u << 20))
        {
            w.Write(1, 1);
            WriteCompleteCode(w, 0, 0);
            for (int tree = 1; tree < 3; ++tree)
            {
                w.Write(1, 1);
                WriteOneSymbolCode(w, largeCodeLeaves);
            }
            int side = 2;
            while (side < int(columns) || side < int(rows))
                side *= 2;
            WriteBlock(w, 0, 0, side);
        }
        for (int i = 0; i < 3; ++i)
            w.Float(boundsMin);
        for (int i = 0; i < 3; ++i)
            w.Float(boundsMax);
        for (const std::vector<TreeNode>* tree : {&cellTree, &boundsTree})
            for (const TreeNode& node : *tree)
            {
                w.Write(node.leaf ? 1 : 0, 1);
                if (node.leaf)
                {
                    w.Write(node.a, 32);
                    continue;
                }
                w.Write(node.a, 32);
                w.Write(node.b, 32);
                w.Write(std::uint32_t(node.axis), 2);
                w.Float(node.offset);
            }
        return w.bytes;
    }

private:
    bool Bit(int x, int y) const { return y < int(matrix.size()) && x < int(matrix[y].size()) && matrix[y][x]; }

    // Leaves 0..15 at depth 4; a 1 bit takes the first subtree, which holds the higher values.
    static void WriteCompleteCode(BitWriter& w, int depth, int prefix)
    {
        if (depth == 4)
        {
            w.Write(0, 1);
            w.Write(std::uint32_t(prefix), 8);
            return;
        }
        w.Write(1, 1);
        WriteCompleteCode(w, depth + 1, prefix * 2 + 1);
        WriteCompleteCode(w, depth + 1, prefix * 2);
    }
    // A chain of internal nodes ending in leaves that all carry the large symbol.
    void WriteOneSymbolCode(BitWriter& w, int leaves) const
    {
        for (int i = 1; i < leaves; ++i)
        {
            w.Write(1, 1);
            w.Write(0, 1);
            w.Write(std::uint32_t(largeSymbol), 8);
        }
        w.Write(0, 1);
        w.Write(std::uint32_t(largeSymbol), 8);
    }
    void WriteBlock(BitWriter& w, int x, int y, int size) const
    {
        if (x >= int(columns) || y >= int(rows))
            return;
        if (size == 2)
        {
            const int symbol = (Bit(x, y) ? 1 : 0) | (Bit(x + 1, y) ? 2 : 0) | (Bit(x, y + 1) ? 4 : 0) |
                               (Bit(x + 1, y + 1) ? 8 : 0);
            for (int i = 3; i >= 0; --i)
                w.Write((symbol >> i) & 1, 1);
            return;
        }
        for (int i = 1; i < largeCodeLeaves; ++i)
            w.Write(0, 1);  // past the chain's internal nodes to the last leaf
        int symbol = largeSymbol;
        const int half = size / 2;
        for (int n = 3; n >= 0; --n, symbol /= 3)
            if (symbol % 3 == 2)
                WriteBlock(w, x + ((n & 1) ? half : 0), y + ((n & 2) ? half : 0), half);
    }
};
}  // namespace pvs_test
