/*
 * Packs typed shader values into a fixed word buffer and lays them over a property sheet in a way
 * that can be undone. Add appends entries, and Apply walks them, recording each old value in a
 * second block before overwriting it. Restore replays that record and ends the pending state. The
 * sheet is held by plain pointer, so its owner must call Forget before deleting it.
 */
#include "Runtime/Shaders/MeshRendererPropertyBlock.h"

#include <cstring>

#include "External/shaderform/Library/PropertySheet.h"

bool MeshRendererPropertyBlock::AddFloat(FastPropertyName name, float value)
{
    return Add(name, kFloat, &value);
}

bool MeshRendererPropertyBlock::AddVector(FastPropertyName name, const float value[4])
{
    return Add(name, kVector, value);
}

bool MeshRendererPropertyBlock::AddMatrix(FastPropertyName name, const float value[16])
{
    return Add(name, kMatrix, value);
}

// A matrix takes 2 + 16 = 18 words, so two of them use 36 and a third would need 54 of the 48 and
// is refused. The 12 words left still hold four floats or two vectors.
bool MeshRendererPropertyBlock::Add(FastPropertyName name, Kind kind, const float* values)
{
    const int at = bytesUsed / 4;
    const int count = ValueCount(kind);
    if (bytesUsed < 0 || at + 2 + count > kCapacityWords)
        return false;
    words[at] = name.index;
    words[at + 1] = kind;
    // Copies the float bits unchanged into the integer words; an assignment would convert the
    // numbers.
    std::memcpy(&words[at + 2], values, sizeof(float) * static_cast<size_t>(count));
    bytesUsed += static_cast<std::int32_t>(sizeof(std::int32_t)) * (2 + count);
    return true;
}

void PropertySheetOverrides::Apply(const MeshRendererPropertyBlock& block, ShaderForm::PropertySheet& sheet)
{
    // Has to run before m_Sheet and m_Previous are overwritten, as they are what the earlier
    // application needs to be undone.
    Restore();
    m_Sheet = &sheet;
    m_Previous.Clear();
    m_Absent = 0;
    int entry = 0;
    block.ForEachEntry([&](FastPropertyName name, std::int32_t kind, const float* values) {
        bool absent = false;
        switch (kind)
        {
        case MeshRendererPropertyBlock::kFloat:
        {
            const auto found = sheet.GetFloats().find(name.index);
            absent = found == sheet.GetFloats().end();
            // An absent value is still recorded with a filler, so that entry i here stays entry i
            // in the block and matches bit i of m_Absent. Same kinds mean same sizes, so the
            // record always fits.
            m_Previous.AddFloat(name, absent ? 0.0f : found->second);
            sheet.SetFloat(name, values[0]);
            break;
        }
        case MeshRendererPropertyBlock::kVector:
        {
            const auto found = sheet.GetVectors().find(name.index);
            absent = found == sheet.GetVectors().end();
            const Vector4f previous = absent ? Vector4f() : found->second;
            m_Previous.AddVector(name, &previous.x);
            sheet.SetVector(name, values);
            break;
        }
        // ForEachEntry passes on only the three known kinds, so this case is the matrix.
        default:
        {
            const auto found = sheet.GetMatrices().find(name.index);
            absent = found == sheet.GetMatrices().end();
            m_Previous.AddMatrix(name, absent ? Matrix4x4f::identity.GetPtr() : found->second.GetPtr());
            sheet.SetMatrix(name, values);
            break;
        }
        }
        if (absent)
            m_Absent |= 1u << entry;
        ++entry;
    });
}

void PropertySheetOverrides::Restore()
{
    if (m_Sheet == nullptr)
        return;
    // Backwards, so that a name the block sets twice ends with the value it had before both.
    struct Entry
    {
        FastPropertyName name;
        std::int32_t kind;
        const float* values;
    };
    // Entries can only be walked forwards, so they are gathered first. Their value pointers lead
    // into m_Previous, which must not change until the loop below ends.
    Entry entries[MeshRendererPropertyBlock::kCapacityWords / 3];
    int count = 0;
    m_Previous.ForEachEntry([&](FastPropertyName name, std::int32_t kind, const float* values) {
        entries[count++] = Entry{name, kind, values};
    });
    // If a float was 1 and the block set 2 and then 3, the record holds 1 and 2. Going backwards
    // writes 2, then 1.
    for (int i = count - 1; i >= 0; --i)
    {
        const Entry& entry = entries[i];
        const bool absent = (m_Absent & (1u << i)) != 0;
        switch (entry.kind)
        {
        case MeshRendererPropertyBlock::kFloat:
            absent ? m_Sheet->RemoveFloat(entry.name) : m_Sheet->SetFloat(entry.name, entry.values[0]);
            break;
        case MeshRendererPropertyBlock::kVector:
            absent ? m_Sheet->RemoveVector(entry.name) : m_Sheet->SetVector(entry.name, entry.values);
            break;
        default:
            absent ? m_Sheet->RemoveMatrix(entry.name) : m_Sheet->SetMatrix(entry.name, entry.values);
            break;
        }
    }
    // Ends the pending state, so a second call does not overwrite values set since.
    m_Sheet = nullptr;
}
