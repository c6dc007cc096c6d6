/*
 * Waking decodes the stream but only flags the static list as out of date; the next PrepareCull
 * rebuilds it and returns the decoded data. The scene passes itself as owner, so clearing or
 * destroying it affects only a static list it built.
 */
#include "Runtime/Camera/Scene.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PVSData, "m_PVSData");
    transfer.Align();
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
}

Scene::~Scene()
{
    ClearPVS();
}

void Scene::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Clearing comes before the empty check, so waking again without data also drops the earlier
    // result.
    ClearPVS();
    if (m_PVSData.empty())
        return;
    // A refused stream leaves the data empty: the named renderers are still static, all tested.
    m_PVS.Decode(m_PVSData.data(), m_PVSData.size(), m_SourcePath);
    // The rebuild skips renderers not yet in the scene, so it waits for the first cull instead of
    // running while the level wakes.
    m_StaticNodesDirty = true;
}

// A level's objects no longer know their file when they wake: the name is taken while they are
// read.
void Scene::CheckConsistency()
{
    Super::CheckConsistency();
    m_SourcePath = GetObjectSourcePath(GetInstanceID());
}

void Scene::ClearPVS()
{
    m_PVS.Clear();
    m_StaticNodesDirty = false;
    GetRendererScene().ClearStaticNodes(this);
}

void Scene::SetPVSData(const std::vector<std::uint8_t>& data, const std::vector<PPtr<Renderer>>& objects)
{
    m_PVSData = data;
    m_PVSObjectsArray = objects;
}

const PVSData* Scene::PrepareCull()
{
    if (m_StaticNodesDirty)
    {
        m_StaticNodesDirty = false;
        GetRendererScene().RebuildStaticNodes(this, m_PVSObjectsArray);
    }
    return m_PVS.IsEmpty() ? nullptr : &m_PVS;
}

Scene* GetScene()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kScene);
    // The class is checked because the static_cast below would accept any manager.
    if (manager == nullptr || !manager->IsDerivedFrom(Scene::GetClassIDStatic()))
        return nullptr;
    return static_cast<Scene*>(manager);
}

IMPLEMENT_CLASS(Scene)
IMPLEMENT_OBJECT_SERIALIZE(Scene)
