// Behaviours whose script defines "OnRenderObject" hear it after every camera render, in the
// order they were enabled, and only while enabled.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class RenderObjectMessages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }
    void SetUp() override
    {
        ResetScriptFrameState();
        go = &NewTestGameObject("Listeners");
    }
    void TearDown() override
    {
        DestroyTestGameObject(*go);
        // Drops whatever the scripts recorded while they were destroyed.
        TakeTrace();
    }

    GameObject* go = nullptr;
};

TEST_F(RenderObjectMessages, EnabledBehavioursHearItInOrderAndSelfDisablingOnesLeave)
{
    MonoBehaviour& plain = AddCreatedBehaviour(*go, "RenderObjectScript");
    AddCreatedBehaviour(*go, "SelfDisablingRenderObjectScript");
    // This script appears in none of the traces expected below: being enabled on the same game
    // object is not enough to be called.
    AddCreatedBehaviour(*go, "LifecycleScript");
    // Adding the behaviours may record lines of its own; they are taken here so that the first
    // comparison holds render messages alone.
    TakeTrace();

    RenderManager::InvokeOnRenderObject();
    EXPECT_EQ(TakeTrace(), "RenderObjectScript.OnRenderObject|SelfDisablingRenderObjectScript.OnRenderObject");
    // The second script still heard the first call, in which it disabled itself, and is gone from
    // this one.
    RenderManager::InvokeOnRenderObject();
    EXPECT_EQ(TakeTrace(), "RenderObjectScript.OnRenderObject");

    plain.SetEnabled(false);
    RenderManager::InvokeOnRenderObject();
    EXPECT_EQ(TakeTrace(), "");
    // Enabling must bring the behaviour back after the list of listeners had run empty.
    plain.SetEnabled(true);
    RenderManager::InvokeOnRenderObject();
    EXPECT_EQ(TakeTrace(), "RenderObjectScript.OnRenderObject");
}
}  // namespace
