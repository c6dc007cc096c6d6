/*
 * Registers the small test classes with the engine's class registry and lets a test body run in a
 * child process. Registration happens once per process, whichever suite asks first, and the child
 * reports its outcome through its exit code.
 */
#include "Runtime/BaseClasses/Tests/ObjectModelTestClasses.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

IMPLEMENT_CLASS(TestRoot)
IMPLEMENT_CLASS(TestMiddle)
IMPLEMENT_CLASS(TestLeaf)
IMPLEMENT_CLASS(TestOther)
IMPLEMENT_CLASS(TestNamed)
IMPLEMENT_CLASS(TestGlobalManager)
IMPLEMENT_CLASS(TestLevelManager)

void RegisterObjectModelTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    Object::SetMaxClassID(200);
    RegisterClass_TestLeaf();
    RegisterClass_TestGlobalManager();
    RegisterClass_MasterServerInterface();
    RegisterClass_TestOther();
    RegisterClass_TestMiddle();
    RegisterClass_PhysicsManager();
    RegisterClass_TestNamed();
    RegisterClass_TestLevelManager();
    RegisterClass_RenderManager();
    RegisterClass_NetworkManager();
    RegisterClass_TestRoot();
    RegisterClass_EditorExtension();
    Object::InitializeClassRegistry();
}

static void RunAndExitWithResult(void (*body)())
{
    body();
    // The parent cannot see checks that failed in the child, so they are turned into exit code 1.
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

void ExpectInFreshProcess(void (*body)())
{
    // In this style the child re-executes the test binary, so process-wide state the parent has
    // already changed is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndExitWithResult(body), ::testing::ExitedWithCode(0), "");
}
