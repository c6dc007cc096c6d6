// Internal calls of VemtaEngine.PlayerPrefs: small values kept across runs in the preferences
// store, under UTF-8 keys (a null key is the empty key).

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

namespace
{
// The store's own result goes back to the script as the return value, so a write that it turns
// down shows up as false and this layer raises nothing for it.
MonoBoolean PlayerPrefs_CUSTOM_TrySetInt(MonoString* key, int value)
{
    return PlayerPrefs::SetInt(StringFromScripting(key), value);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(StringFromScripting(key), value);
}

// The default travels down into the store's lookup instead of being chosen here after a HasKey
// test, so a single call settles both the found and the missing case.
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

// Each function is registered behind the main-thread check, so on another thread GetInt raises the
// exception and yields 0, not the caller's defaultValue.
void RegisterBindings_PlayerPrefs()
{
    RegisterInternalCall<&PlayerPrefs_CUSTOM_TrySetInt>("VemtaEngine.PlayerPrefs::TrySetInt");
    RegisterInternalCall<&PlayerPrefs_CUSTOM_TrySetFloat>("VemtaEngine.PlayerPrefs::TrySetFloat");
    RegisterInternalCall<&PlayerPrefs_CUSTOM_GetInt>("VemtaEngine.PlayerPrefs::GetInt");
    RegisterInternalCall<&PlayerPrefs_CUSTOM_GetFloat>("VemtaEngine.PlayerPrefs::GetFloat");
    RegisterInternalCall<&PlayerPrefs_CUSTOM_HasKey>("VemtaEngine.PlayerPrefs::HasKey");
}
