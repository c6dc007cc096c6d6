// Internal calls of the managed test runner (VemtaTesting.TestHooks): re-seeding the scripts'
// random numbers before each test, queueing scripted input for the frames to come, and reading the
// keyboard's autorotation flags, which scripts can only set.

#include "Platform/Shell/InjectedInput.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Export/Generated/ScriptingRandom.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

static void TestHooks_CUSTOM_SeedRandom(int seed)
{
    SeedScriptingRand(static_cast<std::uint32_t>(seed));
}

static void TestHooks_CUSTOM_QueueInput(MonoString* lines, MonoString* name)
{
    if (lines == nullptr)
        return;
    QueueInjectedInput(StringFromScripting(lines), name != nullptr ? StringFromScripting(name) : "injected input");
}

static MonoBoolean TestHooks_CUSTOM_GetKeyboardAutorotation(int orientation)
{
    return GetKeyboardAutorotation(orientation);
}

void RegisterBindings_Testing()
{
    RegisterInternalCall<&TestHooks_CUSTOM_SeedRandom>("VemtaTesting.TestHooks::SeedRandom");
    RegisterInternalCall<&TestHooks_CUSTOM_QueueInput>("VemtaTesting.TestHooks::QueueInput");
    RegisterInternalCall<&TestHooks_CUSTOM_GetKeyboardAutorotation>("VemtaTesting.TestHooks::GetKeyboardAutorotation");
}
