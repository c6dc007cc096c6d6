#pragma once
// The per-renderer shader property overrides a mesh renderer applies to its material before each
// draw: a fixed buffer of 48 words holding entries back to back (property name index, kind, value
// of 1, 4 or 16 floats), then the number of bytes used. A walk over the entries stops at a kind it
// does not know or at an entry that runs past the bytes used.

#include <cstdint>

#include "External/shaderform/Library/FastPropertyName.h"

namespace ShaderForm
{
class PropertySheet;
}

struct MeshRendererPropertyBlock
{
    enum Kind : std::int32_t
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
    };
    enum { kCapacityWords = 48 };

    std::int32_t words[kCapacityWords] = {};
    std::int32_t bytesUsed = 0;

    // Each adder appends one entry; false (block unchanged) when the entry does not fit.
    bool AddFloat(FastPropertyName name, float value);
    bool AddVector(FastPropertyName name, const float value[4]);
    bool AddMatrix(FastPropertyName name, const float value[16]);
    void Clear() { bytesUsed = 0; }

    // Calls visit(name, kind, values) for each entry in order, up to the first it cannot read.
    template <class Visitor>
    void ForEachEntry(Visitor&& visit) const;

    static int ValueCount(std::int32_t kind) { return kind == kFloat ? 1 : kind == kVector ? 4 : 16; }

private:
    bool Add(FastPropertyName name, Kind kind, const float* values);
};

template <class Visitor>
void MeshRendererPropertyBlock::ForEachEntry(Visitor&& visit) const
{
    const int usedWords = bytesUsed < 0 ? 0 : bytesUsed / 4 < kCapacityWords ? bytesUsed / 4 : kCapacityWords;
    for (int at = 0; at + 2 <= usedWords;)
    {
        const std::int32_t kind = words[at + 1];
        if (kind != kFloat && kind != kVector && kind != kMatrix)
            return;
        const int count = ValueCount(kind);
        if (at + 2 + count > usedWords)
            return;
        visit(FastPropertyName::FromIndex(words[at]), kind, reinterpret_cast<const float*>(&words[at + 2]));
        at += 2 + count;
    }
}

// What a sheet held for the names a block overrides, so that the overrides can be taken back:
// entries the sheet had are written back, entries it lacked are removed again.
class PropertySheetOverrides
{
public:
    // Writes the block into the sheet, remembering what it replaced (a previous application still
    // pending is taken back first).
    void Apply(const MeshRendererPropertyBlock& block, ShaderForm::PropertySheet& sheet);
    // Puts the sheet back as it was before Apply; nothing when nothing is pending.
    void Restore();
    // The sheet is going away: nothing is left to restore.
    void Forget() { m_Sheet = nullptr; }
    bool IsPending() const { return m_Sheet != nullptr; }

private:
    ShaderForm::PropertySheet* m_Sheet = nullptr;
    MeshRendererPropertyBlock m_Previous;
    // Bit i: entry i of m_Previous was absent from the sheet.
    std::uint32_t m_Absent = 0;
};
