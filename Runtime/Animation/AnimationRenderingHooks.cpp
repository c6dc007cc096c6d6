#include "Runtime/Animation/AnimationRenderingHooks.h"

namespace
{
AnimationRenderingHooks gDefaultHooks;
AnimationRenderingHooks* gHooks = &gDefaultHooks;
}

AnimationRenderingHooks& GetAnimationRenderingHooks()
{
    return *gHooks;
}

void SetAnimationRenderingHooks(AnimationRenderingHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
