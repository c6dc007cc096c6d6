// Internal calls of VemtaEngine.PlayerPrefs: small values kept across runs in the preferences
// store, under UTF-8 keys (a null key is the empty key).

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

namespace
{
MonoBoolean PlayerPrefs_CUSTOM_TrySetInt(MonoString* key, int value)
{
    return PlayerPrefs::SetInt(StringFromScripting(key), value);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(StringFromScripting(key), value);
}

int PlayerPrefs_CUSTOM_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(StringFromScripting(key), defaultValue);
}

float PlayerPrefs_CUSTOM_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(StringFromScripting(key), defaultValue);
}

MonoBoolean PlayerPrefs_CUSTOM_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(StringFromScripting(key));
}
} // namespace

void RegisterBindings_PlayerPrefs()
{
    RegisterInternalCall("VemtaEngine.PlayerPrefs::TrySetInt", (const void*)&PlayerPrefs_CUSTOM_TrySetInt);
    RegisterInternalCall("VemtaEngine.PlayerPrefs::TrySetFloat", (const void*)&PlayerPrefs_CUSTOM_TrySetFloat);
    RegisterInternalCall("VemtaEngine.PlayerPrefs::GetInt", (const void*)&PlayerPrefs_CUSTOM_GetInt);
    RegisterInternalCall("VemtaEngine.PlayerPrefs::GetFloat", (const void*)&PlayerPrefs_CUSTOM_GetFloat);
    RegisterInternalCall("VemtaEngine.PlayerPrefs::HasKey", (const void*)&PlayerPrefs_CUSTOM_HasKey);
}
