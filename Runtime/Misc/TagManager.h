#pragma once
// TagManager: the names of game-object tags and layers. The name tables are program-wide; the
// manager object (from the main data file) carries the user tags and user layers into them.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"

enum
{
    kFirstUserTag = 20000,
    // Tags live in a 16-bit field whose all-ones value stands for "no such tag".
    kLastUserTag = 0xFFFE,
    kLayerCount = 32,
    kFirstUserLayer = 8,
};

class TagManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TagManager, GlobalGameManager, 78)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TagManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    ~TagManager() override;

private:
    // Read: the defaults, then the stored user tags (from 20000) and user layers (8 to 31).
    void RegisterUserTagsAndLayers(const std::vector<std::string>& tags, const std::string (&layers)[kLayerCount]);
};

// Empties the tables, then registers the built-in tags and layers.
void RegisterDefaultTagsAndLayers();
void RegisterTag(std::uint32_t tag, const std::string& name);
void RegisterLayer(std::uint32_t layer, const std::string& name);
// The name registered for the number, or "".
std::string GetTagName(std::uint32_t tag);
// The number registered for the name, or all bits set.
std::uint32_t StringToTag(const std::string& name);
// The name of layer 0..31, or "".
std::string GetLayerName(std::uint32_t layer);

// Manager-table entry 2, or null.
TagManager* GetTagManagerPtr();

DECLARE_REGISTER_CLASS(TagManager);
