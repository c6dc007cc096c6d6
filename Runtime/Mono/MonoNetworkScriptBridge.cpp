/*
 * Turns networking's native values into managed arguments and runs script methods with them.
 * FindMethod resolves a name to a runtime handle plus its parameter types, and Invoke later takes
 * that same Method back with one value per parameter. The serialisation and instantiation
 * callbacks skip this lookup and use the behaviour's own method slots. Script code runs inside a
 * ScopedManagedCodeState, and an exception it throws is logged here instead of reaching the
 * caller.
 */
#include "Runtime/Mono/MonoNetworkScriptBridge.h"

#include "Runtime/Mono/ManagedCodeState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/StatePacker.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/utils/mono-publib.h>

#include <cstring>

namespace
{
// The cast is unchecked, so the component must already be known to be a script; IsScript is the
// test for that.
MonoBehaviour& ScriptBehaviour(Component& script)
{
    return static_cast<MonoBehaviour&>(script);
}

// Storage for one argument passed by address (value types), or the reference passed itself.
struct ArgumentStorage
{
    // Only the member matching the argument's kind is filled. The runtime receives its address, so
    // the storage must stay in place until the call returns.
    MonoBoolean boolean = 0;
    std::int32_t integer = 0;
    float single = 0.0f;
    float vector[3] = {};
    float quaternion[4] = {};
    std::uint32_t viewID[3] = {};
    NetworkMessageInfo info;
};

// Returns what mono_runtime_invoke expects in an argument slot: a pointer into storage for a value
// type, the object itself for a string or byte array. A null result means a null string or an
// unsupported type.
void* ArgumentFor(const ScriptValue& value, ArgumentStorage& storage)
{
    switch (ClassifyRPCType(value.type))
    {
    case RPCParameterKind::kBool: storage.boolean = value.boolValue ? 1 : 0; return &storage.boolean;
    case RPCParameterKind::kInt:
    case RPCParameterKind::kNetworkPlayer: storage.integer = value.intValue; return &storage.integer;
    case RPCParameterKind::kFloat: storage.single = value.floatValue; return &storage.single;
    case RPCParameterKind::kString: return value.isNull ? nullptr : StringToScripting(value.stringValue);
    case RPCParameterKind::kNetworkViewID:
        // Three consecutive 32-bit words in this order: prefix 0, id 5, type 1 is passed as {0, 5,
        // 1}.
        storage.viewID[0] = value.viewIDValue.levelPrefix;
        storage.viewID[1] = value.viewIDValue.id;
        storage.viewID[2] = value.viewIDValue.type;
        return storage.viewID;
    case RPCParameterKind::kVector3:
        storage.vector[0] = value.vectorValue.x;
        storage.vector[1] = value.vectorValue.y;
        storage.vector[2] = value.vectorValue.z;
        return storage.vector;
    case RPCParameterKind::kQuaternion:
        storage.quaternion[0] = value.quaternionValue.x;
        storage.quaternion[1] = value.quaternionValue.y;
        storage.quaternion[2] = value.quaternionValue.z;
        storage.quaternion[3] = value.quaternionValue.w;
        return storage.quaternion;
    case RPCParameterKind::kMessageInfo: storage.info = value.info; return &storage.info;
    case RPCParameterKind::kByteArray:
    {
        // isNull is not consulted here, so the script receives an array even when there are no
        // bytes, then with length 0.
        MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), value.bytes.size());
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (!value.bytes.empty())
            std::memcpy(mono_array_addr(bytes, std::uint8_t, 0), value.bytes.data(), value.bytes.size());
        return bytes;
    }
    case RPCParameterKind::kUnsupported: break;
    }
    return nullptr;
}

// Arguments passed as managed objects rather than by the address of their value.
bool IsReferenceArgument(const ScriptValue& value)
{
    const RPCParameterKind kind = ClassifyRPCType(value.type);
    return kind == RPCParameterKind::kString || kind == RPCParameterKind::kByteArray;
}

// Counts declared parameters only; the implicit instance of a non-static method is not included.
int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
}

// Calls a callback slot of the script with the arguments; an exception is logged.
// The call may destroy the behaviour: its instance ID is taken before.
void CallLogged(MonoBehaviour& behaviour, MonoMethod* method, void** arguments)
{
    const int context = behaviour.GetInstanceID();
    MonoObject* exception = nullptr;
    // Passing the exception's address makes the runtime hand a thrown exception back here instead
    // of treating it as unhandled.
    mono_runtime_invoke(method, behaviour.GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogException(exception, context);
}
}

ScriptType ScriptTypeOf(MonoType* type)
{
    ScriptType result;
    if (type == nullptr || mono_type_is_byref(type))
        return result;
    result.elementType = mono_type_get_type(type);
    // The runtime allocates this name for the caller, so it is copied and then released with
    // mono_free.
    char* name = mono_type_get_name(type);
    if (name != nullptr)
    {
        result.name = name;
        mono_free(name);
    }
    return result;
}

bool MonoNetworkScriptBridge::IsScript(Component& component)
{
    return component.IsDerivedFrom(MonoBehaviour::kClassID);
}

bool MonoNetworkScriptBridge::HasInstance(Component& script)
{
    return ScriptBehaviour(script).GetInstance() != nullptr;
}

std::string MonoNetworkScriptBridge::GetScriptClassName(Component& script)
{
    return ScriptBehaviour(script).GetScriptClassName();
}

// On failure the caller's Method is left untouched. On success every field is overwritten, so one
// Method can be reused for several lookups.
bool MonoNetworkScriptBridge::FindMethod(Component& script, const char* name, Method& method)
{
    MonoMethod* found = ScriptBehaviour(script).FindMethod(name);
    if (found == nullptr)
        return false;
    method.handle = found;
    method.hasRPCAttribute = false;
    method.parameters.clear();
    ScopedManagedCodeState managedCode;
    // Without the attribute class nothing can be matched, and the flag stays false.
    if (MonoClass* rpc = GetMonoScriptClasses().rpc)
    {
        if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(found))
        {
            method.hasRPCAttribute = mono_custom_attrs_has_attr(attributes, rpc) != 0;
            mono_custom_attrs_free(attributes);
        }
    }
    // The iterator must start as null; each call advances it and a null type ends the list. The
    // parameters are therefore stored in declaration order, which Invoke's arguments must follow.
    void* iterator = nullptr;
    MonoMethodSignature* signature = mono_method_signature(found);
    while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
        method.parameters.push_back(ScriptTypeOf(parameter));
    return true;
}

// Returns false when nothing was called and also when the script threw. True means that the method
// ran to its end.
bool MonoNetworkScriptBridge::Invoke(Component& script, const Method& method, const std::vector<ScriptValue>& arguments)
{
    MonoBehaviour& behaviour = ScriptBehaviour(script);
    MonoMethod* target = static_cast<MonoMethod*>(const_cast<void*>(method.handle));
    // The runtime reads as many argument slots as the signature has parameters, so a shorter list
    // would be read past its end. Only the count is compared, not the types.
    if (behaviour.GetInstance() == nullptr || target == nullptr || arguments.size() != method.parameters.size())
        return false;
    ScopedManagedCodeState managedCode;
    // Sized once and never grown, because passed holds addresses into these elements.
    std::vector<ArgumentStorage> storage(arguments.size());
    std::vector<void*> passed(arguments.size());
    // The collector does not scan the native heap, so every object made for the call (strings and
    // byte arrays) is held by a handle from the moment it exists until the call returns: otherwise
    // making the next argument, or compiling the method, may collect it and hand its memory on.
    std::vector<std::uint32_t> heldObjects;
    // One slot per argument is the upper limit, so adding a handle never reallocates.
    heldObjects.reserve(arguments.size());
    // Frees the handles on each way out, including the return after an exception. Declared after
    // managedCode, it is destroyed first, so the handles are freed while that scope is still open.
    struct ReleaseHandles
    {
        std::vector<std::uint32_t>& handles;
        ~ReleaseHandles()
        {
            for (std::uint32_t handle : handles)
                FreeGCHandle(handle);
        }
    } releaseHeldObjects{heldObjects};
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        passed[i] = ArgumentFor(arguments[i], storage[i]);
        // Value types point into storage and need no handle; a null string has no object to hold.
        if (IsReferenceArgument(arguments[i]) && passed[i] != nullptr)
            heldObjects.push_back(CreateStrongGCHandle(static_cast<MonoObject*>(passed[i])));
    }
    // The method may destroy the behaviour: it is looked up again by instance ID afterwards.
    const int behaviourID = behaviour.GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(target, behaviour.GetInstance(), passed.empty() ? nullptr : passed.data(),
                                             &exception);
    if (exception != nullptr)
    {
        LogException(exception, behaviourID);
        return false;
    }
    // A void method returns null and stops here. For other results the behaviour reference may
    // only be used again if its ID still finds a loaded object.
    if (result != nullptr && FindLoadedObject(behaviourID) != nullptr)
        behaviour.CreateCoroutine(target, result);
    return true;
}

void MonoNetworkScriptBridge::SerializeNetworkView(Component& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    MonoBehaviour& behaviour = ScriptBehaviour(script);
    MonoMethod* method = behaviour.GetMethod(kSerializeNetView);
    MonoClass* streamClass = GetMonoScriptClasses().bitStream;
    // Unlike NetworkInstantiate, this also skips a behaviour that is not active.
    if (method == nullptr || streamClass == nullptr || behaviour.GetInstance() == nullptr || !behaviour.IsActive())
        return;
    ScopedManagedCodeState managedCode;
    // mono_object_new only allocates and runs no constructor, so the native handle is set by hand
    // before the script sees the stream.
    MonoObject* stream = mono_object_new(mono_domain_get(), streamClass);
    SetScriptingNativeHandle(stream, &packer);
    // The script gets the address of a copy, so nothing it does to its argument can change the
    // caller's info.
    NetworkMessageInfo copy = info;
    void* arguments[] = {stream, &copy};
    CallLogged(behaviour, method, arguments);
    // A script that kept the stream gets a null-reference exception from it later, not a dangling packer.
    SetScriptingNativeHandle(stream, nullptr);
}

void MonoNetworkScriptBridge::NetworkInstantiate(Component& script, const NetworkMessageInfo& info)
{
    MonoBehaviour& behaviour = ScriptBehaviour(script);
    MonoMethod* method = behaviour.GetMethod(kNetworkInstantiate);
    // Exactly one argument is passed below, so a callback declared with none or with two is
    // skipped without a message.
    if (method == nullptr || behaviour.GetInstance() == nullptr || ParameterCount(method) != 1)
        return;
    ScopedManagedCodeState managedCode;
    NetworkMessageInfo copy = info;
    void* arguments[] = {&copy};
    CallLogged(behaviour, method, arguments);
}

MonoNetworkScriptBridge& GetMonoNetworkScriptBridge()
{
    // Created on the first call; every caller shares this one object.
    static MonoNetworkScriptBridge bridge;
    return bridge;
}
