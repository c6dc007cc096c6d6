#pragma once
// AssetBundle: the serialized description of a bundle of assets: the objects to load with it (the
// preload table), its assets by name and its main asset. A bundle made from a download keeps the
// download's streamed data alive.

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class VemtaWebStream;

// One asset of a bundle: its object and its range of the preload table.
struct AssetInfo
{
    int preloadIndex = 0;
    int preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class AssetBundle : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundle, NamedObject, 142)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::multimap<std::string, AssetInfo> Container;

    // Bundles are kept when unused assets are unloaded.
    explicit AssetBundle(BaseAllocator* allocator);
    // Releases the streamed data it was made from.
    ~AssetBundle() override;

    bool SkipsReferenceTracing() const override { return true; }

    // Holds a reference on the streamed data until the bundle is destroyed.
    void SetCachedWebStream(VemtaWebStream* stream);

    const std::vector<PPtr<Object>>& GetPreloadTable() const { return m_PreloadTable; }
    const Container& GetContainer() const { return m_Container; }
    const AssetInfo& GetMainAsset() const { return m_MainAsset; }

private:
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    VemtaWebStream* m_CachedWebStream;
};

DECLARE_REGISTER_CLASS(AssetBundle);
