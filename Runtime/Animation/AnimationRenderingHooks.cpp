/*
 * Routes animation's renderer and material requests through a replaceable set of hooks and
 * implements the default material setters. Two pointers are kept: the hooks in use and the default
 * that null returns to, which can itself be replaced.
 */
#include "Runtime/Animation/AnimationRenderingHooks.h"

#include "Runtime/Shaders/Material.h"

namespace
{
AnimationRenderingHooks gNoRenderers;
AnimationRenderingHooks* gDefaultHooks = &gNoRenderers;
AnimationRenderingHooks* gHooks = gDefaultHooks;

FastPropertyName PropertyOf(int propertyID)
{
    FastPropertyName name;
    name.index = propertyID;
    return name;
}
}  // namespace

void AnimationRenderingHooks::SetMaterialFloat(Object& material, int propertyID, float value)
{
    // The cast is unchecked here and in the setters below: the object passed in must be a
    // Material.
    static_cast<Material&>(material).SetFloat(PropertyOf(propertyID), value);
}

void AnimationRenderingHooks::SetMaterialColorComponent(Object& material, int propertyID, int component, float value)
{
    static_cast<Material&>(material).SetColorIndexed(PropertyOf(propertyID), component, value);
}

void AnimationRenderingHooks::SetMaterialTextureRotation(Object& material, int propertyID, float degrees)
{
    static_cast<Material&>(material).SetTextureRotation(PropertyOf(propertyID), degrees);
}

void AnimationRenderingHooks::SetMaterialTextureScaleOffset(Object& material, int propertyID, int component,
                                                            float value)
{
    static_cast<Material&>(material).SetTextureScaleOffsetComponent(PropertyOf(propertyID), component, value);
}

AnimationRenderingHooks& GetAnimationRenderingHooks()
{
    return *gHooks;
}

void SetAnimationRenderingHooks(AnimationRenderingHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : gDefaultHooks;
}

void SetDefaultAnimationRenderingHooks(AnimationRenderingHooks* hooks)
{
    // Compared before the default changes. Hooks that were the old default give way to the new
    // one, while hooks installed on their own stay in use until null is set.
    const bool usingDefault = gHooks == gDefaultHooks;
    gDefaultHooks = hooks != nullptr ? hooks : &gNoRenderers;
    if (usingDefault)
        gHooks = gDefaultHooks;
}
