#pragma once
// MonoScript: the asset that names one managed class of a script assembly. It resolves and
// classifies the class and builds the method cache its behaviours share: a name map and a table
// of the engine's own script methods followed by one slot per engine message.

#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Mono/ScriptClassMethods.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct _MonoClass MonoClass;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoMethod MonoMethod;

enum MonoScriptType
{
    kScriptTypeNotInitialized = -1,
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScript = 2,
    kScriptTypeEditorScriptableObjectDerived = 3,
    kScriptTypeClassNotFound = 4,
    kScriptTypeClassIsAbstract = 5,
};

enum ScriptMethodIndex
{
    kUpdate = 0,
    kLateUpdate,
    kFixedUpdate,
    kAwake,
    kStart,
    kMain,
    kRenderObject,
    kOnEnable,
    kOnDisable,
    kOnDisableINTERNAL,
    kCoroutineStart,
    kCoroutineMain,
    kRenderImageFilter,
    kDrawGizmos,
    kGUI,
    kValidateProperties,
    kSerializeNetView,
    kNetworkInstantiate,
    kOnDestroy,
    kMethodsFixedCount,   // message slots follow: kMethodsFixedCount + message ID
};

class MonoScript : public TextAsset
{
    REGISTER_DERIVED_CLASS(MonoScript, TextAsset, 115)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef ScriptClassMethods::MethodsByName MethodsByName;
    typedef ScriptClassMethods::Methods Methods;
    typedef ScriptClassMethods::MethodCodes MethodCodes;

    explicit MonoScript(BaseAllocator* allocator);
    ~MonoScript() override;

    // Object slots.
    void Awake(int awakeMode) override;
    void ThreadAwake() override;
    bool SkipsReferenceTracing() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Classifies the class (null: not found) and takes its tables, built once per class; a class's
    // script errors are reported for every script that names it.
    void BuildMethodCache(MonoClass* klass, MonoDomain* domain);
    // Resolves the class through the script manager and builds the cache.
    void Rebuild();

    MonoMethod* FindMethod(const char* name) const;
    std::string GetScriptFullClassName() const;
    void InitFromClass(MonoClass* klass);

    MonoClass* GetClass() const { return m_ScriptClass; }
    int GetScriptType() const { return m_ScriptType; }
    // Behaviours borrow these for as long as their script instance lives.
    const Methods& GetMethods() const;
    const MethodCodes& GetMethodCodes() const;
    const MethodsByName& GetMethodsByName() const;
    // The tables themselves, for a behaviour to hold while it uses them: building again may let
    // the script's hold go. Null until built and for a class that is not found.
    std::shared_ptr<const ScriptClassMethods> GetClassMethods() const { return m_ClassMethods; }

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    void SetClassName(const std::string& name) { m_ClassName = name; }
    void SetNameSpace(const std::string& name) { m_Namespace = name; }
    void SetAssemblyName(const std::string& name) { m_AssemblyName = name; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetEditorScript(bool editor) { m_IsEditorScript = editor; }

private:
    void ScriptError(const std::string& message) const;

    std::int32_t m_ExecutionOrder;
    MonoClass* m_ScriptClass;
    // Null until built and for a class that is not found.
    std::shared_ptr<const ScriptClassMethods> m_ClassMethods;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    int m_ScriptType;
    bool m_IsEditorScript;
};

// A run-time script for a class that has no script asset; its cache is built.
MonoScript* CreateMonoScriptForClass(MonoClass* klass);

// Method search over a class and its bases, the class first.
MonoMethod* FindMethodInClassHierarchy(MonoClass* klass, const char* name, bool instanceMethods);
MonoMethod* FindInstanceMethodWithoutParameters(MonoClass* klass, const char* name);
MonoMethod* FindInstanceMethodBySuffix(MonoClass* klass, const char* suffix);

// The engine class of a managed class: its first "VemtaEngine" class (itself or a base) whose
// name names a registered engine class; -1 without one.
int MonoScriptClassToClassID(MonoClass* klass);

// Code that calls the method straight from native code with the shape
// (instance, exception slot) -> result; null for a null method.
void* GetMethodThunk(MonoMethod* method);

DECLARE_REGISTER_CLASS(MonoScript);
