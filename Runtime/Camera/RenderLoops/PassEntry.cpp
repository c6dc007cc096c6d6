/*
 * Orders shader passes for drawing, filters them by quality options and light mode, and handles
 * the move from one render queue to the next. A loop gathers its entries, sorts them once against
 * the record list they index, and calls EnterQueue before drawing each entry. Entries hold only an
 * index and flags, so the list must not be reordered between gathering and drawing.
 */
#include "Runtime/Camera/RenderLoops/PassEntry.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Static batch key ascending; when both are 0, material index ascending.
int CompareBatchKeys(const RenderObjectRecord& a, const RenderObjectRecord& b)
{
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey < b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    return 0;
}

int CompareMaterials(const RenderObjectRecord& a, const RenderObjectRecord& b)
{
    // The comparison below dereferences both materials, so records need one; BuildLists adds no
    // record without it.
    if (a.material == b.material)
        return 0;
    return a.material->GetInstanceID() < b.material->GetInstanceID() ? -1 : 1;
}

class EntryOrder
{
public:
    EntryOrder(const std::vector<RenderObjectRecord>& list, bool opaque) : m_List(list), m_Opaque(opaque) {}

    bool operator()(const PassEntry& x, const PassEntry& y) const
    {
        const RenderObjectRecord& a = m_List[size_t(x.record)];
        const RenderObjectRecord& b = m_List[size_t(y.record)];
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (!m_Opaque && a.nearSortKey != b.nearSortKey)
            return a.nearSortKey < b.nearSortKey;  // farthest first
        // For opaque entries of one queue this draws the first passes of all objects before any
        // later pass: two-pass object A and one-pass object B give A0, B0, A1 or B0, A0, A1.
        if (x.IsFirstPass() != y.IsFirstPass())
            return x.IsFirstPass();
        if (const int keys = CompareBatchKeys(a, b))
            return keys < 0;
        if (const int materials = CompareMaterials(a, b))
            return materials < 0;
        if (x.Pass() != y.Pass())
            return x.Pass() < y.Pass();
        if (m_Opaque && a.nearSortKey != b.nearSortKey)
            return a.nearSortKey > b.nearSortKey;  // nearest first
        // List position settles the remaining ties, because std::sort is not stable; entries of
        // one record already differ by pass.
        return x.record < y.record;
    }

private:
    const std::vector<RenderObjectRecord>& m_List;
    bool m_Opaque;
};
}  // namespace

void SortPassEntries(std::vector<PassEntry>& entries, const std::vector<RenderObjectRecord>& list, bool opaque)
{
    std::sort(entries.begin(), entries.end(), EntryOrder(list, opaque));
}

int GetAvailablePassOptions()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation ? 1 : 0;
}

bool IsVertexLitPassUsable(int lightMode, bool hasLightmap)
{
    switch (lightMode)
    {
        case ShaderForm::kLightModeAlways: return true;
        case ShaderForm::kLightModeVertex: return !hasLightmap;
        case ShaderForm::kLightModeVertexLM: return hasLightmap;
        default: return false;
    }
}

bool EnterQueue(RenderLoop& loop, int queue, int& lastQueue)
{
    if (queue <= lastQueue)
        return false;
    // Held draws belong to the earlier queue, so they must go out before the callbacks draw and
    // change the pass set-up.
    loop.GetBatcher().Flush();
    loop.RunQueueCallbacksUpTo(queue);
    lastQueue = queue;
    GetGfxDevice().SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    return true;
}
