/*
 * Decodes a packed visibility stream into flat tables and answers visibility queries from them.
 * Decode reads the fields strictly in stream order: header counts, index tables, object list, code
 * trees, matrix, bounds and the two split trees. A query starts with FindCell, which walks the
 * cell tree to a cell number; object queries then go from cell to row and from slot to column and
 * test one matrix bit. Box queries walk the second tree and put the slots they reach through the
 * same test. The queries rely on checks made during decoding and do not repeat them.
 */
#include "Runtime/Camera/PVSData.h"

#include <cstring>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
enum
{
    kPVSVersion = 5,
    kMaxCodeTreeNodes = 512,
    // Cells times object columns; a level needs far less, and a stream must not claim more.
    kMaxMatrixBits = 1 << 24
};

// Bits from the least significant upward, byte by byte; reading past the end marks the reader bad
// and gives zeros from then on.
class PVSBitReader
{
public:
    PVSBitReader(const std::uint8_t* bytes, std::size_t size) : m_Bytes(bytes), m_BitCount(std::uint64_t(size) * 8) {}

    // At most 32 bits may be asked for, since the result is built in a 32-bit value. The callers'
    // widths come from 5-bit fields or are checked against 32.
    std::uint32_t Read(int bits)
    {
        if (bits <= 0)
            return 0;
        // m_Position never exceeds m_BitCount, so this unsigned subtraction cannot wrap.
        if (std::uint64_t(bits) > m_BitCount - m_Position)
        {
            m_Bad = true;
            // Jumping to the end makes every later non-empty read fail too, so callers can read
            // several fields and check IsBad once.
            m_Position = m_BitCount;
            return 0;
        }
        std::uint32_t value = 0;
        // Values may straddle bytes: with bytes 0x80, 0x01 and position 7, Read(2) takes bit 7 of
        // the first as value bit 0 and bit 0 of the second as value bit 1, giving 3.
        for (int i = 0; i < bits; ++i, ++m_Position)
            if ((m_Bytes[m_Position >> 3] >> (m_Position & 7)) & 1)
                value |= std::uint32_t(1) << i;
        return value;
    }
    float ReadFloat()
    {
        const std::uint32_t raw = Read(32);
        float value;
        // Copies the bit pattern; a cast of the integer would convert its numeric value instead.
        std::memcpy(&value, &raw, sizeof(value));
        return value;
    }
    bool IsBad() const { return m_Bad; }
    std::uint64_t Remaining() const { return m_BitCount - m_Position; }

private:
    const std::uint8_t* m_Bytes;
    std::uint64_t m_BitCount;
    std::uint64_t m_Position = 0;
    bool m_Bad = false;
};

struct CodeNode
{
    bool leaf;
    std::uint8_t value;
    int first, second;
};

// A prefix code tree written depth first: 1 = internal node and its two subtrees, 0 = leaf and its
// 8-bit value.
class CodeTree
{
public:
    bool Read(PVSBitReader& reader)
    {
        m_Nodes.clear();
        // The root is the first node pushed, so success means index 0, which is where Decode
        // starts. A failed read may leave partial nodes behind, and the tree must then not be
        // used.
        return ReadNode(reader) == 0 && !reader.IsBad();
    }
    bool Empty() const { return m_Nodes.empty(); }
    int Decode(PVSBitReader& reader) const
    {
        int node = 0;
        // Needs a tree that was read successfully. Children have higher indices than their parent,
        // so the walk ends even when an exhausted reader returns zeros; the caller checks IsBad
        // afterwards. A tree of one leaf yields its value without using a bit.
        while (!m_Nodes[size_t(node)].leaf)
            node = reader.Read(1) ? m_Nodes[size_t(node)].first : m_Nodes[size_t(node)].second;
        return m_Nodes[size_t(node)].value;
    }

private:
    // The index of the node read; -1 when the tree is cut short or too large.
    int ReadNode(PVSBitReader& reader)
    {
        // The node limit also bounds the recursion depth. A full tree with 256 leaves has 511
        // nodes and still fits.
        if (m_Nodes.size() >= kMaxCodeTreeNodes || reader.IsBad())
            return -1;
        // Nodes are addressed by index from here on, because the recursive calls push to the
        // vector and may move its storage.
        const int index = int(m_Nodes.size());
        m_Nodes.push_back(CodeNode{false, 0, -1, -1});
        if (reader.Read(1) == 0)
        {
            m_Nodes[size_t(index)].leaf = true;
            m_Nodes[size_t(index)].value = std::uint8_t(reader.Read(8));
            return reader.IsBad() ? -1 : index;
        }
        const int first = ReadNode(reader);
        if (first < 0)
            return -1;
        const int second = ReadNode(reader);
        if (second < 0)
            return -1;
        m_Nodes[size_t(index)].first = first;
        m_Nodes[size_t(index)].second = second;
        return index;
    }

    std::vector<CodeNode> m_Nodes;
};

// Rebuilds the bit matrix from a quadtree of square blocks. The target must arrive zeroed: bits
// are set here but never cleared.
class MatrixDecoder
{
public:
    MatrixDecoder(PVSBitReader& reader, const CodeTree (&trees)[3], int columns, int rows, std::vector<std::uint8_t>& bits)
        : m_Reader(reader), m_Trees(trees), m_Columns(columns), m_Rows(rows), m_Bits(bits)
    {
    }

    bool DecodeBlock(int x, int y, int size)
    {
        // A block wholly outside the matrix has no symbol in the stream; reading one would shift
        // everything after it.
        if (x >= m_Columns || y >= m_Rows)
            return true;
        // Blocks of side 2, side 4 and larger have a code tree each. A tree marked absent is an
        // error once a block needs it.
        const CodeTree& tree = m_Trees[size == 2 ? 0 : (size == 4 ? 1 : 2)];
        if (tree.Empty())
            return false;
        int symbol = tree.Decode(m_Reader);
        if (m_Reader.IsBad())
            return false;
        if (size == 2)
        {
            // The smallest block stores its four cells directly as bits: symbol 6 (binary 0110)
            // sets (x+1, y) and (x, y+1).
            for (int i = 0; i < 4; ++i)
                if (symbol & (1 << i))
                    Set(x + (i & 1), y + (i >> 1));
            return true;
        }
        if (symbol >= 81)  // four base-3 digits
            return false;
        const int half = size / 2;
        // Each digit describes a quadrant: 0 leaves it clear, 1 fills it, 2 decodes it further.
        // The lowest digit belongs to quadrant 3, so nested blocks come in the order 3, 2, 1, 0.
        // Symbol 5 is 0012 in base 3: quadrant 3 is decoded, quadrant 2 filled, the others stay
        // clear.
        for (int n = 3; n >= 0; --n, symbol /= 3)
        {
            const int qx = x + ((n & 1) ? half : 0);
            const int qy = y + ((n & 2) ? half : 0);
            const int digit = symbol % 3;
            if (digit == 1)
                Fill(qx, qy, half);
            else if (digit == 2 && !DecodeBlock(qx, qy, half))
                return false;
        }
        return true;
    }

private:
    void Set(int x, int y)
    {
        // Blocks at the right and lower edge may stick out. Without the column test such a bit
        // would land in the next row.
        if (x >= m_Columns || y >= m_Rows)
            return;
        const std::size_t bit = std::size_t(x) + std::size_t(y) * std::size_t(m_Columns);
        m_Bits[bit >> 3] |= std::uint8_t(1u << (bit & 7));
    }
    void Fill(int x, int y, int size)
    {
        const int xEnd = std::min<long long>(m_Columns, (long long)x + size);
        const int yEnd = std::min<long long>(m_Rows, (long long)y + size);
        for (int j = y; j < yEnd; ++j)
            for (int i = x; i < xEnd; ++i)
                Set(i, j);
    }

    PVSBitReader& m_Reader;
    const CodeTree (&m_Trees)[3];
    int m_Columns, m_Rows;
    std::vector<std::uint8_t>& m_Bits;
};

// An index table: a 5-bit width, then per entry a presence bit and the value; values must be
// below the limit.
bool ReadIndexTable(PVSBitReader& reader, std::uint32_t count, int limit, std::vector<int>& out)
{
    const int width = int(reader.Read(5));
    // Checking before the resize keeps a corrupt count from causing a huge allocation.
    if (reader.IsBad() || count > reader.Remaining())  // every entry takes at least one bit
        return false;
    out.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (reader.Read(1) == 0)
        {
            out[i] = -1;
            continue;
        }
        // A width of 0 reads no bits and gives index 0 for every entry present.
        const std::uint32_t value = reader.Read(width);
        if (value >= std::uint32_t(limit))
            return false;
        out[i] = int(value);
    }
    return !reader.IsBad();
}

// Split tree nodes in stream order. Children come after their parent and each node has at most one
// parent, so walks end and visit every node at most once.
bool ReadTree(PVSBitReader& reader, std::uint32_t count, bool childrenOptional, std::vector<PVSData::Node>& out)
{
    // Limits the allocation to what the remaining stream could really hold.
    if (count > reader.Remaining() / 33)  // a leaf takes 33 bits, a split more
        return false;
    out.resize(count);
    std::vector<bool> hasParent(count, false);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        PVSData::Node& node = out[i];
        node.leaf = reader.Read(1) != 0;
        if (node.leaf)
        {
            node.axis = 3;
            node.childA = 0;
            // The cell or slot number is not checked here. Queries compare it with their table
            // sizes, and a value that turns negative in the conversion is out of range there as
            // well.
            node.childB = int(reader.Read(32));
            node.offset = 0;
            continue;
        }
        const std::uint32_t a = reader.Read(32) & 0x3fffffffu;
        const std::uint32_t b = reader.Read(32);
        node.axis = int(reader.Read(2));
        node.offset = reader.ReadFloat();
        // Two bits can also hold 3, which is no axis and would index past the vector's components.
        if (reader.IsBad() || node.axis > 2)
            return false;
        for (std::uint32_t child : {a, b})
        {
            // Index 0 is the root and can never be a child, so the bounds tree can use it to mean
            // "no child".
            if (child == 0 && childrenOptional)
                continue;
            if (child <= i || child >= count || hasParent[child])
                return false;
            hasParent[child] = true;
        }
        node.childA = int(a);
        node.childB = int(b);
    }
    return !reader.IsBad();
}
}  // namespace

void PVSData::Clear()
{
    m_Columns = m_Rows = 0;
    m_BoundsMin = m_BoundsMax = Vector3f(0, 0, 0);
    m_RowOfCell.clear();
    m_ColumnOfSlot.clear();
    m_Objects.clear();
    m_CellNodes.clear();
    m_BoundsNodes.clear();
    m_Matrix.clear();
    m_Stack.clear();
}

bool PVSData::Decode(const std::uint8_t* bytes, std::size_t size, const std::string& source)
{
    Clear();
    PVSBitReader reader(bytes, bytes != nullptr ? size : 0);
    // Every failure goes through here, so tables filled before the error are dropped and the
    // object is empty again when false is returned.
    auto refuse = [this, &source](const char* why) {
        Clear();
        ErrorString(std::string("Visibility data ignored: ") + why + (source.empty() ? "" : " (in '" + source + "')"));
        return false;
    };
    // The value is discarded, but the read has to stay: it moves the reader to the version field.
    // The same holds for the discarded read between the two node counts.
    reader.Read(32);
    const std::uint32_t version = reader.Read(16);
    if (reader.IsBad())
        return refuse("the stream is cut short");
    if (version != kPVSVersion)
        return refuse("unknown version");
    // One width serves the next four counts. Being a 5-bit field it is at most 31, so these counts
    // fit an int.
    const int width = int(reader.Read(5));
    const std::uint32_t columns = reader.Read(width);
    const std::uint32_t rows = reader.Read(width);
    const std::uint32_t slots = reader.Read(width);
    const std::uint32_t cells = reader.Read(width);
    const std::uint32_t objects = reader.Read(32);
    const std::uint32_t cellNodes = reader.Read(32);
    reader.Read(32);
    const std::uint32_t boundsNodes = reader.Read(32);
    if (reader.IsBad())
        return refuse("the stream is cut short");
    // The product is formed in 64 bits, where it cannot wrap and slip under the limit.
    if (std::uint64_t(columns) * rows > kMaxMatrixBits || columns > 0x7fffffffu || rows > 0x7fffffffu)
        return refuse("the visibility matrix is too large");
    // Set before the index tables are read, because they are the limits for the row and column
    // entries. GetMatrixBit relies on both.
    m_Columns = int(columns);
    m_Rows = int(rows);
    if (!ReadIndexTable(reader, cells, m_Rows, m_RowOfCell) || !ReadIndexTable(reader, slots, m_Columns, m_ColumnOfSlot))
        return refuse("bad row or column table");

    const int objectWidth = int(reader.Read(6));
    if (objectWidth > 32)
        return refuse("object indices wider than 32 bits");
    // With a width of 0 the entries take no bits, so the stream length says nothing about their
    // number; a separate cap bounds the allocation in that case.
    if (reader.IsBad() || (objectWidth > 0 && objects > reader.Remaining() / std::uint64_t(objectWidth)) ||
        (objectWidth == 0 && objects > reader.Remaining() + 0x10000u))
        return refuse("the object table is cut short");
    m_Objects.resize(objects);
    for (std::uint32_t i = 0; i < objects; ++i)
    {
        const std::uint32_t index = reader.Read(objectWidth);
        if (index > 0x7fffffffu)
            return refuse("bad object index");
        m_Objects[i] = int(index);
    }

    // With either dimension zero the stream holds neither code trees nor matrix, and the bounds
    // follow at once.
    if (columns > 0 && rows > 0)
    {
        CodeTree trees[3];
        for (CodeTree& tree : trees)
            if (reader.Read(1) != 0 && !tree.Read(reader))
                return refuse("bad code tree");
        // The root block is the smallest power of two, at least 2, that covers both dimensions: 5
        // columns by 3 rows give 8. Both are at most 1 << 24 here, so doubling cannot overflow.
        int side = 2;
        while (side < m_Columns || side < m_Rows)
            side *= 2;
        // Rounded up to whole bytes: 5 by 3 is 15 bits, hence 2 bytes.
        m_Matrix.assign((std::size_t(columns) * rows + 7) / 8, 0);
        MatrixDecoder matrix(reader, trees, m_Columns, m_Rows, m_Matrix);
        if (!matrix.DecodeBlock(0, 0, side))
            return refuse("bad visibility matrix");
    }

    m_BoundsMin.x = reader.ReadFloat();
    m_BoundsMin.y = reader.ReadFloat();
    m_BoundsMin.z = reader.ReadFloat();
    m_BoundsMax.x = reader.ReadFloat();
    m_BoundsMax.y = reader.ReadFloat();
    m_BoundsMax.z = reader.ReadFloat();
    if (reader.IsBad())
        return refuse("the stream is cut short");
    // Cell-tree splits must have both children, since FindCell follows them without testing for a
    // missing one. Bounds-tree splits may lack either.
    if (!ReadTree(reader, cellNodes, false, m_CellNodes) || !ReadTree(reader, boundsNodes, true, m_BoundsNodes))
        return refuse("bad split tree");
    // A node is pushed at most once per walk, so this capacity is enough and box queries do not
    // allocate.
    m_Stack.reserve(m_BoundsNodes.size());
    return true;
}

std::size_t PVSData::GetDecodedSize() const
{
    // Counts 12 bytes per tree node, not sizeof(Node). Two cells, three slots, three objects,
    // eight nodes and a one-byte matrix give 108 + 32 + 96 + 1 = 237.
    return 108 + 4 * (m_RowOfCell.size() + m_ColumnOfSlot.size() + m_Objects.size()) +
           12 * (m_CellNodes.size() + m_BoundsNodes.size()) + m_Matrix.size();
}

bool PVSData::GetMatrixBit(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows)
        return false;
    const std::size_t bit = std::size_t(column) + std::size_t(row) * std::size_t(m_Columns);
    return (m_Matrix[bit >> 3] >> (bit & 7)) & 1;
}

int PVSData::FindCell(const Vector3f& p) const
{
    // The bounds test also turns away NaN coordinates, which would otherwise always fall to
    // childB.
    if (m_CellNodes.empty() || !IsInsideBounds(p, p))
        return -1;
    int index = 0;
    while (!m_CellNodes[size_t(index)].leaf)
    {
        const Node& node = m_CellNodes[size_t(index)];
        // With axis x and offset -10 the plane is x = 10: a point at 10 gives 0 and goes to
        // childA, one at 10.5 goes to childB.
        index = node.offset + p[node.axis] <= 0.0f ? node.childA : node.childB;
    }
    return m_CellNodes[size_t(index)].childB;
}

bool PVSData::IsObjectVisible(int objectSlot, int cell) const
{
    if (objectSlot < 0 || cell < 0 || objectSlot >= int(m_ColumnOfSlot.size()) || cell >= int(m_RowOfCell.size()))
        return false;
    // The two tables allow several slots to share a column and several cells to share a row. A -1
    // in either means not visible.
    const int column = m_ColumnOfSlot[size_t(objectSlot)];
    const int row = m_RowOfCell[size_t(cell)];
    return column >= 0 && row >= 0 && GetMatrixBit(column, row);
}

int PVSData::GetVisibleCount(int cell) const
{
    // An unknown cell, such as the -1 from FindCell, counts as seeing everything.
    // GetVisibleObjects must use the same condition, because this count is the size its output
    // needs.
    const bool all = cell < 0 || cell >= GetCellCount();
    int count = 0;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (all || IsObjectVisible(i, cell))
            ++count;
    return count;
}

// The caller provides room for GetVisibleCount(cell) entries; nothing here checks the buffer.
void PVSData::GetVisibleObjects(int cell, int* out) const
{
    const bool all = cell < 0 || cell >= GetCellCount();
    for (int i = 0; i < GetObjectCount(); ++i)
        if (all || IsObjectVisible(i, cell))
            *out++ = m_Objects[size_t(i)];
}

bool PVSData::IsInsideBounds(const Vector3f& min, const Vector3f& max) const
{
    // The comparisons are negated so that a NaN counts as outside.
    for (int axis = 0; axis < 3; ++axis)
        if (!(min[axis] >= m_BoundsMin[axis]) || !(max[axis] <= m_BoundsMax[axis]))
            return false;
    return true;
}

bool PVSData::IsAABBVisible(int cell, const Vector3f& min, const Vector3f& max) const
{
    // Nothing can be proved about these inputs, so the answer is the conservative one. Returning
    // false would hide objects that may be in view.
    if (cell < 0 || cell >= GetCellCount() || m_CellNodes.empty() || m_BoundsNodes.empty() ||
        !IsInsideBounds(min, max))
        return true;
    const Vector3f c = min * 0.5f + max * 0.5f;
    const Vector3f e = max - c;
    // Visible when any leaf the box may reach is visible.
    m_Stack.clear();
    m_Stack.push_back(0);
    while (!m_Stack.empty())
    {
        const Node& node = m_BoundsNodes[size_t(m_Stack.back())];
        m_Stack.pop_back();
        if (node.leaf)
        {
            if (IsObjectVisible(node.childB, cell))
                return true;
            continue;
        }
        // d is the box centre's signed distance from the plane and e its half size, so the box
        // spans d - e to d + e. With offset -10, centre 9 and half size 2, d is -1 and both sides
        // are walked; with centre 5, d is -5 and only childA is.
        const float d = c[node.axis] + node.offset;
        if (d > -e[node.axis] && node.childB != 0)
            m_Stack.push_back(node.childB);
        if (d < e[node.axis] && node.childA != 0)
            m_Stack.push_back(node.childA);
    }
    return false;
}
