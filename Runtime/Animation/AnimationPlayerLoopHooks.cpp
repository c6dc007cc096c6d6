/*
 * Holds the hooks the player loop calls through; the pointer is never null, as null selects the
 * do-nothing defaults.
 */
#include "Runtime/Animation/AnimationPlayerLoopHooks.h"

namespace
{
AnimationPlayerLoopHooks gDefaultHooks;
AnimationPlayerLoopHooks* gHooks = &gDefaultHooks;
}

AnimationPlayerLoopHooks& GetAnimationPlayerLoopHooks()
{
    return *gHooks;
}

void SetAnimationPlayerLoopHooks(AnimationPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
