#pragma once
// Scene: the per-level manager that carries the level's precomputed visibility. It keeps the
// encoded stream and the renderers the stream's object indices name, decodes the stream when it
// wakes, and before each cull makes sure the named renderers sit in the renderer registry's static
// list. A stream that cannot be decoded means the level has no visibility data (the decoder logs
// why): every static renderer is then tested like any other.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/PVSData.h"

class Renderer;

class Scene : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(Scene, LevelGameManager, 29)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Scene(BaseAllocator* allocator) : LevelGameManager(allocator) {}
    ~Scene() override;

    void Awake(int awakeMode) override;
    // Keeps the name of the file being read, for the decoder's message at Awake.
    void CheckConsistency() override;
    // Forgets the decoded data and returns the static renderers to the dynamic list.
    void ClearPVS();

    // For levels built in memory; takes effect at the next Awake, as loaded data does.
    void SetPVSData(const std::vector<std::uint8_t>& data, const std::vector<PPtr<Renderer>>& objects);
    const std::vector<std::uint8_t>& GetPVSData() const { return m_PVSData; }
    const std::vector<PPtr<Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }

    // Called before each cull: moves the named renderers to the static list when the data changed
    // since the last cull. Returns the decoded data, or null when the level has none usable.
    const PVSData* PrepareCull();

private:
    std::vector<std::uint8_t> m_PVSData;
    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    PVSData m_PVS;
    bool m_StaticNodesDirty = false;
    std::string m_SourcePath;  // the file the Scene was loaded from, when known
};

// The loaded level's Scene (manager table entry 17); null when absent.
Scene* GetScene();

DECLARE_REGISTER_CLASS(Scene);
