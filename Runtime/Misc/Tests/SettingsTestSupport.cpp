/*
 * Registers the classes the settings tests need, once per process, and then builds the class
 * registry and the manager class IDs from them. Two asset classes are replaced by minimal named
 * objects that carry only a class ID and a name. Their registration is handed over as callbacks,
 * so it has to be set up before the registry is initialized.
 */
#include "Runtime/Misc/Tests/SettingsTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Misc/Tests/MiscTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <new>

namespace
{
// Stand-ins of asset classes that the built-in resource table names (registered under their real
// names and class IDs, so that the table finds their class IDs by name).
template <int ClassID>
class BuiltinAssetStandIn : public NamedObject
{
public:
    explicit BuiltinAssetStandIn(BaseAllocator* allocator) : NamedObject(allocator) {}
    int GetClassID() const override { return ClassID; }
    static Object* Produce(BaseAllocator* allocator, int)
    {
        // The object is constructed in memory from the allocator it is given, and the second
        // argument is ignored.
        return new (allocator->Allocate(sizeof(BuiltinAssetStandIn))) BuiltinAssetStandIn(allocator);
    }
    static void Register(const char* className)
    {
        // The base class has to be known before a class derived from it is registered; the check
        // avoids registering it twice.
        if (Object::FindClassRTTI(NamedObject::kClassID) == nullptr)
            NamedObject::RegisterClassInfo();
        Object::RegisterClass(ClassID, NamedObject::kClassID, className, sizeof(BuiltinAssetStandIn), &Produce, false);
    }
};

void RegisterTexture2DStandIn() { BuiltinAssetStandIn<kTexture2DStandInClassID>::Register("Texture2D"); }
void RegisterFontStandIn() { BuiltinAssetStandIn<kFontStandInClassID>::Register("Font"); }

void RegisterBuiltinAssetStandIns()
{
    Object::RegisterClassCallbacks(kTexture2DStandInClassID, &RegisterTexture2DStandIn, nullptr, nullptr);
    Object::RegisterClassCallbacks(kFontStandInClassID, &RegisterFontStandIn, nullptr, nullptr);
}
}

void RegisterSettingsTestClassesOnce()
{
    RegisterMiscTestClassesOnce();
    // Every ScopedManager comes through here, so later calls must stop before registering the
    // classes again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_TagManager();
    RegisterClass_InputManager();
    RegisterClass_BuildSettings();
    RegisterClass_PlayerSettings();
    RegisterClass_QualitySettings();
    RegisterClass_ScriptMapper();
    RegisterClass_Shader();
    RegisterClass_ResourceManager();
    RegisterClass_AssetBundle();
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Transform();
    RegisterClass_Material();
    RegisterClass_Mesh();
    RegisterBuiltinAssetStandIns();
    Object::InitializeClassRegistry();
    InitializeManagerClassIDs();
}
