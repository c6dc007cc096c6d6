// Internal calls of VemtaEngine.SystemInfo: the operating system's name and version.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"
#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"

#include <mono/metadata/object.h>

#include <string>

// Read from the platform once and kept.
static MonoString* SystemInfo_Get_Custom_PropOperatingSystem()
{
    static const std::string text = GetSystemName() + " " + GetSystemVersion();
    return StringToScripting(text);
}

void RegisterBindings_SystemInfo()
{
    RegisterInternalCall<&SystemInfo_Get_Custom_PropOperatingSystem>("VemtaEngine.SystemInfo::get_operatingSystem");
}
