#pragma once
// MonoManager: owns the script assemblies. When awoken it loads the assemblies its settings name,
// maps every engine class ID to its managed engine class, looks up the managed classes and entry
// points the scripting bridge needs, prepares every script asset and rebuilds every script instance.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoScript.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct MonoVTable MonoVTable;

// Classes and entry points looked up at each assembly load, in lookup-slot order; all null when no
// engine assembly is loaded.
struct CommonScriptingClasses
{
    MonoClass* monoBehaviour;
    MonoClass* component;
    MonoClass* scriptableObject;
    MonoClass* vector2;
    MonoClass* vector3;
    MonoClass* vector4;
    MonoClass* rect;
    MonoClass* quaternion;
    MonoClass* matrix4x4;
    MonoClass* resolution;
    MonoClass* particle;
    MonoClass* color;
    MonoClass* raycastHit;
    MonoClass* animationState;
    MonoClass* collider;
    MonoClass* camera;
    MonoClass* renderTexture;
    MonoClass* layerMask;
    MonoClass* serializeField;
    MonoClass* systemEnum;
    MonoClass* iEnumerator;
    MonoClass* uInt16;
    MonoClass* uInt32;
    MonoClass* int16;
    MonoClass* int32;
    MonoClass* byte;
    MonoClass* string;
    MonoClass* singleClass;
    MonoClass* doubleClass;
    MonoClass* waitForSeconds;
    MonoClass* waitForFixedUpdate;
    MonoClass* waitForEndOfFrame;
    MonoClass* www;
    MonoClass* iPhoneKeyboard;
    void* unused35;
    MonoClass* mesh;
    MonoClass* coroutine;
    MonoClass* collision;
    MonoClass* contactPoint;
    MonoClass* controllerColliderHit;
    MonoClass* event;
    MonoClass* engineObject;
    MonoClass* hideInInspector;
    MonoClass* serializePrivateVariables;
    MonoClass* rpc;
    MonoClass* hostData;
    MonoClass* bitStream;
    MonoClass* networkPlayer;
    MonoClass* networkViewID;
    MonoClass* networkMessageInfo;
    MonoClass* guiStyle;
    MonoClass* animationCurve;
    MonoClass* keyframe;
    MonoClass* boneWeight;
    MonoMethod* invokeMember;
    MonoMethod* invokeStatic;
    MonoMethod* getRequiredComponents;
    MonoMethod* checkIsEditorScript;
    MonoMethod* extractStackTrace;
    MonoMethod* extractStringFromExceptionInternal;
    MonoMethod* postprocessStacktrace;
    MonoMethod* beginGUI;
    MonoMethod* endGUI;
    MonoMethod* beginTabControlSearch;
    MonoMethod* endTabControlSearch;
    MonoMethod* getKeyboardControl;
    MonoMethod* setKeyboardControl;
    MonoMethod* beginWindows;
    MonoMethod* endWindows;
    MonoMethod* cullAllTerrains;
    MonoMethod* cullAllTerrainsShadowCaster;
    MonoMethod* callLogCallback;
    MonoClass* animationEvent;
    MonoClass* assetBundleRequest;
    MonoClass* asyncOperation;
    MonoClass* cacheIndex;
    MonoClass* cachedFile;
    MonoClass* idList;
    MonoClass* event2;
};

class MonoManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MonoManager, GlobalGameManager, 116)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kReloadSucceeded = 0, kReloadAssemblyFailed = 1, kReloadNoEngineAssembly = 2 };

    explicit MonoManager(BaseAllocator* allocator);
    ~MonoManager() override;

    void Awake(int awakeMode) override;
    // One bit per name to load: the engine assembly's always, the placeholder's (entry 1) never,
    // the others' when their file exists; a name that is not a plain file name gets none.
    std::uint32_t GetAvailableAssemblyMask() const;
    int ReloadAssemblies(std::uint32_t mask);
    int LoadAssemblies(std::uint32_t mask);
    std::string GetAssemblyPath(int index) const;
    int GetAssemblyIndexFromAssemblyName(const std::string& name) const;
    int GetAssemblyIndexOfImage(MonoImage* image) const;
    MonoClass* GetMonoClass(const std::string& className, const std::string& nameSpace,
                            const std::string& assemblyName) const;
    void RebuildClassIDToScriptingClass(MonoImage* engineImage);
    void FillCommonScriptingClasses();
    MonoClass* GetEngineClass(const char* name, bool optional = false);
    MonoMethod* GetEngineMethod(const char* className, const char* methodName);
    MonoMethod* FindEngineMethod(const char* className, const char* methodName, bool silent);
    MonoClass* FindClassInLoadedAssemblies(const char* className, const char* nameSpace) const;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    MonoImage* GetAssemblyImage(int index) const;
    int GetAssemblyImageCount() const { return static_cast<int>(m_ScriptImages.size()); }

    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }
    void AddScript(PPtr<MonoScript> script);
    const std::vector<PPtr<MonoScript> >& GetScripts() const { return m_Scripts; }

private:
    bool IsPublishedManager() const;
    // Logs a name that is not a plain file name.
    bool IsLoadableAssemblyName(int index) const;

    std::vector<MonoImage*> m_ScriptImages;
    std::vector<std::string> m_AssemblyNames;
    // Kept ordered by instance ID, no duplicates.
    std::vector<PPtr<MonoScript> > m_Scripts;
    std::vector<MonoClass*> m_ClassIDToClass;
    std::vector<MonoVTable*> m_ClassIDToVTable;
    CommonScriptingClasses m_CommonClasses;
};

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerOrNull();

// The managed classes whose fields native code reads or writes directly, checked against the
// offsets native code uses; each mismatch is logged naming the class and field. True when all match.
bool CheckManagedFieldOffsets(MonoImage* engineImage);

MonoClass* FindScriptingClassForClassID(int classID, MonoImage* engineImage, MonoClass* engineObjectClass);

DECLARE_REGISTER_CLASS(MonoManager);
