// Test program of the animation system: the engine's classes, messages and class callbacks, a
// time, animation and notification manager, and a component with animatable fields.

#include <gtest/gtest.h>

#include "Runtime/Animation/Tests/AnimationTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeAnimationTestEngine();
    return RUN_ALL_TESTS();
}
