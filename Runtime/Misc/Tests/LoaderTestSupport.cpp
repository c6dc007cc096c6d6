/*
 * Supplies objects, files and wake-up logs for tests that load assets. A test describes a file as
 * a list of local IDs, classes and references. WriteLoaderTestFile builds a temporary object for
 * each entry and hands it to the serialized file writer, and reading the file back later runs the
 * Transfer methods here. Awake then appends the instance ID to logs that are shared by the whole
 * process, so they keep their entries from one test to the next until cleared. The class
 * registration has to run before objects are produced by class ID.
 */
#include "Runtime/Misc/Tests/LoaderTestSupport.h"

#include <cstdlib>
#include <mutex>

#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Tests/MiscTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

IMPLEMENT_CLASS(LoaderTestLevelManager)
IMPLEMENT_CLASS(LoaderTestSceneObject)
IMPLEMENT_CLASS(LoaderTestBehaviour)
IMPLEMENT_CLASS(LoaderTestGlobalManager)
IMPLEMENT_CLASS(LoaderTestComponent)
DECLARE_REGISTER_CLASS(LoaderTestLevelManager);
DECLARE_REGISTER_CLASS(LoaderTestSceneObject);
DECLARE_REGISTER_CLASS(LoaderTestBehaviour);
DECLARE_REGISTER_CLASS(LoaderTestGlobalManager);
DECLARE_REGISTER_CLASS(LoaderTestComponent);

template <class TransferFunction>
void LoaderTestSceneObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Reference, "m_Reference");
}

// The base class reads m_Reference first, so Resolve already sees the ID from the file. Resolving
// before the Super call would use whatever the reference held before the read. When writing, the
// branch is not compiled in at all.
template <class TransferFunction>
void LoaderTestBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        m_ResolvedWhileRead = m_Reference.Resolve();
}

template <class TransferFunction>
void LoaderTestGlobalManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Reference, "m_Reference");
}

template <class TransferFunction>
void LoaderTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Reference, "m_Reference");
}

IMPLEMENT_OBJECT_SERIALIZE(LoaderTestSceneObject)
IMPLEMENT_OBJECT_SERIALIZE(LoaderTestBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(LoaderTestGlobalManager)
IMPLEMENT_OBJECT_SERIALIZE(LoaderTestComponent)

void LoaderTestLevelManager::Awake(int awakeMode)
{
    LoaderAwakeLog().push_back(GetInstanceID());
}

namespace
{
// Guards gAwakeThreads, as scene objects may be woken on more than one thread.
std::mutex gAwakeThreadsMutex;
std::vector<LoaderAwakeThread> gAwakeThreads;
} // namespace

// LoaderTestBehaviour inherits this, so its wake-ups land in both logs too. The inner block
// releases the mutex before the plain log is touched.
void LoaderTestSceneObject::Awake(int awakeMode)
{
    {
        std::lock_guard<std::mutex> lock(gAwakeThreadsMutex);
        gAwakeThreads.push_back({GetInstanceID(), Thread::GetCurrentThreadID()});
    }
    LoaderAwakeLog().push_back(GetInstanceID());
}

// Returns the log itself, not a copy, so a caller can clear it between steps.
std::vector<int>& LoaderAwakeLog()
{
    static std::vector<int> log;
    return log;
}

// The copy is made while the lock is held, so the caller can walk it while other threads go on
// appending.
std::vector<LoaderAwakeThread> LoaderAwakeThreads()
{
    std::lock_guard<std::mutex> lock(gAwakeThreadsMutex);
    return gAwakeThreads;
}

void ClearLoaderAwakeThreads()
{
    std::lock_guard<std::mutex> lock(gAwakeThreadsMutex);
    gAwakeThreads.clear();
}

void RegisterLoaderTestClassesOnce()
{
    RegisterMiscTestClassesOnce();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The class tables must reach past the test IDs above 185.
    if (Object::GetMaxClassID() < 200)
        Object::SetMaxClassID(200);
    RegisterClass_PreloadData();
    RegisterClass_LoaderTestLevelManager();
    RegisterClass_LoaderTestSceneObject();
    RegisterClass_LoaderTestBehaviour();
    RegisterClass_LoaderTestGlobalManager();
    RegisterClass_LoaderTestComponent();
    // Entered directly rather than through the registration wrappers, which the game-object tests
    // of this executable call once themselves.
    if (Object::FindClassRTTI(GameObject::GetClassIDStatic()) == nullptr)
        GameObject::RegisterClassInfo();
    if (Object::FindClassRTTI(Transform::GetClassIDStatic()) == nullptr)
        Transform::RegisterClassInfo();
    // The registration of the Misc classes has built the registry once already; it is built again
    // here because classes were entered after that.
    Object::InitializeClassRegistry();
}

namespace
{
void DeleteLoaderTestObjects()
{
    Mutex::AutoLock lock(GetObjectMutex());
    // The objects are collected first and deleted afterwards, so the search never runs over a set
    // that is being changed. LoaderTestBehaviour is not in the list because the search for its
    // base LoaderTestSceneObject finds it as well; naming both would delete the same object twice.
    std::vector<Object*> objects;
    for (int classID : {PreloadData::kClassID, LoaderTestLevelManager::kClassID, LoaderTestSceneObject::kClassID,
                        LoaderTestGlobalManager::kClassID, LoaderTestComponent::kClassID})
        Object::FindObjectsDerivedFrom(classID, &objects);
    for (Object* object : objects)
        Object::DeleteThroughAllocator(object);
}
} // namespace

LoaderDataFolder::~LoaderDataFolder()
{
    DeleteLoaderTestObjects();
}

bool WriteLoaderTestFile(const std::string& path, const std::vector<LoaderFileObject>& objects)
{
    SerializedFileWriter writer;
    std::vector<std::unique_ptr<Object>> templates;
    // Free-standing objects under made-up IDs; a listed local ID k is written as ID -2000 - k.
    for (const LoaderFileObject& entry : objects)
        writer.MapInstanceID(-2000 - entry.localID, 0, entry.localID);
    // By now each listed ID is mapped, so an entry may refer to one that comes later. For {1, ...,
    // {2}, "a"} the object gets ID -2001 and its reference -2002, which the writer knows as local
    // ID 2.
    for (const LoaderFileObject& entry : objects)
    {
        Object* object = nullptr;
        switch (entry.classID)
        {
        case PreloadData::kClassID:
        {
            PreloadData* preloadData = new PreloadData(&GetDefaultAllocator());
            preloadData->m_Assets.resize(entry.references.size());
            for (size_t k = 0; k < entry.references.size(); ++k)
                preloadData->m_Assets[k].SetInstanceID(-2000 - entry.references[k]);
            object = preloadData;
            break;
        }
        case LoaderTestLevelManager::kClassID: object = new LoaderTestLevelManager(&GetDefaultAllocator()); break;
        case LoaderTestSceneObject::kClassID:
        case LoaderTestBehaviour::kClassID:
        {
            LoaderTestSceneObject* sceneObject = entry.classID == LoaderTestBehaviour::kClassID
                                                     ? new LoaderTestBehaviour(&GetDefaultAllocator())
                                                     : new LoaderTestSceneObject(&GetDefaultAllocator());
            sceneObject->SetName(entry.name.c_str());
            // A scene object has room for one reference: the first is used, further ones are
            // ignored, and an empty list leaves it unset.
            if (!entry.references.empty())
                sceneObject->m_Reference.SetInstanceID(-2000 - entry.references[0]);
            object = sceneObject;
            break;
        }
        case LoaderTestGlobalManager::kClassID: object = new LoaderTestGlobalManager(&GetDefaultAllocator()); break;
        // A class without a case above fails the whole call before anything is written to the
        // path.
        default: return false;
        }
        object->SetInstanceID(-2000 - entry.localID);
        templates.emplace_back(object);
        writer.AddObject(*object, entry.localID);
    }
    const bool written = writer.WriteToFile(path);
    // The templates own their objects until the return, so these outlive the writing. Their
    // made-up IDs are taken away before they are destroyed.
    for (std::unique_ptr<Object>& object : templates)
        object->SetInstanceID(0);
    return written;
}
