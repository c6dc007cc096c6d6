#include "Runtime/Misc/Tests/SettingsTestSupport.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Misc/Tests/MiscTestSupport.h"
#include "Runtime/Shaders/Shader.h"

void RegisterSettingsTestClassesOnce()
{
    RegisterMiscTestClassesOnce();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_TagManager();
    RegisterClass_BuildSettings();
    RegisterClass_PlayerSettings();
    RegisterClass_QualitySettings();
    RegisterClass_ScriptMapper();
    RegisterClass_Shader();
    Object::InitializeClassRegistry();
    InitializeManagerClassIDs();
}
