// Internal calls of VemtaEngine.Debug: script log entries; the drawing calls do nothing in the
// player.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/object.h>

#include <string>

// Level 0 log, 1 warning, anything else error. The context is only tagged by the instance ID in
// its wrapper, so a destroyed context still tags the entry.
static void Debug_CUSTOM_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    int mode = level == 0 ? kLogModeLog : level == 1 ? kLogModeWarning : kLogModeError;
    int instanceID = context != nullptr ? GetScriptingObjectInstanceID(context) : 0;
    DebugStringToFile(StringFromScripting(message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, mode, instanceID);
}

static void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const void* start, const void* end, const void* color)
{
}

static void Debug_CUSTOM_Break()
{
}

void RegisterBindings_Debug()
{
    RegisterThreadSafeInternalCall<&Debug_CUSTOM_Internal_Log>("VemtaEngine.Debug::Internal_Log");
    RegisterThreadSafeInternalCall<&Debug_CUSTOM_INTERNAL_CALL_DrawLine>("VemtaEngine.Debug::INTERNAL_CALL_DrawLine");
    RegisterThreadSafeInternalCall<&Debug_CUSTOM_Break>("VemtaEngine.Debug::Break");
}
