/*
 * Manages a bundle's reference on its web stream and transfers its contents through one template
 * that serves reading, writing and pointer remapping. The container travels as a temporary vector
 * of pairs, which is copied back only when the transfer may have changed it.
 */
#include "Runtime/Misc/AssetBundle.h"

#include <utility>

#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

AssetBundle::AssetBundle(BaseAllocator* allocator) : NamedObject(allocator), m_CachedWebStream(nullptr)
{
    SetHideFlags(kDontUnloadUnusedAsset);
}

AssetBundle::~AssetBundle()
{
    if (m_CachedWebStream != nullptr)
        m_CachedWebStream->Release();
}

void AssetBundle::SetCachedWebStream(VemtaWebStream* stream)
{
    // Retained before the old stream is released, so setting the same stream again cannot drop its
    // last reference.
    if (stream != nullptr)
        stream->Retain();
    if (m_CachedWebStream != nullptr)
        m_CachedWebStream->Release();
    m_CachedWebStream = stream;
}

template <class TransferFunction>
void AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    // Stored as a map of pairs; several assets may share a name, and equal names keep their order.
    std::vector<std::pair<std::string, AssetInfo>> entries;
    if (!transfer.IsReading())
        entries.assign(m_Container.begin(), m_Container.end());
    transfer.TransferWithTypeString(entries, "m_Container", "map");
    // Remapping changes the pointers in the temporary copies, so the container must be rebuilt
    // from them just as after a read.
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        m_Container.clear();
        for (const std::pair<std::string, AssetInfo>& entry : entries)
            m_Container.insert(entry);
    }
    transfer.Transfer(m_MainAsset, "m_MainAsset");
}

IMPLEMENT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)
