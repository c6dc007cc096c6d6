#pragma once
// Precomputed visibility of a level: the level space is split into cells by a tree of axis-aligned
// planes; per cell a bit row of a shared matrix says which static objects can be seen from it, and
// a second split tree over the objects' bounds lets any box be tested against a cell. The data
// comes as a compact bit stream; Decode validates all of it and keeps nothing of a stream that is
// cut short, of another version or inconsistent, so every query then answers "maybe visible".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Vector3.h"

class PVSData
{
public:
    // Reads the stream; false (the data left empty, the reason logged) when it cannot be used.
    // A refusal is logged naming source (the file the stream came from), when given.
    bool Decode(const std::uint8_t* bytes, std::size_t size, const std::string& source = std::string());
    void Clear();
    bool IsEmpty() const { return m_CellNodes.empty() && m_Objects.empty() && m_RowOfCell.empty(); }

    // The cell of a point; -1 without a cell tree or outside the bounds (their faces count inside).
    int FindCell(const Vector3f& p) const;
    // False when either index is out of range or the tables leave it out.
    bool IsObjectVisible(int objectSlot, int cell) const;
    // Objects seen from the cell (every object for a cell out of range), as object index entries.
    int GetVisibleCount(int cell) const;
    void GetVisibleObjects(int cell, int* out) const;
    // False only when the box lies inside the bounds and no object slot it may touch is visible.
    bool IsAABBVisible(int cell, const Vector3f& min, const Vector3f& max) const;

    int GetCellCount() const { return int(m_RowOfCell.size()); }
    int GetObjectCount() const { return int(m_Objects.size()); }
    int GetColumnCount() const { return m_Columns; }
    int GetRowCount() const { return m_Rows; }
    bool GetMatrixBit(int column, int row) const;
    // Bytes of the decoded form: header, tables, 12-byte tree nodes and the bit matrix.
    std::size_t GetDecodedSize() const;

    struct Node
    {
        bool leaf;
        int axis;      // 0 x, 1 y, 2 z
        int childA;    // split: index of the node taken when offset + p[axis] <= 0 (0 in the bounds tree: none)
        int childB;    // split: the other side; leaf: the cell or the object slot
        float offset;
    };

private:
    bool IsInsideBounds(const Vector3f& min, const Vector3f& max) const;

    int m_Columns = 0;
    int m_Rows = 0;
    Vector3f m_BoundsMin = Vector3f(0, 0, 0);
    Vector3f m_BoundsMax = Vector3f(0, 0, 0);
    std::vector<int> m_RowOfCell;       // -1: the cell sees nothing
    std::vector<int> m_ColumnOfSlot;    // -1: the slot is seen from nowhere
    std::vector<int> m_Objects;         // object index of each object
    std::vector<Node> m_CellNodes;
    std::vector<Node> m_BoundsNodes;
    std::vector<std::uint8_t> m_Matrix; // bit column + row * columns
    mutable std::vector<int> m_Stack;   // the bounds-tree walk, sized once by Decode
};
