/*
 * Keeps one program-wide set of lookup tables for tag and layer names, and lets the tag manager
 * object save and load the user part of them. Registration fills a by-name and a by-number table,
 * and in each the first entry stays. Transfer collects the user tags and the layer names from the
 * tables. When it reads, it hands the result to RegisterUserTagsAndLayers, which rebuilds the
 * tables from the defaults. The lookup functions work without a manager object, since the tables
 * don't belong to one.
 */
#include "Runtime/Misc/TagManager.h"

#include <map>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/SettingsFieldFlags.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The maps are filled independently, so after a duplicate the two directions need not mirror each
// other.
struct TagTables
{
    std::map<std::string, std::uint32_t> tagByName;
    std::map<std::uint32_t, std::string> nameByTag;
    std::map<std::string, std::uint32_t> layerByName;
    std::string layerNames[kLayerCount];
};

TagTables& Tables()
{
    static TagTables tables;
    return tables;
}

int ContextInstanceID()
{
    // Defaults can be registered before a manager exists; messages then carry the ID 0.
    TagManager* manager = GetTagManagerPtr();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

// Both layer-name nodes of one layer: "Builtin Layer %d" (listed only) or "User Layer %d".
std::string LayerFieldName(int layer)
{
    return FormatString(layer < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", layer);
}
}

TagManager::~TagManager() {}

void RegisterDefaultTagsAndLayers()
{
    // Registration doesn't replace entries, so names left from an earlier load would win over the
    // new ones if they stayed.
    TagTables& tables = Tables();
    tables.tagByName.clear();
    tables.nameByTag.clear();
    tables.layerByName.clear();
    for (std::string& name : tables.layerNames)
        name.clear();

    // These numbers lie below kFirstUserTag, so Transfer leaves them out of the stored list.
    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
}

void RegisterTag(std::uint32_t tag, const std::string& name)
{
    TagTables& tables = Tables();
    // A taken name keeps its first number: RegisterTag(20000, "Player") logs, and
    // StringToTag("Player") still gives 6. Empty names repeat without a message because the stored
    // list ends with one.
    if (!tables.tagByName.insert(std::make_pair(name, tag)).second && !name.empty())
        LogStringObject("Default GameObject Tag: " + name + " already registered", ContextInstanceID());
    // The number gets its name even when that name was a duplicate, so GetTagName(20000) gives
    // "Player" in that example and the list keeps its positions when written.
    if (!tables.nameByTag.insert(std::make_pair(tag, name)).second)
        LogStringObject("Default GameObject Tag for name: " + name + " already registered", ContextInstanceID());
}

void RegisterLayer(std::uint32_t layer, const std::string& name)
{
    // Must come before layerNames is indexed below.
    if (layer >= kLayerCount)
    {
        ErrorString(FormatString("Layer %u is outside 0..31 and gets no name.", layer));
        return;
    }
    TagTables& tables = Tables();
    if (!tables.layerByName.insert(std::make_pair(name, layer)).second && !name.empty())
        LogStringObject("Default GameObject BitMask: " + name + " already registered", ContextInstanceID());
    if (!tables.layerNames[layer].empty())
    {
        LogStringObject("Default GameObject BitMask for name: " + name + " already registered", ContextInstanceID());
        return;
    }
    tables.layerNames[layer] = name;
}

std::string GetTagName(std::uint32_t tag)
{
    TagTables& tables = Tables();
    std::map<std::uint32_t, std::string>::const_iterator found = tables.nameByTag.find(tag);
    return found != tables.nameByTag.end() ? found->second : std::string();
}

std::uint32_t StringToTag(const std::string& name)
{
    TagTables& tables = Tables();
    std::map<std::string, std::uint32_t>::const_iterator found = tables.tagByName.find(name);
    // Cut to 16 bits this is 0xFFFF, the value kLastUserTag leaves free.
    return found != tables.tagByName.end() ? found->second : 0xFFFFFFFFu;
}

std::string GetLayerName(std::uint32_t layer)
{
    return layer < kLayerCount ? Tables().layerNames[layer] : std::string();
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerFromTable(ManagerTable::kTagManager));
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TagTables& tables = Tables();

    std::vector<std::string> tags;
    if (transfer.IsWriting())
    {
        // Only the order is stored, not the numbers: entry i comes back as 20000 + i, so user tags
        // have to be numbered without gaps from 20000.
        for (std::map<std::uint32_t, std::string>::const_iterator it = tables.nameByTag.lower_bound(kFirstUserTag);
             it != tables.nameByTag.end(); ++it)
            tags.push_back(it->second);
        // The list ends with an empty name.
        if (tags.empty() || !tags.back().empty())
            tags.push_back(std::string());
    }
    transfer.Transfer(tags, "tags", kSettingsFieldMask);

    std::string layers[kLayerCount];
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        // Names go through local copies, so a read that fails halfway has not touched the tables.
        layers[layer] = tables.layerNames[layer];
        const TransferMetaFlags flags =
            layer < kFirstUserLayer ? (kSettingsFieldMask | kSettingsReadOnlyFieldMask) : kSettingsFieldMask;
        transfer.Transfer(layers[layer], LayerFieldName(layer).c_str(), flags);
    }

    if constexpr (TransferFunction::IsReading())
    {
        // Corrupt data leaves the program-wide tables as they were.
        if (transfer.HasFailed())
            return;
        RegisterUserTagsAndLayers(tags, layers);
    }
}

void TagManager::RegisterUserTagsAndLayers(const std::vector<std::string>& tags, const std::string (&layers)[kLayerCount])
{
    // Drops the user entries of an earlier read, which would otherwise block the new ones as
    // duplicates.
    RegisterDefaultTagsAndLayers();
    // Tag numbers beyond the 16-bit tag field would alias other tags in game objects.
    const size_t fitting = static_cast<size_t>(kLastUserTag - kFirstUserTag + 1);
    // There is room for 65534 - 20000 + 1 = 45535 entries, the closing empty name included.
    if (tags.size() > fitting)
        ErrorStringObject(FormatString("%u user tags do not fit the 16-bit tag field; the last %u are ignored.",
                                       static_cast<unsigned>(tags.size()), static_cast<unsigned>(tags.size() - fitting)),
                          GetInstanceID());
    for (size_t i = 0; i < tags.size() && i < fitting; ++i)
        RegisterTag(static_cast<std::uint32_t>(kFirstUserTag + i), tags[i]);
    // The built-in layer names are the engine's own, whatever the file says.
    for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer)
        RegisterLayer(static_cast<std::uint32_t>(layer), layers[layer]);
}

IMPLEMENT_CLASS(TagManager)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)
