/*
 * Keeps two pieces of global state for the scripting code: the managed classes found in the engine
 * assembly, and the table of script manager services. GetMonoScriptClasses fills the class set on
 * first use and again when the engine image pointer differs from the one it was filled for.
 * SetMonoScriptManagerHooks merges the caller's hooks with defaults that ask the MonoManager, so
 * readers get a ready table.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>

namespace
{
MonoScriptClasses gClasses;
bool gClassesFound = false;
MonoScriptManagerHooks gHooks;

// The manager is fetched at each call, not remembered, so the default works before a manager
// exists. The null it returns then makes a script build as class not found.
MonoClass* ManagerGetMonoClass(const std::string& className, const std::string& nameSpace,
                               const std::string& assemblyName)
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->GetMonoClass(className, nameSpace, assemblyName) : nullptr;
}

// Without a manager the script is simply not listed anywhere; its creation still goes on.
void ManagerRegisterScript(MonoScript& script)
{
    if (MonoManager* manager = GetMonoManagerOrNull())
        manager->AddScript(PPtr<MonoScript>(&script));
}

int ManagerInstanceID()
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

// The initializers follow the member order of MonoScriptManagerHooks. RegisterRPC stays null on
// purpose: MonoScript::BuildMethodCache tests it to decide whether RPC methods matter.
MonoScriptManagerHooks gEffectiveHooks = {&ManagerGetMonoClass, &ManagerRegisterScript, &ManagerInstanceID, nullptr};

MonoClass* EngineClass(MonoImage* image, const char* name)
{
    return image != nullptr ? mono_class_from_name(image, "VemtaEngine", name) : nullptr;
}
}

void FindMonoScriptClasses(MonoImage* engineImage, MonoScriptClasses& classes)
{
    // Starting from an empty set keeps pointers into a previous engine image from surviving when
    // the new image lacks a class.
    classes = MonoScriptClasses();
    classes.engineImage = engineImage;
    classes.monoBehaviour = EngineClass(engineImage, "MonoBehaviour");
    classes.scriptableObject = EngineClass(engineImage, "ScriptableObject");
    classes.bitStream = EngineClass(engineImage, "BitStream");
    classes.networkMessageInfo = EngineClass(engineImage, "NetworkMessageInfo");
    classes.renderTexture = EngineClass(engineImage, "RenderTexture");
    classes.collision = EngineClass(engineImage, "Collision");
    classes.rpc = EngineClass(engineImage, "RPC");
    classes.coroutine = EngineClass(engineImage, "Coroutine");
    classes.waitForSeconds = EngineClass(engineImage, "WaitForSeconds");
    classes.waitForFixedUpdate = EngineClass(engineImage, "WaitForFixedUpdate");
    classes.waitForEndOfFrame = EngineClass(engineImage, "WaitForEndOfFrame");
    classes.asyncOperation = EngineClass(engineImage, "AsyncOperation");
    classes.www = EngineClass(engineImage, "WWW");
    classes.iPhoneKeyboard = EngineClass(engineImage, "iPhoneKeyboard");
    // The 3 is the parameter count that picks the overload. Without the SetupCoroutine class the
    // method stays null.
    if (MonoClass* setupCoroutine = EngineClass(engineImage, "SetupCoroutine"))
        classes.setupCoroutineInvokeMember = mono_class_get_method_from_name(setupCoroutine, "InvokeMember", 3);
    // These come from the core library, so they are found even when the engine image is null.
    MonoImage* corlib = mono_get_corlib();
    classes.iEnumerator = mono_class_from_name(corlib, "System.Collections", "IEnumerator");
    classes.int32 = mono_get_int32_class();
    classes.single = mono_get_single_class();
    classes.doubleClass = mono_get_double_class();
    classes.boolean = mono_get_boolean_class();
}

const MonoScriptClasses& GetMonoScriptClasses()
{
    MonoImage* image = GetEngineImage();
    // The flag is needed besides the image comparison. Before any engine assembly is loaded both
    // image pointers are null and therefore equal, yet the core library classes still have to be
    // looked up once. The set is refilled in place, so the returned reference shows the new
    // classes after a change.
    if (!gClassesFound || gClasses.engineImage != image)
    {
        FindMonoScriptClasses(image, gClasses);
        gClassesFound = true;
    }
    return gClasses;
}

const MonoScriptManagerHooks& GetMonoScriptManagerHooks()
{
    return gEffectiveHooks;
}

void SetMonoScriptManagerHooks(const MonoScriptManagerHooks* hooks)
{
    gHooks = hooks != nullptr ? *hooks : MonoScriptManagerHooks();
    // Each member falls back on its own: hooks that set just GetMonoClass keep the manager's
    // script list and instance ID. RegisterRPC has no default and is taken as given.
    gEffectiveHooks.GetMonoClass = gHooks.GetMonoClass != nullptr ? gHooks.GetMonoClass : &ManagerGetMonoClass;
    gEffectiveHooks.RegisterScript = gHooks.RegisterScript != nullptr ? gHooks.RegisterScript : &ManagerRegisterScript;
    gEffectiveHooks.GetManagerInstanceID =
        gHooks.GetManagerInstanceID != nullptr ? gHooks.GetManagerInstanceID : &ManagerInstanceID;
    gEffectiveHooks.RegisterRPC = gHooks.RegisterRPC;
}
