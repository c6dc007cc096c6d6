/*
 * Works out which methods of a script class the engine can call, and shares the answer between
 * callers. GetScriptClassMethods first asks FindCurrent for a cached table; on a miss a
 * ScriptClassMethodsBuilder classifies the class, gathers its instance methods by name, and fills
 * the fixed and message slots with those whose signatures pass. A refused method leaves its slot
 * null, usually with an error text in the table. The cache belongs to one engine image and is
 * emptied when that image changes. Finished tables are handed out as shared const pointers, so a
 * holder keeps its table after the cache drops it.
 */
#include "Runtime/Mono/ScriptClassMethods.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

// A method without a readable signature counts as not being an instance method, which keeps it out
// of methodsByName. The later checks rely on this when they use a signature without a null test.
bool IsInstanceMethod(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr && mono_signature_is_instance(signature);
}

int GetMethodParameterCount(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
}

namespace
{
const std::uint32_t kAbstractClassFlag = 0x80;

// Mono hands out parameter types through an iterator, so index 1 takes two steps from the start.
// The index must be below the parameter count; callers test the count first.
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
    // An expected class that was not found refuses the method, even when its parameter is a plain
    // object.
    if (parameterClass == nullptr || expected == nullptr)
        return false;
    if (parameterClass == mono_get_object_class() || parameterClass == expected)
        return true;
    // The parameter may be a base class or an interface of the expected class, but not a class
    // derived from it, because the argument passed need not be of that derived class.
    return mono_class_is_subclass_of(expected, parameterClass, true) != 0;
}

// Appending a null char pointer to a std::string is undefined, so the error texts go through here
// when the expected class may be null.
const char* ClassNameOrEmpty(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_name(klass) : "";
}

// Fills one class's tables; refused methods leave their script error in the tables.
class ScriptClassMethodsBuilder
{
public:
    // Both arguments are kept as references and must outlive the builder.
    ScriptClassMethodsBuilder(ScriptClassMethods& tables, const MonoScriptClasses& classes)
        : m_Tables(tables), m_Classes(classes)
    {
    }

    void Build(MonoClass* klass, bool editorScript);
    void FindRPCMethods();

private:
    void FillMethodsByName(MonoClass* klass, MonoClass* stopClass);
    MonoMethod* FindMethod(const char* name) const;
    bool CheckOneParameterMethod(MonoMethod* method, MonoClass* expected);
    bool CheckTwoParameterMethod(MonoMethod* method, MonoClass* expected1, MonoClass* expected2);
    bool CheckMessageMethod(MonoMethod* method, const MessageIdentifier& identifier);
    bool CheckFixedSlotMethod(int slot, const char* name, MonoMethod* method);
    void ScriptError(const std::string& message) { m_Tables.scriptErrors.push_back(message); }

    ScriptClassMethods& m_Tables;
    const MonoScriptClasses& m_Classes;
};

// Walks from the class towards its bases, so the most derived method of a name is met first and
// wins. stopClass itself is not searched. A ScriptableObject class never meets the MonoBehaviour
// stop class, so its walk runs up to the root class.
void ScriptClassMethodsBuilder::FillMethodsByName(MonoClass* klass, MonoClass* stopClass)
{
    for (; klass != nullptr && klass != stopClass; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (!IsInstanceMethod(method))
                continue;
            const char* name = mono_method_get_name(method);
            // Beyond letting the first method win, this test prevents a leak: insert would refuse
            // a second entry of the same name and its strdup copy would have no owner. Of several
            // overloads in one class, the one Mono lists first is kept.
            if (m_Tables.methodsByName.find(name) != m_Tables.methodsByName.end())
                continue;
            // The map owns this copy of the name; the destructor of ScriptClassMethods frees it.
            m_Tables.methodsByName.insert(std::make_pair(strdup(name), method));
        }
    }
}

MonoMethod* ScriptClassMethodsBuilder::FindMethod(const char* name) const
{
    ScriptClassMethods::MethodsByName::const_iterator it = m_Tables.methodsByName.find(name);
    return it != m_Tables.methodsByName.end() ? it->second : nullptr;
}

bool ScriptClassMethodsBuilder::CheckOneParameterMethod(MonoMethod* method, MonoClass* expected)
{
    const char* name = mono_method_get_name(method);
    // The count comes first because GetParameterType does not check its index.
    if (GetMethodParameterCount(method) != 1)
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

bool ScriptClassMethodsBuilder::CheckTwoParameterMethod(MonoMethod* method, MonoClass* expected1,
                                                        MonoClass* expected2)
{
    const char* name = mono_method_get_name(method);
    if (GetMethodParameterCount(method) != 2)
    {
        ScriptError(FormatString("Script error: %s.\n", name) + "The function must have exactly 2 parameters.\n" +
                    "The function will be ignored.");
        return false;
    }
    // Both positions must fit; if either fails, one error names the two expected classes.
    if (ParameterAccepts(mono_class_from_mono_type(GetParameterType(method, 0)), expected1) &&
        ParameterAccepts(mono_class_from_mono_type(GetParameterType(method, 1)), expected2))
        return true;
    ScriptError(FormatString("Script error: %s.\n", name) + "The function parameters have to of type: " +
                ClassNameOrEmpty(expected1) + " and " + ClassNameOrEmpty(expected2) + "\n" +
                "The function will be ignored.");
    return false;
}

// Decides whether a method can receive a message, going from the parameter count to ever more
// specific type tests. The first test that fits accepts; falling through them all records an error
// with the expected type.
bool ScriptClassMethodsBuilder::CheckMessageMethod(MonoMethod* method, const MessageIdentifier& identifier)
{
    const std::string prefix = std::string("Script error: ") + identifier.messageName + "\n";
    const std::string closing = "The message will be ignored.";
    const int count = GetMethodParameterCount(method);
    if (count >= 2)
    {
        ScriptError(prefix + "The message must have 0 or 1 parameters.\n" + closing);
        return false;
    }
    // A method may leave out the argument, even for a message that carries one.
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

    // A match by engine class name is enough on its own, whatever the parameter code says.
    if (identifier.scriptParameterName != nullptr && m_Classes.engineImage != nullptr &&
        mono_class_from_name(m_Classes.engineImage, "VemtaEngine", identifier.scriptParameterName) == parameterClass)
        return true;

    // Used just for the error text; the branches below replace it when they know a better name.
    std::string expected = identifier.scriptParameterName != nullptr ? identifier.scriptParameterName : "";
    // A code of -1 skips these class tests, including the one that lets a plain object parameter
    // through.
    if (parameterCode != -1)
    {
        if (parameterClass == mono_get_object_class())
            return true;
        if (parameterCode == kCollisionParameterClass)
        {
            if (m_Classes.collision != nullptr && parameterClass == m_Classes.collision)
                return true;
            expected = "Collision";
        }
        else
        {
            // Codes below kIntParameterClass are handled as engine class ids. Here the method's
            // parameter class has to derive from the message's class, the opposite direction to
            // ParameterAccepts. kManagedObjectParameterClass takes a parameter of any type.
            const int classID = MonoScriptClassToClassID(parameterClass);
            if (parameterCode == kManagedObjectParameterClass ||
                (classID != -1 && parameterCode < kIntParameterClass &&
                 Object::IsDerivedFromClassID(classID, parameterCode)))
                return true;
            if (parameterCode < kIntParameterClass)
                expected = Object::ClassIDToString(parameterCode);
        }
    }
    // Primitive types must match exactly, with no widening: a float message wants R4, so a method
    // taking a double (R8) is refused.
    if ((typeCode == MONO_TYPE_BOOLEAN && parameterCode == kBoolParameterClass) ||
        (typeCode == MONO_TYPE_I4 && parameterCode == kIntParameterClass) ||
        (typeCode == MONO_TYPE_R4 && parameterCode == kFloatParameterClass))
        return true;
    ScriptError(prefix + "This message parameter has to be of type: " + expected + "\n" + closing);
    return false;
}

// Checks a method against the signature its fixed slot needs. Slots not singled out here take no
// parameters, and their return type decides whether they are coroutines.
bool ScriptClassMethodsBuilder::CheckFixedSlotMethod(int slot, const char* name, MonoMethod* method)
{
    const int parameterCount = GetMethodParameterCount(method);
    // One parameter means the short form with just the stream. Any other count goes to the
    // two-parameter check, so a method without parameters is told that it needs exactly 2.
    if (slot == kSerializeNetView)
        return parameterCount == 1
                   ? CheckOneParameterMethod(method, m_Classes.bitStream)
                   : CheckTwoParameterMethod(method, m_Classes.bitStream, m_Classes.networkMessageInfo);
    if (slot == kNetworkInstantiate)
        return CheckOneParameterMethod(method, m_Classes.networkMessageInfo);
    if (slot == kRenderImageFilter)
        return CheckTwoParameterMethod(method, m_Classes.renderTexture, m_Classes.renderTexture);
    if (parameterCount > 0)
    {
        ScriptError(std::string("Script error: ") + name + "() can not take parameters.");
        return false;
    }
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    // Only a return type of exactly IEnumerator counts; a class that implements it does not.
    const bool isCoroutine = returnType != nullptr && m_Classes.iEnumerator != nullptr &&
                             mono_type_get_type(returnType) != MONO_TYPE_VOID &&
                             mono_class_from_mono_type(returnType) == m_Classes.iEnumerator;
    // "Start" is tried for both kStart and kCoroutineStart. A void Start passes here for both
    // slots, while an IEnumerator Start passes for kCoroutineStart alone. "Main" works the same
    // way.
    if (!isCoroutine || slot == kCoroutineStart || slot == kCoroutineMain)
        return true;
    // A coroutine Start or Main is turned away from its plain slot without an error, since its
    // coroutine slot accepts it. In other slots, such as that of "Update", it is reported.
    if (slot != kStart && slot != kMain)
        ScriptError(std::string("Script error: ") + name + "() can not be a coroutine.");
    return false;
}

// Classification comes first and may end the build early; such tables have a script type but no
// names and no slots.
void ScriptClassMethodsBuilder::Build(MonoClass* klass, bool editorScript)
{
    // Set before the early returns, because FindCurrent compares it. An abstract class left at 0
    // would be built again on each request once messages exist.
    m_Tables.messageCount = GetMessageHandler().GetMessageCount();
    // Tested before the base classes, so an abstract behaviour is reported as abstract and not as
    // a behaviour.
    if (mono_class_get_flags(klass) & kAbstractClassFlag)
    {
        m_Tables.scriptType = kScriptTypeClassIsAbstract;
        return;
    }
    if (m_Classes.monoBehaviour != nullptr && mono_class_is_subclass_of(klass, m_Classes.monoBehaviour, true))
        m_Tables.scriptType = kScriptTypeMonoBehaviourDerived;
    else if (m_Classes.scriptableObject != nullptr &&
             mono_class_is_subclass_of(klass, m_Classes.scriptableObject, true))
        m_Tables.scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        // A class with neither base gets this type even when editorScript is false.
        m_Tables.scriptType = kScriptTypeEditorScript;
        return;
    }
    if (editorScript)
    {
        // An editor script goes on to get method tables only if it is a scriptable object; an
        // editor behaviour stops here.
        if (m_Tables.scriptType != kScriptTypeScriptableObjectDerived)
        {
            m_Tables.scriptType = kScriptTypeEditorScript;
            return;
        }
        m_Tables.scriptType = kScriptTypeEditorScriptableObjectDerived;
    }

    FillMethodsByName(klass, m_Classes.monoBehaviour);

    // Fixed slots come first and messages follow, so message 3 is at index kMethodsFixedCount + 3
    // in both vectors.
    const int slotCount = kMethodsFixedCount + m_Tables.messageCount;
    m_Tables.methods.assign(slotCount, nullptr);
    m_Tables.methodCodes.assign(slotCount, nullptr);

    // The position in this array is the slot number, so its order has to follow the slot
    // constants. "Start" and "Main" are listed twice, for the plain and the coroutine slots.
    static const char* const kFixedNames[kMethodsFixedCount] = {
        "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject",
        "OnEnable", "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage",
        "OnDrawGizmos", "OnGUI", "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy"};
    for (int slot = 0; slot < kMethodsFixedCount; ++slot)
    {
        MonoMethod* method = FindMethod(kFixedNames[slot]);
        if (method == nullptr || !CheckFixedSlotMethod(slot, kFixedNames[slot], method))
            continue;
        // Method and thunk are set together; a missing or refused method leaves null in both.
        m_Tables.methods[slot] = method;
        m_Tables.methodCodes[slot] = GetMethodThunk(method);
    }

    for (int messageID = 0; messageID < m_Tables.messageCount; ++messageID)
    {
        const MessageIdentifier identifier = GetMessageHandler().CopyMessageIdentifier(messageID);
        // Messages that scripts don't receive keep their index but stay null, so message ids need
        // no remapping.
        if ((identifier.options & MessageIdentifier::kSendToScripts) == 0 || identifier.messageName == nullptr)
            continue;
        MonoMethod* method = FindMethod(identifier.messageName);
        if (method == nullptr || !CheckMessageMethod(method, identifier))
            continue;
        m_Tables.methods[kMethodsFixedCount + messageID] = method;
        m_Tables.methodCodes[kMethodsFixedCount + messageID] = GetMethodThunk(method);
    }
}

// Needs Build to have run, as it searches the names gathered there.
void ScriptClassMethodsBuilder::FindRPCMethods()
{
    // Set even when there is no RPC class, so that the lookup counts as done and FindCurrent does
    // not ask for another build.
    m_Tables.rpcMethodsFound = true;
    if (m_Classes.rpc == nullptr)
        return;
    for (const ScriptClassMethods::MethodsByName::value_type& entry : m_Tables.methodsByName)
    {
        MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(entry.second);
        if (attributes == nullptr)
            continue;
        // The stored pointer is the map's own key, not a copy, and is valid as long as these
        // tables live.
        if (mono_custom_attrs_has_attr(attributes, m_Classes.rpc))
            m_Tables.rpcMethodNames.push_back(entry.first);
        mono_custom_attrs_free(attributes);
    }
}

// The editor flag is part of the key because the same class gets a different script type and slots
// as an editor script.
typedef std::pair<MonoClass*, bool> ClassKey;

// The mutex guards both the map and engineImage, which have to change together.
struct ScriptClassMethodsCache
{
    Mutex mutex;
    std::map<ClassKey, std::shared_ptr<const ScriptClassMethods>> tables;
    // The engine assembly the tables were checked against.
    MonoImage* engineImage = nullptr;
};

ScriptClassMethodsCache& GetCache()
{
    static ScriptClassMethodsCache cache;
    return cache;
}

std::shared_ptr<const ScriptClassMethods> FindCurrent(ScriptClassMethodsCache& cache, const ClassKey& key,
                                                      MonoImage* engineImage, bool findRPCMethods)
{
    Mutex::AutoLock lock(cache.mutex);
    // Class pointers from another engine image may be stale or reused, so everything is dropped
    // and the caller builds anew.
    if (cache.engineImage != engineImage)
    {
        cache.tables.clear();
        cache.engineImage = engineImage;
        return nullptr;
    }
    std::map<ClassKey, std::shared_ptr<const ScriptClassMethods>>::const_iterator found = cache.tables.find(key);
    // A changed message count means the slot vectors have the wrong length. Tables built without
    // the RPC search are also passed over when it is wanted, and the whole table is then rebuilt;
    // tables that have it serve both kinds of request.
    if (found == cache.tables.end() || found->second->messageCount != GetMessageHandler().GetMessageCount() ||
        (findRPCMethods && !found->second->rpcMethodsFound))
        return nullptr;
    return found->second;
}
} // namespace

// Frees the strdup copies used as keys. rpcMethodNames points at the same strings and so must not
// free them again.
ScriptClassMethods::~ScriptClassMethods()
{
    for (MethodsByName::iterator it = methodsByName.begin(); it != methodsByName.end(); ++it)
        std::free(const_cast<char*>(it->first));
}

std::shared_ptr<const ScriptClassMethods> GetScriptClassMethods(MonoClass* klass, bool editorScript,
                                                                bool findRPCMethods)
{
    ScriptClassMethodsCache& cache = GetCache();
    const MonoScriptClasses& classes = GetMonoScriptClasses();
    const ClassKey key(klass, editorScript);
    if (std::shared_ptr<const ScriptClassMethods> found = FindCurrent(cache, key, classes.engineImage, findRPCMethods))
        return found;

    // Built without the lock: a build runs script-runtime code (method thunks) that must not wait
    // for another thread's build. Two threads building the same class at once make equal tables.
    std::shared_ptr<ScriptClassMethods> built = std::make_shared<ScriptClassMethods>();
    ScriptClassMethodsBuilder builder(*built, classes);
    builder.Build(klass, editorScript);
    if (findRPCMethods)
        builder.FindRPCMethods();

    Mutex::AutoLock lock(cache.mutex);
    // If ForgetScriptClassMethods or an image change came in during the build, the images differ
    // and the table goes to this caller without being cached.
    if (cache.engineImage == classes.engineImage)
        cache.tables[key] = built;
    return built;
}

void ForgetScriptClassMethods()
{
    ScriptClassMethodsCache& cache = GetCache();
    Mutex::AutoLock lock(cache.mutex);
    cache.tables.clear();
    // With no image recorded, a build still under way for the old image can't put its table back.
    cache.engineImage = nullptr;
}
