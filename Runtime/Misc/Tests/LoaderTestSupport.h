#pragma once
// Shared set-up of the asynchronous-operation, preload and unloading tests: small serializable
// classes for level files (test class IDs 186..190, beside PreloadData), a temporary data folder
// with a persistent manager, and wake-up logs.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Threads/Thread.h"

class LoaderTestLevelManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LoaderTestLevelManager, LevelGameManager, 186)
public:
    explicit LoaderTestLevelManager(BaseAllocator* allocator) : LevelGameManager(allocator) {}
    void Awake(int awakeMode) override;
};

// An asset (or scene object) that may refer to another object.
class LoaderTestSceneObject : public NamedObject
{
    REGISTER_DERIVED_CLASS(LoaderTestSceneObject, NamedObject, 187)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LoaderTestSceneObject(BaseAllocator* allocator) : NamedObject(allocator) {}
    void Awake(int awakeMode) override;

    PPtr<Object> m_Reference;
};

// A scene object that, as a script behaviour does with its script, resolves its reference while
// it is read and keeps what it got.
class LoaderTestBehaviour : public LoaderTestSceneObject
{
    REGISTER_DERIVED_CLASS(LoaderTestBehaviour, LoaderTestSceneObject, 190)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LoaderTestBehaviour(BaseAllocator* allocator) : LoaderTestSceneObject(allocator) {}

    Object* m_ResolvedWhileRead = nullptr;
};

class LoaderTestGlobalManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(LoaderTestGlobalManager, GlobalGameManager, 188)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LoaderTestGlobalManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}

    PPtr<Object> m_Reference;
};

class LoaderTestComponent : public Component
{
    REGISTER_DERIVED_CLASS(LoaderTestComponent, Component, 189)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LoaderTestComponent(BaseAllocator* allocator) : Component(allocator) {}

    PPtr<Object> m_Reference;
};

// The instance IDs of the test objects woken, in order.
std::vector<int>& LoaderAwakeLog();
// Every scene object's wake-up with the thread it ran on, in order (safe from any thread).
struct LoaderAwakeThread
{
    int instanceID;
    Thread::ThreadID thread;
};
std::vector<LoaderAwakeThread> LoaderAwakeThreads();
void ClearLoaderAwakeThreads();

// Registers PreloadData, the game-object classes and the classes above (after the other Misc
// test classes); once.
void RegisterLoaderTestClassesOnce();

// The data folder of the Serialize tests; every object of the test classes goes before the manager
// and the folder do.
class LoaderDataFolder : public ScopedDataFolder
{
public:
    LoaderDataFolder() : ScopedDataFolder("vemta-loader") {}
    ~LoaderDataFolder();
};

// One object of a level file to write: its class and the local IDs of the same file it refers to
// (the list of a PreloadData, the one reference of a LoaderTestSceneObject).
struct LoaderFileObject
{
    int localID;
    int classID;
    std::vector<int> references;
    std::string name = std::string();
};
bool WriteLoaderTestFile(const std::string& path, const std::vector<LoaderFileObject>& objects);
