#pragma once
// Every crossing between engine code and managed code: engine objects and their managed wrappers,
// strings and arrays both ways, exceptions raised into managed callers, calls into managed methods
// and the logging of managed exceptions with their stack trace and source location.

#include <cstdint>
#include <string>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

class Object;

// Layout of a managed wrapper of an engine object behind the object header (checked at assembly load).
enum
{
    kScriptingWrapperInstanceIDOffset = 2 * sizeof(void*),
    kScriptingWrapperCachedPtrOffset = kScriptingWrapperInstanceIDOffset + sizeof(void*),
    // Objects that stand for a native record keep its address in their first field.
    kScriptingNativeHandleOffset = 2 * sizeof(void*)
};

inline int GetScriptingObjectInstanceID(MonoObject* wrapper)
{
    return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(wrapper) + kScriptingWrapperInstanceIDOffset);
}
inline Object* GetScriptingObjectCachedPtr(MonoObject* wrapper)
{
    return *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + kScriptingWrapperCachedPtrOffset);
}
inline void* GetScriptingNativeHandle(MonoObject* object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingNativeHandleOffset);
}
inline void SetScriptingNativeHandle(MonoObject* object, void* address)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingNativeHandleOffset) = address;
}

// Class tables by class ID (filled by the MonoManager at assembly load; null entries when none).
void SetScriptingClassTables(MonoClass* const* classes, MonoVTable* const* vtables, int count);
MonoClass* GetScriptingClassForClassID(int classID);
MonoVTable* GetScriptingVTableForClassID(int classID);
// The engine API assembly's image once loaded, else null.
MonoImage* GetEngineImage();
void SetEngineImage(MonoImage* image);

// Engine objects
MonoObject* ObjectToScripting(Object* object);
MonoObject* ObjectToScriptingComponent(Object* object);
MonoObject* InstanceIDToScriptingObject(int instanceID, bool loadingThread = false);
MonoObject* BindScriptingObject(MonoObject* wrapper, Object* object);
MonoObject* InstantiateScriptingObject(MonoClass* klass);
// The engine object of a wrapper: the cached pointer, else the instance ID looked up (and loaded
// when it names an object of a serialized file); null when there is none. Raises nothing and tests
// no class: bindings convert with the class-checked ScriptingWrapperToObject (ScriptingObjectConverters.h).
Object* ScriptingObjectToObject(MonoObject* wrapper);
MonoObject* GetOrCreateScriptingWrapperForRecord(void* record, MonoClass* klass);
int ScriptingClassToClassID(MonoClass* klass);

// Strings, arrays, types
MonoString* StringToScripting(const char* text);
MonoString* StringToScripting(const std::string& text);
std::string StringFromScripting(MonoString* string);
MonoArray* CreateScriptingArray(const void* data, int count, MonoClass* elementClass);
// An array of the objects' wrappers (null elements for objects without one).
MonoArray* CreateScriptingObjectArray(MonoClass* elementClass, const std::vector<Object*>& objects);
int GetMonoArrayLength(MonoArray* array);
int GetMonoArrayLengthOrZero(MonoArray* array);
MonoClass* SystemTypeToMonoClass(MonoReflectionType* type);
// An open generic type (a definition such as List<>, or one built from type parameters), of which no
// instance can exist.
bool ScriptingTypeContainsGenericParameters(MonoReflectionType* type);
// The type's full name, as scripts write it.
std::string ScriptingTypeName(MonoReflectionType* type);
bool IsScriptingTrue(MonoObject* object);

// Exceptions for the managed caller of an internal call. They do not unwind the native frame: the
// exception becomes pending and is thrown when the internal call returns, so the binding returns
// right after the call (with 0, false or null) and its destructors and lock guards run normally.
void RaiseNullReferenceException();
void RaiseNullReferenceExceptionFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseVemtaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseMonoException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Calling managed code. Compiled code is a thunk of shape MonoObject*(MonoObject* self, MonoException** exc)
// that catches the exception into the slot; the result is meaningful only for reference results.
void* GetCompiledMethodCode(MonoDomain* domain, MonoMethod* method);
MonoObject* InvokeMethodFast(MonoMethod* method, void* compiledCode, MonoObject* instance, MonoException** exception);
MonoObject* CallMethodWithArgumentCheck(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                                        Object* context);
MonoObject* CallMethodByName(MonoObject* instance, const char* methodName, MonoObject* argument, Object* context);
MonoObject* CallStaticMethod(MonoMethod* method, void** arguments);
MonoObject* CallStaticMethodLogged(MonoMethod* method, void** arguments, MonoException** exception);
MonoObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments,
                                   MonoException** exception = nullptr);
void RunDefaultConstructor(MonoObject* object, MonoException** exception);
void RunDefaultConstructorLogged(MonoObject* object);
std::uint32_t CreateObjectWithPointerConstructor(void* nativePointer, MonoClass* klass);
// The first method of that name declared by the class or its bases, any parameter count when -1.
MonoMethod* FindMethodInClassHierarchyByName(MonoClass* klass, const char* name, int paramCount = -1);

// Logs one exception entry with the message, the processed stack trace and its source location.
void LogException(MonoException* exception, int instanceID = 0, const std::string& prefix = std::string());
void LogException(MonoObject* exception, int instanceID = 0, const std::string& prefix = std::string());
std::string PostprocessStackTrace(const char* stackTrace);
bool ExtractSourceLocationFromStackTrace(const std::string& stackTrace, int& line, std::string& file);

// Threads. Internal calls reached on the runtime's finalizer thread queue their work here; the
// main thread runs the queue once per frame.
bool IsMainThread();
void SetMainThreadToCurrent();
void QueueForMainThread(void (*function)(void*), void* data);
// Runs now on the main thread, else queues.
void RunOnMainThreadOrQueue(void (*function)(void*), void* data);
void ProcessMainThreadQueue();
// When scripting shuts down: later posts are dropped (nothing would run them).
void StopAcceptingMainThreadWork();

// One full collection; safe to call from native code.
void CollectScriptingGarbage();
