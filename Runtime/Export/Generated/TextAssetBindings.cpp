// Internal calls of VemtaEngine.TextAsset: the stored text.

#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"

#include <mono/metadata/object.h>

// The text ends at its first zero byte.
static MonoString* TextAsset_Get_Custom_PropText(MonoObject* self)
{
    TextAsset* asset = ObjectFromScriptingAs<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    return StringToScripting(asset->GetScript().c_str());
}

void RegisterBindings_TextAsset()
{
    RegisterInternalCall<&TextAsset_Get_Custom_PropText>("VemtaEngine.TextAsset::get_text");
}
