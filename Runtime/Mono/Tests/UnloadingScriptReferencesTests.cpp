/*
 * Checks the shared-asset collection against a live Mono runtime, once with script references
 * counted and once without. Each round makes two objects, one tied to a managed wrapper that a
 * strong handle keeps alive and one with no wrapper, runs the collection and looks both up by
 * instance ID. The hook passes the managed part of the collection on and counts the passes.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingGarbageCollectionHook.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace
{
// Runs the runtime's full collection as the scripting bridge will, counting the passes.
class CollectingHook : public ScriptingGarbageCollectionHook
{
public:
    CollectingHook() { SetScriptingGarbageCollectionHook(this); }
    ~CollectingHook() override { SetScriptingGarbageCollectionHook(nullptr); }
    void CollectGarbage() override
    {
        ++collections;
        CollectScriptingGarbage();
    }
    int collections = 0;
};

// The class registry outlives a single test, so this returns early when the class is already
// there, and it sets the maximum class ID only while that is still zero.
void RegisterEditorExtensionOnce()
{
    if (Object::FindClassRTTI(EditorExtension::kClassID) != nullptr)
        return;
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_EditorExtension();
    Object::InitializeClassRegistry();
}

TEST(UnloadingScriptReferences, AnAssetHeldOnlyByAScriptSurvivesOnlyWhileScriptReferencesCount)
{
    RegisterEditorExtensionOnce();
    const bool includeCases[] = {true, false};
    for (bool include : includeCases)
    {
        SCOPED_TRACE(include ? "script references included" : "script references ignored");
        CollectingHook hook;
        Object* held = Object::Produce(EditorExtension::kClassID);
        // The IDs are taken before the collection, since a pointer to a deleted object could not
        // be asked for its ID afterwards.
        const int heldID = held->GetInstanceID();
        // The script variable: a strong handle on the wrapper that the engine does not own.
        MonoObject* wrapper = mono_object_new(mono_domain_get(), mono_get_object_class());
        const std::uint32_t scriptVariable = CreateStrongGCHandle(wrapper);
        held->SetCachedScriptingObject(wrapper);
        const int unusedID = Object::Produce(EditorExtension::kClassID)->GetInstanceID();

        {
            ScopedLogCapture quiet;
            GarbageCollectSharedAssets(include);
        }
        EXPECT_EQ(1, hook.collections);
        EXPECT_EQ(nullptr, FindLoadedObject(unusedID));
        Object* survivor = FindLoadedObject(heldID);
        // With true the object stays loaded through its wrapper; with false it goes, although the
        // handle still holds the wrapper.
        EXPECT_EQ(include, survivor != nullptr);
        if (survivor != nullptr)
        {
            // The engine's own reference to the wrapper is strong again.
            EXPECT_EQ(wrapper, survivor->GetCachedScriptingObject());
            Object::DestroyAndDelete(survivor);
        }
        FreeGCHandle(scriptVariable);
    }
}
} // namespace
