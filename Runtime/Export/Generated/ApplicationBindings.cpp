// Internal calls of VemtaEngine.Application: what a script on this platform sees of the player,
// its levels and paths, quitting, and the forwarding of log entries to scripts.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ReportedPlatform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/iPhonePlayer/OpenURL.h"

#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Each static function here answers one managed call, turning Mono strings and booleans into
// native values, asking the engine's settings, input, preload or player code, and converting the
// result back. RegisterBindings_Application ties these functions to their managed names, so a
// function becomes reachable from scripts through its entry there. The state lives mostly
// elsewhere: build and player settings are fetched by pointer on each call and may be absent, in
// which case a neutral value is returned. Log entries travel the other way, from native code into
// a managed callback, once a script has asked for that through SetLogCallbackDefined.
static const int kSystemLanguageUnknown = 40;
static const char* const kEngineVersion = "3.3.0f4";

// Two sources are tried in order: the level list in the build settings, then a streamed level file
// of that name. The search result is compared with -1, the not-found mark, because 0 is a valid
// index: a name found at position 0 must give true. Absent build settings skip the first source
// without failing the call.
static MonoBoolean CanStreamedLevelBeLoadedByName(const std::string& name)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && settings->GetLevelIndexByName(name) != -1)
        return true;
    return IsStreamedLevelFileAvailable(name);
}

// Shared by the level count property and both index checks, so they agree on the range. Without
// build settings the count is 0, which makes the checks reject every index.
static int LevelCount()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

static int Application_Get_Custom_PropPlatform() { return GetReportedPlatform(); }
// Bound to three managed properties: isEditor, isWebPlayer and webSecurityEnabled. Changing the
// result here changes all three, so one that needs its own answer needs its own function.
static MonoBoolean Application_Get_Custom_PropFalse() { return false; }
static MonoBoolean Application_Get_Custom_PropIsPlaying() { return IsWorldPlaying(); }
static MonoString* Application_Get_Custom_PropVemtaVersion() { return StringToScripting(kEngineVersion); }

// Reads the number stored in the build settings, unlike the version property above, which returns
// the constant compiled into the player. The result is 0 when there are no build settings.
static int Application_CUSTOM_GetBuildVemtaVersion()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? static_cast<int>(settings->GetVersionNumber()) : 0;
}

static int Application_CUSTOM_GetNumericVemtaVersion(MonoString* version)
{
    return static_cast<int>(VersionStringToNumber(StringFromScripting(version)));
}

static MonoString* Application_Get_Custom_PropWebSecurityHostUrl() { return StringToScripting(""); }

// The settings pointer is checked on each call, and an empty string is converted when it is null.
// Writing out std::string() gives both branches of the conditional the same type.
static MonoString* Application_Get_Custom_PropAbsoluteURL()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return StringToScripting(settings != nullptr ? settings->absoluteURL : std::string());
}

static MonoString* Application_Get_Custom_PropSrcValue()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return StringToScripting(settings != nullptr ? settings->srcValue : std::string());
}

static MonoString* Application_Get_Custom_PropDataPath() { return StringToScripting(GetAppDataPath()); }
static MonoString* Application_Get_Custom_PropPersistentDataPath() { return StringToScripting(GetPersistentDataPath()); }
static MonoString* Application_Get_Custom_PropTemporaryCachePath() { return StringToScripting(GetTemporaryCachePath()); }
// The device's language is not consulted: every query gets the unknown value.
static int Application_Get_Custom_PropSystemLanguage() { return kSystemLanguageUnknown; }
static int Application_Get_Custom_PropTargetFrameRate() { return GetTargetFrameRate(); }
static void Application_Set_Custom_PropTargetFrameRate(int value) { SetTargetFrameRate(value); }
static MonoBoolean Application_Get_Custom_PropRunInBackground() { return GetRunInBackground(); }
static void Application_Set_Custom_PropRunInBackground(MonoBoolean value) { SetRunInBackground(value != 0); }
static int Application_Get_Custom_PropLevelCount() { return LevelCount(); }
static int Application_Get_Custom_PropLoadedLevel() { return GetLoadedLevelIndex(); }
static MonoString* Application_Get_Custom_PropLoadedLevelName() { return StringToScripting(GetLoadedLevelName()); }
static MonoBoolean Application_Get_Custom_PropIsLoadingLevel() { return IsLoadingLevel(); }

// Valid indices run from 0 to LevelCount() - 1. With three levels, 0, 1 and 2 give true, while -1
// and 3 give false.
static MonoBoolean Application_CUSTOM_CanStreamedLevelBeLoaded(int index)
{
    return index >= 0 && index < LevelCount();
}

static MonoBoolean Application_CUSTOM_CanStreamedLevelBeLoadedByName(MonoString* name)
{
    return CanStreamedLevelBeLoadedByName(StringFromScripting(name));
}

// Progress has no steps in between: a level in the build counts as fully present at 1.0 and an
// index outside the range gives 0.0. With three levels, 2 gives 1.0 and 3 gives 0.0.
static float Application_CUSTOM_GetStreamProgressForLevel(int index)
{
    return index >= 0 && index < LevelCount() ? 1.0f : 0.0f;
}

// The name is not read, so every name gives 1.0, whereas the index variant checks its range.
static float Application_CUSTOM_GetStreamProgressForLevelByName(MonoString* name) { return 1.0f; }
static int Application_Get_Custom_PropStreamedBytes() { return 0; }

// The managed reference may have no native object behind it; the call then does nothing.
static void Application_CUSTOM_DontDestroyOnLoad(MonoObject* target)
{
    Object* object = OptionalObjectFromScripting(target, Object::GetClassIDStatic());
    if (object != nullptr)
        MarkDontDestroyOnLoad(object);
}

static int Application_Get_Custom_PropBackgroundLoadingPriority()
{
    return GetPreloadManager().GetPriority();
}

static void Application_Set_Custom_PropBackgroundLoadingPriority(int priority)
{
    GetPreloadManager().SetThreadPriority(priority);
}

// Null (with the player's error in the log) when the level cannot be resolved or its file does not
// open: the script learns at once that nothing will load.
static MonoObject* Application_CUSTOM_LoadLevelAsync(MonoString* levelName, int index, MonoBoolean additive,
                                                     MonoBoolean mustCompleteNextFrame)
{
    // Both paths start empty and are filled while the level is resolved. The index starts as the
    // caller's value, and it is the resolved one that goes on to the load.
    std::string levelPath;
    std::string sharedAssetsPath;
    int resolvedIndex = index;
    // The order matters: the file is tried only after resolving has succeeded, since levelPath has
    // no usable content before that.
    if (!LoadLevelByIndex(StringFromScripting(levelName), index, levelPath, sharedAssetsPath, resolvedIndex) ||
        !LevelFileOpens(levelPath))
        return nullptr;
    // The managed handle is created before the load is started. If the runtime, the class or the
    // allocation is missing, the method returns while nothing has been queued, so no load runs
    // without a handle for the script to follow it by.
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* handleClass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    MonoObject* handle = handleClass != nullptr ? mono_object_new(mono_domain_get(), handleClass) : nullptr;
    if (handle == nullptr)
        return nullptr;
    PreloadLevelOperation* operation =
        LoadLevelAsync(levelPath, sharedAssetsPath, resolvedIndex,
                       additive != 0 ? PreloadLevelOperation::kLoadAdditiveLevel : PreloadLevelOperation::kLoadLevel,
                       mustCompleteNextFrame != 0);
    // Ties the native operation to the managed object, which until here refers to no load. This
    // must come before the handle is returned to the script.
    SetScriptingNativeHandle(handle, operation);
    return handle;
}

// Quit and CancelQuit set and clear the same flag, so the later call wins. Quit therefore returns
// to the script after leaving a request with the input manager; without an input manager the
// request is dropped.
static void SetQuitRequest(bool quit)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(quit);
}

static void Application_CUSTOM_Quit() { SetQuitRequest(true); }
static void Application_CUSTOM_CancelQuit() { SetQuitRequest(false); }
static void Application_CUSTOM_OpenURL(MonoString* url) { OpenURL(StringFromScripting(url)); }
static void Application_CUSTOM_CaptureScreenshot(MonoString* fileName) { QueueCaptureScreenshot(StringFromScripting(fileName)); }

// No outside script is run: the text goes to the log with a prefix, so "foo()" is logged as
// "External Call: foo()".
static void Application_CUSTOM_Internal_ExternalCall(MonoString* script)
{
    LogString("External Call: " + StringFromScripting(script));
}

// Entries reach the managed Application.CallLogCallback while the runtime is up; an exception
// there is logged, not passed on. A threaded callback can be reached on a thread the runtime does
// not know: that thread is attached for the call only.
static void ForwardLogEntryToScripts(const std::string& message, const std::string& stackText, int logType)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoMethod* callback = manager != nullptr ? manager->GetCommonClasses().callLogCallback : nullptr;
    if (callback == nullptr || !IsMonoRuntimeRunning())
        return;
    MonoThread* attached = nullptr;
    // Mono returns no current domain on a thread it does not know. Attaching must come before the
    // strings are created, because allocating managed objects needs an attached thread.
    if (mono_domain_get() == nullptr)
    {
        MonoDomain* root = mono_get_root_domain();
        if (root == nullptr)
            return;
        attached = mono_thread_attach(root);
    }
    MonoString* managedMessage = StringToScripting(message);
    MonoString* managedStack = StringToScripting(stackText);
    // Follows Mono's invoke convention: reference types are passed as the object pointer itself,
    // value types by address. The address of logType stays valid because the call finishes before
    // this function returns.
    void* args[] = { managedMessage, managedStack, &logType };
    MonoException* exception = nullptr;
    CallStaticMethodLogged(callback, args, &exception);
    // Detaches only what was attached above. A thread the runtime already knew must stay attached,
    // as it may have managed frames further up its stack.
    if (attached != nullptr)
        mono_thread_detach(attached);
}

// Passing a null callback turns the forwarding off. The threaded flag is handed on in either case.
static void Application_CUSTOM_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    SetLogCallback(defined != 0 ? &ForwardLogEntryToScripts : nullptr, threaded != 0);
}

// Ends the process on purpose; mode 0 announces itself first. The ending is an explicit abort,
// never an undefined null write.
static void Application_CUSTOM_CommitSuicide(int mode)
{
    // Modes 0, 1 and 2 are handled; any other value returns with no effect.
    if (mode == 0)
    {
        PrintConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // abort need not flush stdio buffers, so text still waiting in stdout could be lost
        // without this.
        std::fflush(stdout);
        std::abort();
    }
    else if (mode == 1)
        ErrorString("Intentionally caused fatal error");
    else if (mode == 2)
        std::abort();
}

// Each string must match the managed class and method name exactly, since Mono looks internal
// calls up by it. The strings carry no parameter list, which is why the by-name variants have
// managed names of their own instead of being overloads. A new binding needs both its function and
// an entry here.
void RegisterBindings_Application()
{
    RegisterInternalCall<&Application_Get_Custom_PropPlatform>("VemtaEngine.Application::get_platform");
    RegisterInternalCall<&Application_Get_Custom_PropFalse>("VemtaEngine.Application::get_isEditor");
    RegisterInternalCall<&Application_Get_Custom_PropFalse>("VemtaEngine.Application::get_isWebPlayer");
    RegisterInternalCall<&Application_Get_Custom_PropFalse>("VemtaEngine.Application::get_webSecurityEnabled");
    RegisterInternalCall<&Application_Get_Custom_PropIsPlaying>("VemtaEngine.Application::get_isPlaying");
    RegisterInternalCall<&Application_Get_Custom_PropVemtaVersion>("VemtaEngine.Application::get_vemtaVersion");
    RegisterInternalCall<&Application_CUSTOM_GetBuildVemtaVersion>("VemtaEngine.Application::GetBuildVemtaVersion");
    RegisterInternalCall<&Application_CUSTOM_GetNumericVemtaVersion>("VemtaEngine.Application::GetNumericVemtaVersion");
    RegisterInternalCall<&Application_Get_Custom_PropWebSecurityHostUrl>("VemtaEngine.Application::get_webSecurityHostUrl");
    RegisterInternalCall<&Application_Get_Custom_PropAbsoluteURL>("VemtaEngine.Application::get_absoluteURL");
    RegisterInternalCall<&Application_Get_Custom_PropSrcValue>("VemtaEngine.Application::get_srcValue");
    RegisterInternalCall<&Application_Get_Custom_PropDataPath>("VemtaEngine.Application::get_dataPath");
    RegisterInternalCall<&Application_Get_Custom_PropPersistentDataPath>("VemtaEngine.Application::get_persistentDataPath");
    RegisterInternalCall<&Application_Get_Custom_PropTemporaryCachePath>("VemtaEngine.Application::get_temporaryCachePath");
    RegisterInternalCall<&Application_Get_Custom_PropSystemLanguage>("VemtaEngine.Application::get_systemLanguage");
    RegisterInternalCall<&Application_Get_Custom_PropTargetFrameRate>("VemtaEngine.Application::get_targetFrameRate");
    RegisterInternalCall<&Application_Set_Custom_PropTargetFrameRate>("VemtaEngine.Application::set_targetFrameRate");
    RegisterInternalCall<&Application_Get_Custom_PropRunInBackground>("VemtaEngine.Application::get_runInBackground");
    RegisterInternalCall<&Application_Set_Custom_PropRunInBackground>("VemtaEngine.Application::set_runInBackground");
    RegisterInternalCall<&Application_Get_Custom_PropLevelCount>("VemtaEngine.Application::get_levelCount");
    RegisterInternalCall<&Application_Get_Custom_PropLoadedLevel>("VemtaEngine.Application::get_loadedLevel");
    RegisterInternalCall<&Application_Get_Custom_PropLoadedLevelName>("VemtaEngine.Application::get_loadedLevelName");
    RegisterInternalCall<&Application_Get_Custom_PropIsLoadingLevel>("VemtaEngine.Application::get_isLoadingLevel");
    RegisterInternalCall<&Application_CUSTOM_CanStreamedLevelBeLoaded>("VemtaEngine.Application::CanStreamedLevelBeLoaded");
    RegisterInternalCall<&Application_CUSTOM_CanStreamedLevelBeLoadedByName>("VemtaEngine.Application::CanStreamedLevelBeLoadedByName");
    RegisterInternalCall<&Application_CUSTOM_GetStreamProgressForLevel>("VemtaEngine.Application::GetStreamProgressForLevel");
    RegisterInternalCall<&Application_CUSTOM_GetStreamProgressForLevelByName>("VemtaEngine.Application::GetStreamProgressForLevelByName");
    RegisterInternalCall<&Application_Get_Custom_PropStreamedBytes>("VemtaEngine.Application::get_streamedBytes");
    RegisterInternalCall<&Application_Get_Custom_PropBackgroundLoadingPriority>("VemtaEngine.Application::get_backgroundLoadingPriority");
    RegisterInternalCall<&Application_Set_Custom_PropBackgroundLoadingPriority>("VemtaEngine.Application::set_backgroundLoadingPriority");
    RegisterInternalCall<&Application_CUSTOM_LoadLevelAsync>("VemtaEngine.Application::LoadLevelAsync");
    RegisterInternalCall<&Application_CUSTOM_DontDestroyOnLoad>("VemtaEngine.Application::DontDestroyOnLoad");
    RegisterInternalCall<&Application_CUSTOM_Quit>("VemtaEngine.Application::Quit");
    RegisterInternalCall<&Application_CUSTOM_CancelQuit>("VemtaEngine.Application::CancelQuit");
    RegisterInternalCall<&Application_CUSTOM_OpenURL>("VemtaEngine.Application::OpenURL");
    RegisterInternalCall<&Application_CUSTOM_CaptureScreenshot>("VemtaEngine.Application::CaptureScreenshot");
    RegisterInternalCall<&Application_CUSTOM_Internal_ExternalCall>("VemtaEngine.Application::Internal_ExternalCall");
    RegisterInternalCall<&Application_CUSTOM_SetLogCallbackDefined>("VemtaEngine.Application::SetLogCallbackDefined");
    RegisterInternalCall<&Application_CUSTOM_CommitSuicide>("VemtaEngine.Application::CommitSuicide");
}
