/*
 * Turns the names stored in a script asset into a managed class and the method tables its
 * behaviours use. Loading ends in Awake or ThreadAwake, which call Rebuild. Rebuild resolves the
 * class through the manager hooks and passes it to BuildMethodCache, the one place that sets
 * class, script type and tables together. CreateMonoScriptForClass goes the other way, from a
 * known class to the names. The free functions search a class and then its bases. They depend on
 * the class pointer alone, not on any script asset.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <cstdlib>
#include <vector>

IMPLEMENT_CLASS(MonoScript)

namespace
{
// Awake mode bit: loaded on the loading thread, where ThreadAwake already built the cache.
const int kLoadedOnLoadingThreadAwake = 2;
// Script errors: error with the entry kept for the next assembly reload to clear.
const int kScriptErrorMode = 0x804;

// One shared empty set of tables stands in while a script has none, so the getters can return
// references without a null case.
const ScriptClassMethods& NoMethods()
{
    static const ScriptClassMethods empty;
    return empty;
}
}

void* GetMethodThunk(MonoMethod* method)
{
    return method != nullptr ? mono_method_get_unmanaged_thunk(method) : nullptr;
}

// The nearest class wins, and within a class the first method listed with that name. Parameters
// are not compared, so of two overloads the one listed first is returned. The static or instance
// kind must match, otherwise the search goes on.
MonoMethod* FindMethodInClassHierarchy(MonoClass* klass, const char* name, bool instanceMethods)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        // The iterator belongs to one class and must start at null for each, or the listing would
        // not begin at that class's first method.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (std::strcmp(mono_method_get_name(method), name) == 0 && IsInstanceMethod(method) == instanceMethods)
                return method;
        }
    }
    return nullptr;
}

// Overloads with parameters are passed over rather than ending the search: if a class declares
// Start(int) and its base declares Start(), the base's method is returned.
MonoMethod* FindInstanceMethodWithoutParameters(MonoClass* klass, const char* name)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (std::strcmp(mono_method_get_name(method), name) == 0 && IsInstanceMethod(method) &&
                GetMethodParameterCount(method) == 0)
                return method;
        }
    }
    return nullptr;
}

// Finds methods whose full name carries a prefix, as explicit interface implementations do: the
// suffix "MoveNext" matches "System.Collections.IEnumerator.MoveNext".
MonoMethod* FindInstanceMethodBySuffix(MonoClass* klass, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            const char* name = mono_method_get_name(method);
            const size_t length = std::strlen(name);
            // The length test comes first because it keeps the pointer inside the name. For
            // "get_Current" (11) and the suffix "Current" (7) the comparison starts at offset 4.
            if (length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0 &&
                IsInstanceMethod(method))
                return method;
        }
    }
    return nullptr;
}

// User classes are skipped by their namespace until an engine base is reached. A class Player
// derived from MonoBehaviour fails the namespace test, then its base gives the ID registered for
// "MonoBehaviour". An engine class with an unregistered name does not end the walk either.
int MonoScriptClassToClassID(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "VemtaEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        // Native code has no class of its own for ScriptableObject here; it shares the ID of
        // MonoBehaviour.
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoScript::MonoScript(BaseAllocator* allocator)
    : TextAsset(allocator),
      m_ExecutionOrder(0),
      m_ScriptClass(nullptr),
      m_ScriptType(kScriptTypeNotInitialized),
      m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    // A behaviour whose script is gone keeps no script instance.
    ReleaseBehaviourInstancesOfScript(GetInstanceID());
}

// A mode without the bit 2, such as 0 or 4, builds the cache here; with it, as in 2 or 3, the
// second build is skipped.
void MonoScript::Awake(int awakeMode)
{
    TextAsset::Awake(awakeMode);
    if ((awakeMode & kLoadedOnLoadingThreadAwake) == 0)
        Rebuild();
}

void MonoScript::ThreadAwake()
{
    Rebuild();
}

// A class that cannot be resolved is passed on as null, so tables of an earlier build are dropped
// and the type becomes kScriptTypeClassNotFound.
void MonoScript::Rebuild()
{
    const MonoScriptManagerHooks& hooks = GetMonoScriptManagerHooks();
    MonoClass* klass =
        hooks.GetMonoClass != nullptr ? hooks.GetMonoClass(m_ClassName, m_Namespace, m_AssemblyName) : nullptr;
    BuildMethodCache(klass, mono_domain_get());
}

MonoMethod* MonoScript::FindMethod(const char* name) const
{
    if (m_ScriptClass == nullptr)
        return nullptr;
    const MethodsByName& methods = GetMethodsByName();
    MethodsByName::const_iterator it = methods.find(name);
    return it != methods.end() ? it->second : nullptr;
}

// Both arms of the conditional are const lvalues of one type, so the result refers to the tables
// themselves and not to a temporary copy. The reference is valid only while something holds those
// tables, and BuildMethodCache releases this script's hold.
const MonoScript::Methods& MonoScript::GetMethods() const
{
    return (m_ClassMethods != nullptr ? *m_ClassMethods : NoMethods()).methods;
}

const MonoScript::MethodCodes& MonoScript::GetMethodCodes() const
{
    return (m_ClassMethods != nullptr ? *m_ClassMethods : NoMethods()).methodCodes;
}

const MonoScript::MethodsByName& MonoScript::GetMethodsByName() const
{
    return (m_ClassMethods != nullptr ? *m_ClassMethods : NoMethods()).methodsByName;
}

std::string MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

// Records the names that Rebuild later needs to find the same class again. The assembly name is
// the runtime's full display form of it, not a file name.
void MonoScript::InitFromClass(MonoClass* klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    MonoAssembly* assembly = mono_image_get_assembly(mono_class_get_image(klass));
    MonoAssemblyName* name = assembly != nullptr ? mono_assembly_get_name(assembly) : nullptr;
    char* text = name != nullptr ? mono_stringify_assembly_name(name) : nullptr;
    m_AssemblyName = text != nullptr ? text : "";
    // The text was allocated by the runtime, so it goes back through mono_free, after the copy
    // above; null is accepted.
    mono_free(text);
    m_IsEditorScript = false;
}

void MonoScript::ScriptError(const std::string& message) const
{
    const MonoScriptManagerHooks& hooks = GetMonoScriptManagerHooks();
    const int identifier = hooks.GetManagerInstanceID != nullptr ? hooks.GetManagerInstanceID() : 0;
    DebugStringToFile(message, 0, VEMTA_FILE_IDENTIFIER, __LINE__, kScriptErrorMode, GetInstanceID(), identifier);
}

void MonoScript::BuildMethodCache(MonoClass* klass, MonoDomain* domain)
{
    // The old tables go before anything else, so a failed lookup cannot leave methods of an
    // earlier class behind.
    m_ClassMethods.reset();
    m_ScriptClass = klass;
    if (klass == nullptr)
    {
        m_ScriptType = kScriptTypeClassNotFound;
        return;
    }
    const MonoScriptManagerHooks& hooks = GetMonoScriptManagerHooks();
    m_ClassMethods = GetScriptClassMethods(klass, m_IsEditorScript, hooks.RegisterRPC != nullptr);
    m_ScriptType = m_ClassMethods->scriptType;
    // The tables are shared between scripts of the same class, so their RPC names and errors are
    // replayed on each build instead of once when the tables were made.
    if (hooks.RegisterRPC != nullptr)
    {
        for (const char* name : m_ClassMethods->rpcMethodNames)
            hooks.RegisterRPC(name);
    }
    for (const std::string& message : m_ClassMethods->scriptErrors)
        ScriptError(message);
}

// Returns null when the object cannot be produced. The names are filled in before the manager sees
// the script. The base class's Awake is called by qualified name because MonoScript::Awake with
// mode 4 would run Rebuild and look the class up by name.
MonoScript* CreateMonoScriptForClass(MonoClass* klass)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    const MonoScriptManagerHooks& hooks = GetMonoScriptManagerHooks();
    if (hooks.RegisterScript != nullptr)
        hooks.RegisterScript(*script);
    // Run-time creation: the class is known, so the cache is built from it directly.
    script->TextAsset::Awake(4);
    script->BuildMethodCache(klass, mono_domain_get());
    return script;
}

namespace
{
const TransferMetaFlags kScriptNameMetaFlags = 16;
const TransferMetaFlags kEditorScriptMetaFlags = 1;
}

// Execution order, class pointer and script type are not transferred; the last two are worked out
// again by BuildMethodCache after loading.
template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text of the text asset is not stored for scripts.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptNameMetaFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptNameMetaFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptNameMetaFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kEditorScriptMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)
