/*
 * Joins native engine code and the managed runtime: it pairs engine objects with their managed
 * wrappers, converts strings and arrays, raises exceptions into managed callers, calls managed
 * methods and logs what they throw. Wrappers are made from the class tables indexed by class ID,
 * which must be set first. Checked calls and exception logging lean on helper methods held by the
 * MonoManager and have fallbacks when it is absent. A mutex-guarded queue carries work from other
 * threads to the main thread, which has to drain it by calling ProcessMainThreadQueue.
 */
#include "Runtime/Mono/MonoUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ManagedCodeState.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/exception.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
const int kExceptionMessageBufferSize = 5120;

// Both tables are borrowed from the caller of SetScriptingClassTables and share one count, so they
// must stay alive and have the same length.
MonoClass* const* gClassIDToClass = nullptr;
MonoVTable* const* gClassIDToVTable = nullptr;
int gClassTableCount = 0;
MonoImage* gEngineImage = nullptr;

// Holds the thread that ran static initialization until SetMainThreadToCurrent replaces it.
std::thread::id gMainThreadID = std::this_thread::get_id();

// Work that other threads (the runtime's finalizer thread first) hand to the main thread. It is never
// destroyed: the finalizer thread may still post while the process exits and static objects go away.
struct MainThreadQueue
{
    std::mutex mutex;
    std::vector<std::pair<void (*)(void*), void*> > work;
    bool accepting = true;
};

MainThreadQueue& GetMainThreadQueue()
{
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

// ID 0 means no object. Loading is tried only after the lookup among loaded objects fails, so a
// call may bring an object in from storage.
Object* ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* loaded = FindLoadedObject(instanceID))
        return loaded;
    return LoadObjectByInstanceID(instanceID);
}

// Control comes back to the native caller after this, so a binding has to return by itself once it
// has raised.
void RaiseExceptionV(MonoImage* image, const char* nameSpace, const char* className, const char* format,
                     va_list args)
{
    // Longer messages are cut by vsnprintf to 5119 characters plus the terminator; a null format
    // leaves the message empty.
    char message[kExceptionMessageBufferSize];
    message[0] = '\0';
    if (format != nullptr)
        vsnprintf(message, sizeof(message), format, args);
    // This happens for engine exceptions while no engine image is set. The text is logged instead
    // and no exception becomes pending, so the managed caller continues.
    if (image == nullptr)
    {
        ErrorString(std::string("Couldn't raise ") + nameSpace + "." + className + ": " + message);
        return;
    }
    // Setting the pending exception takes the domain lock, and internal calls run in the blocking
    // state.
    ScopedManagedCodeState managedCode;
    MonoException* exception = mono_exception_from_name_msg(image, nameSpace, className, message);
    // Pending rather than thrown: the runtime throws it into the managed caller when the internal
    // call returns, after the binding's own destructors ran.
    mono_runtime_set_pending_exception(exception, false);
}

bool SameClassOrDerived(MonoClass* klass, MonoClass* parent)
{
    // The false leaves interfaces out of the test, so a class that merely implements an interface
    // does not count as derived from it.
    return klass == parent || mono_class_is_subclass_of(klass, parent, false);
}
}

void SetScriptingClassTables(MonoClass* const* classes, MonoVTable* const* vtables, int count)
{
    gClassIDToClass = classes;
    gClassIDToVTable = vtables;
    gClassTableCount = count;
}

MonoClass* GetScriptingClassForClassID(int classID)
{
    // Until the tables are set the count is 0, so each ID is out of range and the result is null.
    if (classID < 0 || classID >= gClassTableCount || gClassIDToClass == nullptr)
        return nullptr;
    return gClassIDToClass[classID];
}

MonoVTable* GetScriptingVTableForClassID(int classID)
{
    if (classID < 0 || classID >= gClassTableCount || gClassIDToVTable == nullptr)
        return nullptr;
    return gClassIDToVTable[classID];
}

MonoImage* GetEngineImage() { return gEngineImage; }
void SetEngineImage(MonoImage* image) { gEngineImage = image; }

// ---------------------------------------------------------------------------------------------
// Engine objects

MonoObject* ObjectToScripting(Object* object)
{
    // Null comes back for a null object, for a script component without an instance, and for a
    // class ID without a vtable, so callers must expect it even for a live object.
    if (object == nullptr)
        return nullptr;
    if (MonoObject* cached = object->GetCachedScriptingObject())
        return cached;
    // A script component's managed object is its script instance; only the behaviour makes it.
    if (object->GetClassID() == 114)
        return nullptr;
    MonoVTable* vtable = GetScriptingVTableForClassID(object->GetClassID());
    if (vtable == nullptr)
        return nullptr;
    // This allocates without running a managed constructor; the wrapper's link to the native
    // object is written by BindScriptingObject.
    MonoObject* wrapper = mono_object_new_specific(vtable);
    if (wrapper == nullptr)
        return nullptr;
    // The result of the binding is returned, not the new wrapper: if another thread bound one in
    // the meantime, that one is used and this one is left to the garbage collector.
    return BindScriptingObject(wrapper, object);
}

MonoObject* ObjectToScriptingComponent(Object* object) { return ObjectToScripting(object); }

MonoObject* BindScriptingObject(MonoObject* wrapper, Object* object)
{
    // The cache is checked again under the lock because the check in ObjectToScripting ran without
    // it. This keeps an object from getting two wrappers.
    Mutex::AutoLock lock(GetObjectMutex());
    if (MonoObject* existing = object->GetCachedScriptingObject())
        return existing;
    // The two fields are written by raw offset, so the offsets must match the field layout of the
    // managed class. Both are set because ScriptingObjectToObject tries the pointer first and
    // falls back to the ID.
    char* fields = reinterpret_cast<char*>(wrapper);
    *reinterpret_cast<std::int32_t*>(fields + kScriptingWrapperInstanceIDOffset) = object->GetInstanceID();
    *reinterpret_cast<Object**>(fields + kScriptingWrapperCachedPtrOffset) = object;
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

MonoObject* InstanceIDToScriptingObject(int instanceID, bool loadingThread)
{
    if (instanceID == 0)
        return nullptr;
    // The loading thread uses the thread-safe lookup; other callers go through ResolveInstanceID,
    // which may load the object.
    if (loadingThread)
        return ObjectToScripting(InstanceIDToObjectThreadSafe(instanceID));
    return ObjectToScripting(ResolveInstanceID(instanceID));
}

// Memory only: no constructor runs here. RunDefaultConstructor does that as a separate step.
MonoObject* InstantiateScriptingObject(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return mono_object_new(mono_domain_get(), klass);
}

Object* ScriptingObjectToObject(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    // A wrapper can lack the pointer and still name its object by ID, in which case the object is
    // looked up or loaded. The pointer is not written back here.
    if (Object* cached = GetScriptingObjectCachedPtr(wrapper))
        return cached;
    return ResolveInstanceID(GetScriptingObjectInstanceID(wrapper));
}

MonoObject* GetOrCreateScriptingWrapperForRecord(void* record, MonoClass* klass)
{
    if (record == nullptr)
        return nullptr;
    // The record must begin with a 32-bit GC handle, where 0 means no wrapper yet; the caller's
    // record type has to keep that field first.
    std::uint32_t& handle = *static_cast<std::uint32_t*>(record);
    if (handle != 0)
    {
        if (MonoObject* target = mono_gchandle_get_target(handle))
            return target;
        // A handle without a target still occupies an entry in the runtime's handle table, so it
        // is freed before the field is used again.
        mono_gchandle_free(handle);
        handle = 0;
    }
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object == nullptr)
        return nullptr;
    // The 1 asks for a pinned handle, which keeps the object alive and at its address until the
    // handle is freed. The object in turn points back at the record, so the record must outlive
    // its use from managed code.
    handle = mono_gchandle_new(object, 1);
    SetScriptingNativeHandle(object, record);
    return object;
}

// Makes the same walk as MonoScriptClassToClassID, including the mapping of ScriptableObject to
// MonoBehaviour, so a change to the mapping concerns both. The nearest registered engine class
// wins, and -1 means there was none up to the root.
int ScriptingClassToClassID(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "VemtaEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        int classID = Object::StringToClassID(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Strings, arrays, types

MonoString* StringToScripting(const char* text)
{
    // Null text becomes an empty managed string, and so does text for which the runtime returns
    // null, so managed code does not see a null reference for missing text.
    MonoString* string = text != nullptr ? mono_string_new_wrapper(text) : nullptr;
    if (string == nullptr)
        string = mono_string_new_wrapper("");
    return string;
}

MonoString* StringToScripting(const std::string& text)
{
    // Not through the C string: an embedded NUL must not cut the text.
    MonoString* string = mono_string_new_len(mono_domain_get(), text.data(), static_cast<unsigned>(text.size()));
    if (string == nullptr)
        string = mono_string_new_wrapper("");
    return string;
}

std::string StringFromScripting(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    const mono_unichar2* chars = mono_string_chars(string);
    // Short strings are narrowed directly and skip the runtime's conversion and its allocation.
    // The loop stops at the first character of 128 or more: "abc" is returned from here, while a
    // text with U+00E9 (233) gives up and is converted to UTF-8 below. A string of length 0 also
    // returns here.
    if (length <= 256)
    {
        std::string ascii(static_cast<size_t>(length), '\0');
        bool isAscii = true;
        for (int i = 0; i < length && isAscii; ++i)
        {
            isAscii = chars[i] < 128;
            ascii[i] = static_cast<char>(chars[i]);
        }
        if (isAscii)
            return ascii;
    }
    MonoError error;
    char* utf8 = mono_string_to_utf8_checked(string, &error);
    // A failed conversion gives an empty string. The error object may own memory, so it has to be
    // cleaned up on this path.
    if (utf8 == nullptr)
    {
        mono_error_cleanup(&error);
        return std::string();
    }
    std::string result(utf8);
    mono_free(utf8);
    return result;
}

MonoArray* CreateScriptingArray(const void* data, int count, MonoClass* elementClass)
{
    // Null data gives an array of length 0 rather than null, whatever the count says.
    if (data == nullptr)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    if (array == nullptr || count == 0)
        return array;
    const int elementSize = mono_class_array_element_size(elementClass);
    // The bytes are copied raw, so native and managed elements need the same layout: 3 elements of
    // size 4 copy 12 bytes. The copy bypasses the collector's write barrier, so this is for
    // element types without managed references; CreateScriptingObjectArray stores references one
    // by one instead.
    std::memcpy(mono_array_addr_with_size(array, elementSize, 0), data, static_cast<size_t>(elementSize) * count);
    return array;
}

MonoArray* CreateScriptingObjectArray(MonoClass* elementClass, const std::vector<Object*>& objects)
{
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, objects.size());
    if (array == nullptr)
        return nullptr;
    // Null objects, and objects for which no wrapper can be made, leave null entries, so indices
    // still match the input.
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, ObjectToScripting(objects[i]));
    return array;
}

int GetMonoArrayLength(MonoArray* array) { return static_cast<int>(mono_array_length(array)); }

int GetMonoArrayLengthOrZero(MonoArray* array) { return array != nullptr ? GetMonoArrayLength(array) : 0; }

MonoClass* SystemTypeToMonoClass(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    return mono_class_from_mono_type(mono_reflection_type_get_type(type));
}

// Asks the managed Type object through its own property. A missing property, a thrown exception or
// a result that is not a boolean all count as false.
bool ScriptingTypeContainsGenericParameters(MonoReflectionType* type)
{
    if (type == nullptr)
        return false;
    MonoObject* typeObject = reinterpret_cast<MonoObject*>(type);
    MonoProperty* property =
        mono_class_get_property_from_name(mono_object_get_class(typeObject), "ContainsGenericParameters");
    if (property == nullptr)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_property_get_value(property, typeObject, nullptr, &exception);
    return exception == nullptr && IsScriptingTrue(result);
}

std::string ScriptingTypeName(MonoReflectionType* type)
{
    if (type == nullptr)
        return std::string();
    // The name is allocated by the runtime and has to be released with mono_free after it is
    // copied.
    char* name = mono_type_get_name(mono_reflection_type_get_type(type));
    std::string result = name != nullptr ? name : "";
    mono_free(name);
    return result;
}

bool IsScriptingTrue(MonoObject* object)
{
    // The exact class is tested before unboxing, because reading another type's contents as a
    // boolean would give a meaningless value.
    if (object == nullptr || mono_object_get_class(object) != mono_get_boolean_class())
        return false;
    return *static_cast<MonoBoolean*>(mono_object_unbox(object)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Raising into the managed caller

void RaiseNullReferenceException()
{
    RaiseMonoException("System", "NullReferenceException", "%s", "");
}

// A macro rather than a function because va_start has to run inside the variadic function itself.
// Each user must name its last fixed parameter "format".
#define VEMTA_RAISE_FORWARD(image, nameSpace, className)                                                          \
    va_list args;                                                                                                 \
    va_start(args, format);                                                                                       \
    RaiseExceptionV((image), (nameSpace), (className), format, args);                                           \
    va_end(args)

void RaiseNullReferenceExceptionFormatted(const char* format, ...)
{
    VEMTA_RAISE_FORWARD(mono_get_corlib(), "System", "NullReferenceException");
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    VEMTA_RAISE_FORWARD(mono_get_corlib(), "System", "IndexOutOfRangeException");
}

void RaiseSecurityException(const char* format, ...)
{
    VEMTA_RAISE_FORWARD(mono_get_corlib(), "System.Security", "SecurityException");
}

void RaiseVemtaException(const char* format, ...)
{
    VEMTA_RAISE_FORWARD(gEngineImage, "VemtaEngine", "VemtaException");
}

void RaiseMonoException(const char* nameSpace, const char* className, const char* format, ...)
{
    // Six characters are compared, so "System" and "System.Security" both select the core library,
    // while "VemtaEngine" selects the engine image.
    MonoImage* image = std::strncmp(nameSpace, "System", 6) == 0 ? mono_get_corlib() : gEngineImage;
    VEMTA_RAISE_FORWARD(image, nameSpace, className);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    VEMTA_RAISE_FORWARD(mono_get_corlib(), "System", className);
}

#undef VEMTA_RAISE_FORWARD

// ---------------------------------------------------------------------------------------------
// Calling managed code

void* GetCompiledMethodCode(MonoDomain* domain, MonoMethod* method)
{
    // The pointer has the form that InvokeMethodFast expects as compiledCode; null there selects
    // the slower invocation.
    if (method == nullptr)
        return nullptr;
    return mono_method_get_unmanaged_thunk(method);
}

// Suits instance methods without parameters that return an object or nothing, since the thunk is
// called with just the instance and the exception slot. The exception pointer must not be null. It
// is handed back to the caller, not logged.
MonoObject* InvokeMethodFast(MonoMethod* method, void* compiledCode, MonoObject* instance, MonoException** exception)
{
    *exception = nullptr;
    if (compiledCode != nullptr)
    {
        typedef MonoObject* (*Thunk)(MonoObject*, MonoException**);
        MonoObject* result = reinterpret_cast<Thunk>(compiledCode)(instance, exception);
        // After an exception the thunk's return value has no meaning, so it is replaced by null.
        return *exception == nullptr ? result : nullptr;
    }
    return mono_runtime_invoke(method, instance, nullptr, reinterpret_cast<MonoObject**>(exception));
}

// The class closest to klass wins. Static and instance methods are not told apart, and a
// paramCount of -1 accepts any number of parameters.
MonoMethod* FindMethodInClassHierarchyByName(MonoClass* klass, const char* name, int paramCount)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (MonoMethod* method = mono_class_get_method_from_name(klass, name, paramCount))
            return method;
    }
    return nullptr;
}

namespace
{
int ContextInstanceID(Object* context) { return context != nullptr ? context->GetInstanceID() : 0; }

// Whether the argument fits the one parameter; 'passed' is what goes into the argument list. Only a
// boxed value of the parameter's own type is unboxed: unboxing anything else (a string, say) aborts.
bool MatchArgument(MonoType* parameterType, MonoObject* argument, void*& passed)
{
    MonoClass* argumentClass = mono_object_get_class(argument);
    MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
    const int typeCode = mono_type_get_type(parameterType);
    // The range covers bool, char, the sized integers and both floating point types. The codes
    // must be equal, with no widening: a boxed Int32 for a float parameter is refused here and
    // left to the managed conversion.
    if (typeCode >= MONO_TYPE_BOOLEAN && typeCode <= MONO_TYPE_R8)
    {
        if (mono_type_get_type(mono_class_get_type(argumentClass)) != typeCode)
            return false;
        passed = mono_object_unbox(argument);
        return true;
    }
    switch (typeCode)
    {
    // Structs and enums need the very same class, since their bytes are passed as they are.
    case MONO_TYPE_VALUETYPE:
        if (argumentClass != parameterClass)
            return false;
        passed = mono_object_unbox(argument);
        return true;
    case MONO_TYPE_CLASS:
        // The output is set even when the test fails; the caller reads it only after a true
        // result.
        passed = argument;
        return SameClassOrDerived(argumentClass, parameterClass);
    case MONO_TYPE_STRING:
        passed = argument;
        return argumentClass == mono_get_string_class();
    // A parameter of type object takes the argument as it is, and a boxed value stays boxed.
    case MONO_TYPE_OBJECT:
        passed = argument;
        return true;
    // Arrays and generic instances end up here, so they too go through the managed conversion.
    default:
        return false;
    }
}
}

// The klass argument matters for static methods only; for instance methods the class of the
// instance replaces it. Null is returned for a failure as well as for a method that returns
// nothing, so callers cannot tell these apart. Failures are logged with the ID of the context
// object, or 0 without one.
MonoObject* CallMethodWithArgumentCheck(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                                        Object* context)
{
    const int contextID = ContextInstanceID(context);
    if (method == nullptr)
    {
        ErrorStringObject("Failed to call function because it was null", contextID);
        return nullptr;
    }
    const char* methodName = mono_method_get_name(method);
    MonoMethodSignature* signature = mono_method_signature(method);
    const bool isInstance = mono_signature_is_instance(signature);
    if (isInstance)
    {
        if (instance == nullptr)
        {
            ErrorStringObject(std::string("Failed to call function ") + methodName + " because the instance was null",
                              contextID);
            return nullptr;
        }
        klass = mono_object_get_class(instance);
    }
    else if (klass == nullptr)
    {
        ErrorStringObject(std::string("Failed to call function ") + methodName + " because the class was null",
                          contextID);
        return nullptr;
    }

    const int paramCount = static_cast<int>(mono_signature_get_param_count(signature));
    MonoException* exception = nullptr;
    MonoObject* result = nullptr;
    // An argument given to a method without parameters is dropped silently, so a handler may leave
    // out a parameter it does not need.
    if (paramCount == 0)
    {
        result = mono_runtime_invoke(method, isInstance ? instance : nullptr, nullptr,
                                     reinterpret_cast<MonoObject**>(&exception));
    }
    else if (paramCount == 1 && argument != nullptr)
    {
        void* iter = nullptr;
        MonoType* parameterType = mono_signature_get_params(signature, &iter);
        void* passed = nullptr;
        if (MatchArgument(parameterType, argument, passed))
        {
            void* args[1] = {passed};
            result = mono_runtime_invoke(method, isInstance ? instance : nullptr, args,
                                         reinterpret_cast<MonoObject**>(&exception));
        }
        else
        {
            // Leave the conversion to the managed side, which knows the parameter's type.
            MonoManager* manager = GetMonoManagerOrNull();
            MonoMethod* invoker = nullptr;
            // Both helpers are static and take target, method name and argument. The target is the
            // instance for an instance method and the reflected Type of the class for a static
            // one.
            void* args[3] = {nullptr, StringToScripting(methodName), argument};
            if (manager != nullptr)
            {
                if (isInstance)
                {
                    invoker = manager->GetCommonClasses().invokeMember;
                    args[0] = instance;
                }
                else
                {
                    invoker = manager->GetCommonClasses().invokeStatic;
                    args[0] = mono_type_get_object(mono_domain_get(), mono_class_get_type(klass));
                }
            }
            if (invoker == nullptr)
            {
                ErrorStringObject(std::string("Failed to call function ") + methodName + " because it was null",
                                  contextID);
                return nullptr;
            }
            result = mono_runtime_invoke(invoker, nullptr, args, reinterpret_cast<MonoObject**>(&exception));
        }
    }
    else
    {
        // Reached with two or more parameters, or with one parameter and no argument. A method
        // with two parameters and an argument reports "with 1 parameter" and "requires 2"; a null
        // argument for a single parameter reports "no parameters" and "requires 1".
        char text[kExceptionMessageBufferSize];
        if (argument != nullptr)
            snprintf(text, sizeof(text),
                     "Failed to call function %s of class %s\nCalling function %s with 1 parameter but the function "
                     "requires %d.",
                     methodName, mono_class_get_name(klass), methodName, paramCount);
        else
            snprintf(text, sizeof(text),
                     "Failed to call function %s of class %s\nCalling function %s with no parameters but the function "
                     "requires %d.",
                     methodName, mono_class_get_name(klass), methodName, paramCount);
        ErrorStringObject(text, contextID);
        return nullptr;
    }
    // The exception stops here: it is logged and native code continues with a null result.
    if (exception != nullptr)
    {
        LogException(exception, contextID);
        return nullptr;
    }
    return result;
}

// Picks the first instance method with the name, from the object's own class upwards, without
// looking at parameters. The argument is checked only afterwards, so a mismatch is reported rather
// than another overload tried. When nothing is found, the null method is passed on and the error
// is logged there.
MonoObject* CallMethodByName(MonoObject* instance, const char* methodName, MonoObject* argument, Object* context)
{
    if (instance == nullptr)
    {
        ErrorStringObject(std::string("Failed to call function ") + methodName + " because the instance was null",
                          ContextInstanceID(context));
        return nullptr;
    }
    MonoMethod* found = nullptr;
    for (MonoClass* klass = mono_object_get_class(instance); klass != nullptr && found == nullptr;
         klass = mono_class_get_parent(klass))
    {
        void* iter = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iter))
        {
            if (std::strcmp(mono_method_get_name(method), methodName) == 0 &&
                mono_signature_is_instance(mono_method_signature(method)))
            {
                found = method;
                break;
            }
        }
    }
    return CallMethodWithArgumentCheck(nullptr, instance, found, argument, context);
}

// Logs the exception and also hands it back, so callers can test it but need not log it again. The
// exception pointer must be valid; CallStaticMethod supplies one for callers that do not care.
MonoObject* CallStaticMethodLogged(MonoMethod* method, void** arguments, MonoException** exception)
{
    *exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, reinterpret_cast<MonoObject**>(exception));
    if (*exception != nullptr)
    {
        LogException(*exception, 0);
        return nullptr;
    }
    return result;
}

MonoObject* CallStaticMethod(MonoMethod* method, void** arguments)
{
    MonoException* exception = nullptr;
    return CallStaticMethodLogged(method, arguments, &exception);
}

MonoObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments,
                                   MonoException** exception)
{
    MonoException* ignored = nullptr;
    // Callers may pass null for the exception; the local variable then takes its place, because
    // the call below writes through the pointer.
    if (exception == nullptr)
        exception = &ignored;
    *exception = nullptr;
    MonoMethod* method = nullptr;
    if (MonoManager* manager = GetMonoManagerOrNull())
    {
        // The namespaces are tried in this order and the first that has the class decides; a class
        // of the same name in a later one is not considered. The -1 in the lookup accepts any
        // parameter count, so the arguments must suit the method found.
        static const char* const kNamespaces[] = {"VemtaEngine", "VemtaEditor", "VemtaEditorInternal"};
        for (const char* nameSpace : kNamespaces)
        {
            if (MonoClass* klass = manager->FindClassInLoadedAssemblies(className, nameSpace))
            {
                method = mono_class_get_method_from_name(klass, methodName, -1);
                break;
            }
        }
    }
    if (method == nullptr)
    {
        ErrorString(std::string("Couldn't call method ") + methodName + " because the class " + className +
                    " couldn't be found.");
        return nullptr;
    }
    return CallStaticMethodLogged(method, arguments, exception);
}

// Looks among the methods of the object's own class, since constructors are not inherited. Without
// a parameterless ".ctor" the object stays as allocated and the exception stays null. The static
// constructor is named ".cctor" and does not match.
void RunDefaultConstructor(MonoObject* object, MonoException** exception)
{
    *exception = nullptr;
    MonoClass* klass = mono_object_get_class(object);
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 &&
            mono_signature_get_param_count(mono_method_signature(method)) == 0)
        {
            mono_runtime_invoke(method, object, nullptr, reinterpret_cast<MonoObject**>(exception));
            return;
        }
    }
}

void RunDefaultConstructorLogged(MonoObject* object)
{
    MonoException* exception = nullptr;
    RunDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogException(exception, 0);
}

// Returns a strong, unpinned GC handle, or 0 for a null class; the object lives until the handle
// is freed. The handle is returned even when the constructor is missing or throws, the latter
// after logging.
std::uint32_t CreateObjectWithPointerConstructor(void* nativePointer, MonoClass* klass)
{
    if (klass == nullptr)
        return 0;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 1);
    if (constructor != nullptr)
    {
        // The parameter is expected to be a pointer-sized value type, and the runtime takes value
        // types by address, so the address of the pointer is passed and not the pointer.
        void* args[1] = {&nativePointer};
        MonoException* exception = nullptr;
        mono_runtime_invoke(constructor, object, args, reinterpret_cast<MonoObject**>(&exception));
        if (exception != nullptr)
            LogException(exception, 0);
    }
    return mono_gchandle_new(object, 0);
}

// ---------------------------------------------------------------------------------------------
// Logging exceptions

std::string PostprocessStackTrace(const char* stackTrace)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoMethod* method = manager != nullptr ? manager->GetCommonClasses().postprocessStacktrace : nullptr;
    // Without the helper the raw trace is returned. When the helper throws, the result is empty,
    // and LogException then logs the message without a trace.
    if (method == nullptr)
        return std::string(stackTrace);
    MonoBoolean strip = 1;
    void* args[2] = {StringToScripting(stackTrace), &strip};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args, &exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return std::string();
    }
    return StringFromScripting(reinterpret_cast<MonoString*>(result));
}

// Collects the "(at file:line)" parts and picks the one to show. Without any, it returns false and
// leaves line and file untouched, so LogException keeps -1 and an empty name.
bool ExtractSourceLocationFromStackTrace(const std::string& stackTrace, int& line, std::string& file)
{
    struct Entry
    {
        std::string file;
        int line;
    };
    std::vector<Entry> entries;
    size_t position = 0;
    for (;;)
    {
        size_t at = stackTrace.find("(at ", position);
        if (at == std::string::npos)
            break;
        size_t colon = stackTrace.find(':', at + 4);
        if (colon == std::string::npos)
            break;
        // For "(at Assets/A.cs:12)" the file starts 4 characters after the match and ends before
        // the colon; atoi reads 12 and stops at the parenthesis.
        entries.push_back(Entry{stackTrace.substr(at + 4, colon - at - 4), std::atoi(stackTrace.c_str() + colon + 1)});
        position = colon;
    }
    if (entries.empty())
        return false;
    file = entries[0].file;
    line = entries[0].line;
    const std::string projectFolder = GetCurrentDirectory();
    // The topmost frame is kept when its path is relative or inside the current directory.
    // Otherwise the first later frame with a relative path replaces it: after "/usr/src/x.cs:5",
    // the frame "Assets/Player.cs:42" is reported. If there is no such frame, the topmost one
    // stands.
    const bool inProject = !projectFolder.empty() && file.compare(0, projectFolder.size(), projectFolder) == 0;
    if (inProject || file.empty() || file[0] != '/')
        return true;
    for (size_t i = 1; i < entries.size(); ++i)
    {
        if (entries[i].file.empty() || entries[i].file[0] != '/')
        {
            file = entries[i].file;
            line = entries[i].line;
            break;
        }
    }
    return true;
}

// Gets message and trace from the managed helper when the manager has one, shortens the trace,
// finds the source location in it and writes a single log entry. A null exception is ignored, so
// callers may pass their slot unchecked.
void LogException(MonoObject* exception, int instanceID, const std::string& prefix)
{
    if (exception == nullptr)
        return;
    std::string message;
    std::string stackTrace;
    bool haveStackTrace = false;
    MonoManager* manager = GetMonoManagerOrNull();
    MonoMethod* extract = manager != nullptr ? manager->GetCommonClasses().extractStringFromExceptionInternal : nullptr;
    if (extract != nullptr)
    {
        MonoString* managedMessage = nullptr;
        MonoString* managedStack = nullptr;
        // The helper has two out parameters, so it gets the addresses of the string references and
        // fills them in.
        void* args[3] = {exception, &managedMessage, &managedStack};
        MonoObject* second = nullptr;
        mono_runtime_invoke(extract, nullptr, args, &second);
        // A failure while describing the first exception is reported as plain text by class name.
        // Logging it through this function again could repeat the failure without end.
        if (second != nullptr)
        {
            ErrorString(std::string("Couldn't extract exception string from exception (another exception of class '") +
                        mono_class_get_name(mono_object_get_class(second)) +
                        "' was thrown while processing the stack trace)");
            return;
        }
        message = StringFromScripting(managedMessage);
        haveStackTrace = managedStack != nullptr;
        stackTrace = StringFromScripting(managedStack);
    }
    else
    {
        // Without the engine assembly's helpers the runtime's own text still says what happened.
        MonoObject* second = nullptr;
        MonoString* text = mono_object_to_string(exception, &second);
        message = second == nullptr ? StringFromScripting(text) : mono_class_get_name(mono_object_get_class(exception));
    }
    if (!prefix.empty())
        message = prefix + message;

    std::string file;
    int line = -1;
    std::string processed;
    if (haveStackTrace && !stackTrace.empty())
    {
        processed = PostprocessStackTrace(stackTrace.c_str());
        ExtractSourceLocationFromStackTrace(processed, line, file);
    }
    // The processed trace goes with the message; the raw trace is kept with the entry as well.
    std::string full = processed.empty() ? message : message + "\n" + processed;
    LogDebugStringFromStdString(full, 0, file.c_str(), line, 0x20104, instanceID, 0);
}

void LogException(MonoException* exception, int instanceID, const std::string& prefix)
{
    LogException(reinterpret_cast<MonoObject*>(exception), instanceID, prefix);
}

// ---------------------------------------------------------------------------------------------
// Threads

bool IsMainThread() { return std::this_thread::get_id() == gMainThreadID; }

// Has to be called on the thread that is to be the main one, since IsMainThread compares against
// the ID stored here.
void SetMainThreadToCurrent() { gMainThreadID = std::this_thread::get_id(); }

void QueueForMainThread(void (*function)(void*), void* data)
{
    MainThreadQueue& queue = GetMainThreadQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // After scripting shut down nothing runs the queue any more, and what was posted refers to a
    // runtime that is gone.
    if (queue.accepting)
        queue.work.emplace_back(function, data);
}

// On the main thread the function runs at once, and so ahead of work that is already queued.
void RunOnMainThreadOrQueue(void (*function)(void*), void* data)
{
    if (IsMainThread())
        function(data);
    else
        QueueForMainThread(function, data);
}

void ProcessMainThreadQueue()
{
    MainThreadQueue& queue = GetMainThreadQueue();
    std::vector<std::pair<void (*)(void*), void*> > work;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        // The work is taken out under the lock and run without it. A queued function may therefore
        // post more work without blocking on the mutex this thread would otherwise hold; that work
        // runs at the next call. Entries run in the order they were posted.
        work.swap(queue.work);
    }
    for (auto& item : work)
        item.first(item.second);
}

// The flag and the list change under one lock, so no post can slip in after the clearing. Pending
// functions are dropped without being run, and their data pointers are not released here.
void StopAcceptingMainThreadWork()
{
    MainThreadQueue& queue = GetMainThreadQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.accepting = false;
    queue.work.clear();
}

void CollectScriptingGarbage()
{
    // From native code the runtime needs the thread in its managed-code state while the world is
    // stopped; outside that region the collection aborts.
    ScopedManagedCodeState managedCode;
    // Naming the highest generation makes this a full collection instead of one of the young
    // objects alone.
    mono_gc_collect(mono_gc_max_generation());
}
