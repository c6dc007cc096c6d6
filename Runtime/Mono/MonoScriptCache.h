#pragma once
// What script assets and script behaviours need of the loaded engine assembly: the managed classes
// their method checks, coroutines and message delivery test against (looked up again whenever the
// engine assembly changes), and the services of the script manager (class lookup by name, the
// script list), which default to the MonoManager's.

#include <string>

typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
class MonoScript;

struct MonoScriptClasses
{
    MonoImage* engineImage = nullptr;
    MonoClass* monoBehaviour = nullptr;
    MonoClass* scriptableObject = nullptr;
    MonoClass* iEnumerator = nullptr;
    MonoClass* bitStream = nullptr;
    MonoClass* networkMessageInfo = nullptr;
    MonoClass* renderTexture = nullptr;
    MonoClass* collision = nullptr;
    MonoClass* rpc = nullptr;
    MonoClass* coroutine = nullptr;
    MonoClass* waitForSeconds = nullptr;
    MonoClass* waitForFixedUpdate = nullptr;
    MonoClass* waitForEndOfFrame = nullptr;
    MonoClass* asyncOperation = nullptr;
    MonoClass* www = nullptr;
    MonoClass* iPhoneKeyboard = nullptr;
    // SetupCoroutine.InvokeMember(object, string, object): calls by name with a converted argument.
    MonoMethod* setupCoroutineInvokeMember = nullptr;
    MonoClass* int32 = nullptr;
    MonoClass* single = nullptr;
    MonoClass* doubleClass = nullptr;
    MonoClass* boolean = nullptr;
};

// Looks every class up in the engine image ("VemtaEngine" namespace) and the core library; a
// class the image lacks stays null.
void FindMonoScriptClasses(MonoImage* engineImage, MonoScriptClasses& classes);
// The classes of the engine assembly loaded now.
const MonoScriptClasses& GetMonoScriptClasses();

// Services of the script manager; a null member uses the MonoManager (RegisterRPC: nothing).
struct MonoScriptManagerHooks
{
    // The class named by (class name, namespace, assembly name), or null.
    MonoClass* (*GetMonoClass)(const std::string& className, const std::string& nameSpace,
                               const std::string& assemblyName) = nullptr;
    void (*RegisterScript)(MonoScript& script) = nullptr;
    // Script errors of a cache build carry this instance ID as identifier.
    int (*GetManagerInstanceID)() = nullptr;
    // Called with the name of every method that carries the RPC attribute.
    void (*RegisterRPC)(const char* methodName) = nullptr;
};
const MonoScriptManagerHooks& GetMonoScriptManagerHooks();
// Null restores the empty hooks. The hooks are copied.
void SetMonoScriptManagerHooks(const MonoScriptManagerHooks* hooks);
