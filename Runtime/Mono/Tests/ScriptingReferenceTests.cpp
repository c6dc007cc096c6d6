/*
 * Checks the handle through which a native object holds its managed wrapper: strong once bound,
 * weak on request, strong again if the wrapper survived, and zero after unbinding or when a
 * restore finds the wrapper collected. A hook records the wrappers whose native pointer is
 * cleared, and three of the tests compare that list with the steps they took. Object classes are
 * registered once for the suite, before a test produces its object, and each test destroys that
 * object at the end.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingWrapperHook.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <thread>
#include <vector>

namespace
{
// Records which wrappers had their cached native pointer cleared.
class RecordingWrapperHook : public ScriptingWrapperHook
{
public:
    // Installs itself as the current hook, so it has to be alive while a test rebinds or destroys
    // objects. The destructor sets null and not an earlier hook, which rules out nesting.
    RecordingWrapperHook() { SetScriptingWrapperHook(this); }
    ~RecordingWrapperHook() override { SetScriptingWrapperHook(nullptr); }
    void ClearCachedNativePointer(MonoObject* wrapper) override { cleared.push_back(wrapper); }
    // Holds addresses for comparison only; the vector's heap memory does not keep the wrappers
    // alive.
    std::vector<MonoObject*> cleared;
};

class ScriptingReferences : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Object::SetMaxClassID(200);
        RegisterClass_EditorExtension();
        Object::InitializeClassRegistry();
    }

    static MonoObject* NewWrapper() { return mono_object_new(mono_domain_get(), mono_get_object_class()); }
};

TEST_F(ScriptingReferences, BindingAWrapperHoldsItWithAStrongHandle)
{
    RecordingWrapperHook hook;
    Object* object = Object::Produce(EditorExtension::kClassID);
    MonoObject* wrapper = NewWrapper();

    object->SetCachedScriptingObject(wrapper);
    EXPECT_EQ(object->GetCachedScriptingObject(), wrapper);
    ASSERT_NE(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(GetGCHandleTarget(object->GetScriptingHandle()), wrapper);

    // Binding another wrapper lets the first one go.
    MonoObject* replacement = NewWrapper();
    object->SetCachedScriptingObject(replacement);
    EXPECT_EQ(object->GetCachedScriptingObject(), replacement);
    EXPECT_EQ(hook.cleared, (std::vector<MonoObject*>{wrapper}));

    object->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(hook.cleared, (std::vector<MonoObject*>{wrapper, replacement}));
    // No wrapper is bound any more, so the destruction adds no third entry.
    Object::DestroyAndDelete(object);
    EXPECT_EQ(hook.cleared.size(), 2u);
}

TEST_F(ScriptingReferences, DestroyingTheObjectReleasesItsWrapper)
{
    RecordingWrapperHook hook;
    Object* object = Object::Produce(EditorExtension::kClassID);
    MonoObject* wrapper = NewWrapper();
    object->SetCachedScriptingObject(wrapper);
    Object::DestroyAndDelete(object);
    EXPECT_EQ(hook.cleared, (std::vector<MonoObject*>{wrapper}));
}

TEST_F(ScriptingReferences, AWeakenedReferenceIsRestoredWhileTheWrapperLives)
{
    RecordingWrapperHook hook;
    Object* object = Object::Produce(EditorExtension::kClassID);
    MonoObject* wrapper = NewWrapper();
    // The weakened reference no longer protects the wrapper from the collection below; this
    // separate handle does.
    std::uint32_t keepAlive = CreateStrongGCHandle(wrapper);
    object->SetCachedScriptingObject(wrapper);

    object->MakeScriptingReferenceWeak();
    // While weak, the cached object reads as null although the handle is not zero, so a null
    // result does not mean that there is no handle.
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    EXPECT_NE(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(hook.cleared, (std::vector<MonoObject*>{wrapper}));
    // Weakening twice changes nothing.
    std::uint32_t weakHandle = object->GetScriptingHandle();
    object->MakeScriptingReferenceWeak();
    EXPECT_EQ(object->GetScriptingHandle(), weakHandle);

    CollectScriptingGarbage();
    EXPECT_TRUE(object->RestoreStrongScriptingReference());
    EXPECT_EQ(object->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(GetGCHandleTarget(object->GetScriptingHandle()), wrapper);

    FreeGCHandle(keepAlive);
    Object::DestroyAndDelete(object);
}

TEST_F(ScriptingReferences, ACollectedWrapperLeavesNoHandleBehind)
{
    Object* object = Object::Produce(EditorExtension::kClassID);
    // The wrapper is made and weakened on a thread of its own, so that no stack of a live
    // thread still holds its address when the collector runs.
    std::thread maker([object] {
        // A thread has to be attached to the runtime before it allocates managed objects, and is
        // detached before it ends.
        mono_thread_attach(mono_get_root_domain());
        for (int i = 0; i < 4; ++i)
            NewWrapper();
        object->SetCachedScriptingObject(NewWrapper());
        object->MakeScriptingReferenceWeak();
        mono_thread_detach(mono_thread_current());
    });
    maker.join();
    for (int i = 0; i < 3; ++i)
        CollectScriptingGarbage();

    // The failed restore also resets the handle to 0, so the second try below starts without one
    // and fails the same way.
    EXPECT_FALSE(object->RestoreStrongScriptingReference());
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    EXPECT_FALSE(object->RestoreStrongScriptingReference());
    Object::DestroyAndDelete(object);
}
} // namespace
