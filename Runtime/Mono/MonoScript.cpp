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
const std::uint32_t kAbstractClassFlag = 0x80;

// The class's methods in declaration order.
void GetDeclaredMethods(MonoClass* klass, std::vector<MonoMethod*>& out)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        out.push_back(method);
}

bool IsInstanceMethod(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr && mono_signature_is_instance(signature);
}

int GetParameterCount(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
}

MonoType* GetParameterType(MonoMethod* method, int index)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    void* iterator = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= index; ++i)
        type = mono_signature_get_params(signature, &iterator);
    return type;
}

// A parameter of class parameterClass accepts an argument of class expected.
bool ParameterAccepts(MonoClass* parameterClass, MonoClass* expected)
{
    if (parameterClass == nullptr || expected == nullptr)
        return false;
    if (parameterClass == mono_get_object_class() || parameterClass == expected)
        return true;
    return mono_class_is_subclass_of(expected, parameterClass, true) != 0;
}

const char* ClassNameOrEmpty(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_name(klass) : "";
}
}

void* GetMethodThunk(MonoMethod* method)
{
    return method != nullptr ? mono_method_get_unmanaged_thunk(method) : nullptr;
}

MonoMethod* FindMethodInClassHierarchy(MonoClass* klass, const char* name, bool instanceMethods)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (std::strcmp(mono_method_get_name(method), name) == 0 && IsInstanceMethod(method) == instanceMethods)
                return method;
        }
    }
    return nullptr;
}

MonoMethod* FindInstanceMethodWithoutParameters(MonoClass* klass, const char* name)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (std::strcmp(mono_method_get_name(method), name) == 0 && IsInstanceMethod(method) &&
                GetParameterCount(method) == 0)
                return method;
        }
    }
    return nullptr;
}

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
            if (length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0 &&
                IsInstanceMethod(method))
                return method;
        }
    }
    return nullptr;
}

int MonoScriptClassToClassID(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "VemtaEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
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
    for (MethodsByName::iterator it = m_MethodsByName.begin(); it != m_MethodsByName.end(); ++it)
        std::free(const_cast<char*>(it->first));
    m_MethodsByName.clear();
    // Behaviours borrow the tables: let their instances go before the tables do.
    std::vector<Object*> behaviours;
    Object::FindObjectsDerivedFrom(MonoBehaviour::kClassID, &behaviours);
    for (size_t i = 0; i < behaviours.size(); ++i)
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*behaviours[i]);
        if (behaviour.GetScriptInstanceID() == GetInstanceID())
            behaviour.ReleaseScriptInstanceAndCalls();
    }
}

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
    MethodsByName::const_iterator it = m_MethodsByName.find(name);
    return it != m_MethodsByName.end() ? it->second : nullptr;
}

std::string MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::InitFromClass(MonoClass* klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    MonoAssembly* assembly = mono_image_get_assembly(mono_class_get_image(klass));
    MonoAssemblyName* name = assembly != nullptr ? mono_assembly_get_name(assembly) : nullptr;
    char* text = name != nullptr ? mono_stringify_assembly_name(name) : nullptr;
    m_AssemblyName = text != nullptr ? text : "";
    mono_free(text);
    m_IsEditorScript = false;
}

void MonoScript::ClearMethodCache()
{
    for (MethodsByName::iterator it = m_MethodsByName.begin(); it != m_MethodsByName.end(); ++it)
        std::free(const_cast<char*>(it->first));
    m_MethodsByName.clear();
    m_Methods.clear();
    m_MethodCodes.clear();
    m_ScriptClass = nullptr;
}

void MonoScript::FillMethodsByName(MonoClass* klass, MonoClass* stopClass)
{
    for (; klass != nullptr && klass != stopClass; klass = mono_class_get_parent(klass))
    {
        std::vector<MonoMethod*> methods;
        GetDeclaredMethods(klass, methods);
        for (size_t i = 0; i < methods.size(); ++i)
        {
            if (!IsInstanceMethod(methods[i]))
                continue;
            const char* name = mono_method_get_name(methods[i]);
            if (m_MethodsByName.find(name) != m_MethodsByName.end())
                continue;
            m_MethodsByName.insert(std::make_pair(strdup(name), methods[i]));
        }
    }
}

void MonoScript::ScriptError(const std::string& message) const
{
    const MonoScriptManagerHooks& hooks = GetMonoScriptManagerHooks();
    const int identifier = hooks.GetManagerInstanceID != nullptr ? hooks.GetManagerInstanceID() : 0;
    DebugStringToFile(message, 0, VEMTA_FILE_IDENTIFIER, __LINE__, kScriptErrorMode, GetInstanceID(), identifier);
}

bool MonoScript::CheckOneParameterMethod(MonoMethod* method, MonoClass* expected) const
{
    const char* name = mono_method_get_name(method);
    if (GetParameterCount(method) != 1)
    {
        ScriptError(FormatString("Script error: %s.\n", name) + "The function must have exactly 1 parameter.\n" +
                    "The function will be ignored.");
        return false;
    }
    if (ParameterAccepts(mono_class_from_mono_type(GetParameterType(method, 0)), expected))
        return true;
    ScriptError(FormatString("Script error: %s.\n", name) + "The function parameter has to be of type: " +
                ClassNameOrEmpty(expected) + "\n" + "The function will be ignored.");
    return false;
}

bool MonoScript::CheckTwoParameterMethod(MonoMethod* method, MonoClass* expected1, MonoClass* expected2) const
{
    const char* name = mono_method_get_name(method);
    if (GetParameterCount(method) != 2)
    {
        ScriptError(FormatString("Script error: %s.\n", name) + "The function must have exactly 2 parameters.\n" +
                    "The function will be ignored.");
        return false;
    }
    if (ParameterAccepts(mono_class_from_mono_type(GetParameterType(method, 0)), expected1) &&
        ParameterAccepts(mono_class_from_mono_type(GetParameterType(method, 1)), expected2))
        return true;
    ScriptError(FormatString("Script error: %s.\n", name) + "The function parameters have to of type: " +
                ClassNameOrEmpty(expected1) + " and " + ClassNameOrEmpty(expected2) + "\n" +
                "The function will be ignored.");
    return false;
}

bool MonoScript::CheckMessageMethod(MonoMethod* method, int messageID) const
{
    const MessageIdentifier identifier = GetMessageHandler().CopyMessageIdentifier(messageID);
    const std::string prefix = std::string("Script error: ") + identifier.messageName + "\n";
    const std::string closing = "The message will be ignored.";
    const int count = GetParameterCount(method);
    if (count >= 2)
    {
        ScriptError(prefix + "The message must have 0 or 1 parameters.\n" + closing);
        return false;
    }
    if (count == 0)
        return true;
    const int parameterCode = identifier.parameterClassID;
    if (parameterCode == kNoParameterClass)
    {
        ScriptError(prefix + "The message may not have any parameters.\n" + closing);
        return false;
    }

    MonoType* type = GetParameterType(method, 0);
    MonoClass* parameterClass = mono_class_from_mono_type(type);
    const int typeCode = mono_type_get_type(type);
    const MonoScriptClasses& classes = GetMonoScriptClasses();

    if (identifier.scriptParameterName != nullptr && classes.engineImage != nullptr &&
        mono_class_from_name(classes.engineImage, "VemtaEngine", identifier.scriptParameterName) == parameterClass)
        return true;

    std::string expected = identifier.scriptParameterName != nullptr ? identifier.scriptParameterName : "";
    if (parameterCode != -1)
    {
        if (parameterClass == mono_get_object_class())
            return true;
        if (parameterCode == kCollisionParameterClass)
        {
            if (classes.collision != nullptr && parameterClass == classes.collision)
                return true;
            expected = "Collision";
        }
        else
        {
            const int classID = MonoScriptClassToClassID(parameterClass);
            if (parameterCode == kManagedObjectParameterClass ||
                (classID != -1 && parameterCode < kIntParameterClass &&
                 Object::IsDerivedFromClassID(classID, parameterCode)))
                return true;
            if (parameterCode < kIntParameterClass)
                expected = Object::ClassIDToString(parameterCode);
        }
    }
    if ((typeCode == MONO_TYPE_BOOLEAN && parameterCode == kBoolParameterClass) ||
        (typeCode == MONO_TYPE_I4 && parameterCode == kIntParameterClass) ||
        (typeCode == MONO_TYPE_R4 && parameterCode == kFloatParameterClass))
        return true;
    ScriptError(prefix + "This message parameter has to be of type: " + expected + "\n" + closing);
    return false;
}

void MonoScript::BuildMethodCache(MonoClass* klass, MonoDomain* domain)
{
    ClearMethodCache();
    if (klass == nullptr)
    {
        m_ScriptType = kScriptTypeClassNotFound;
        return;
    }
    m_ScriptClass = klass;
    if (mono_class_get_flags(klass) & kAbstractClassFlag)
    {
        m_ScriptType = kScriptTypeClassIsAbstract;
        return;
    }

    const MonoScriptClasses& classes = GetMonoScriptClasses();
    if (classes.monoBehaviour != nullptr && mono_class_is_subclass_of(klass, classes.monoBehaviour, true))
        m_ScriptType = kScriptTypeMonoBehaviourDerived;
    else if (classes.scriptableObject != nullptr && mono_class_is_subclass_of(klass, classes.scriptableObject, true))
        m_ScriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        m_ScriptType = kScriptTypeEditorScript;
        return;
    }
    if (m_IsEditorScript)
    {
        if (m_ScriptType != kScriptTypeScriptableObjectDerived)
        {
            m_ScriptType = kScriptTypeEditorScript;
            return;
        }
        m_ScriptType = kScriptTypeEditorScriptableObjectDerived;
    }

    FillMethodsByName(klass, classes.monoBehaviour);

    const MonoScriptManagerHooks& hooks = GetMonoScriptManagerHooks();
    if (hooks.RegisterRPC != nullptr && classes.rpc != nullptr)
    {
        for (MethodsByName::iterator it = m_MethodsByName.begin(); it != m_MethodsByName.end(); ++it)
        {
            MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(it->second);
            if (attributes == nullptr)
                continue;
            if (mono_custom_attrs_has_attr(attributes, classes.rpc))
                hooks.RegisterRPC(it->first);
            mono_custom_attrs_free(attributes);
        }
    }

    const int messageCount = GetMessageHandler().GetMessageCount();
    m_Methods.assign(kMethodsFixedCount + messageCount, nullptr);
    m_MethodCodes.assign(kMethodsFixedCount + messageCount, nullptr);

    static const char* const kFixedNames[kMethodsFixedCount] = {
        "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject",
        "OnEnable", "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage",
        "OnDrawGizmos", "OnGUI", "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy"};
    for (int slot = 0; slot < kMethodsFixedCount; ++slot)
    {
        MonoMethod* method = FindMethod(kFixedNames[slot]);
        if (method == nullptr)
            continue;
        const int parameterCount = GetParameterCount(method);
        bool accepted;
        if (slot == kSerializeNetView)
            accepted = parameterCount == 1 ? CheckOneParameterMethod(method, classes.bitStream)
                                           : CheckTwoParameterMethod(method, classes.bitStream, classes.networkMessageInfo);
        else if (slot == kNetworkInstantiate)
            accepted = CheckOneParameterMethod(method, classes.networkMessageInfo);
        else if (slot == kRenderImageFilter)
            accepted = CheckTwoParameterMethod(method, classes.renderTexture, classes.renderTexture);
        else if (parameterCount > 0)
        {
            ScriptError(std::string("Script error: ") + kFixedNames[slot] + "() can not take parameters.");
            accepted = false;
        }
        else
        {
            MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
            const bool isCoroutine = returnType != nullptr && classes.iEnumerator != nullptr &&
                                     mono_type_get_type(returnType) != MONO_TYPE_VOID &&
                                     mono_class_from_mono_type(returnType) == classes.iEnumerator;
            if (!isCoroutine || slot == kCoroutineStart || slot == kCoroutineMain)
                accepted = true;
            else if (slot == kStart || slot == kMain)
                accepted = false;
            else
            {
                ScriptError(std::string("Script error: ") + kFixedNames[slot] + "() can not be a coroutine.");
                accepted = false;
            }
        }
        if (accepted)
        {
            m_Methods[slot] = method;
            m_MethodCodes[slot] = GetMethodThunk(method);
        }
    }

    for (int messageID = 0; messageID < messageCount; ++messageID)
    {
        const MessageIdentifier identifier = GetMessageHandler().CopyMessageIdentifier(messageID);
        if ((identifier.options & MessageIdentifier::kSendToScripts) == 0 || identifier.messageName == nullptr)
            continue;
        MonoMethod* method = FindMethod(identifier.messageName);
        if (method == nullptr || !CheckMessageMethod(method, messageID))
            continue;
        m_Methods[kMethodsFixedCount + messageID] = method;
        m_MethodCodes[kMethodsFixedCount + messageID] = GetMethodThunk(method);
    }
}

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
