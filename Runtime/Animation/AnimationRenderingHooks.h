#pragma once
// What animation asks of renderers and materials: the culling link each renderer keeps to the
// Animation whose visibility culling it serves, whether a renderer is visible, a renderer's
// materials, and the material setters that material curves call. The default material setters set
// the material's properties; the default renderer queries answer "none" (no link, never visible, no
// materials) until the renderers install their own. Tests install recording versions.

class Animation;
class Component;
class Object;

class AnimationRenderingHooks
{
public:
    virtual ~AnimationRenderingHooks() {}

    virtual Animation* GetCullingAnimation(Component& renderer) { return nullptr; }
    virtual void SetCullingAnimation(Component& renderer, Animation* animation) {}
    virtual bool IsVisibleInScene(Component& renderer) { return false; }

    virtual int GetMaterialCount(Component& renderer) { return 0; }
    // The material at a slot below the count, made unique to the renderer; null when none.
    virtual Object* GetAndAssignInstantiatedMaterial(Component& renderer, int index) { return nullptr; }

    virtual void SetMaterialFloat(Object& material, int propertyID, float value);
    virtual void SetMaterialColorComponent(Object& material, int propertyID, int component, float value);
    virtual void SetMaterialTextureRotation(Object& material, int propertyID, float degrees);
    // Component 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    virtual void SetMaterialTextureScaleOffset(Object& material, int propertyID, int component, float value);
};

AnimationRenderingHooks& GetAnimationRenderingHooks();
// Null restores the default. The hooks are not owned.
void SetAnimationRenderingHooks(AnimationRenderingHooks* hooks);
// The default that null restores (the renderers' own once they are initialised); null: answer none.
void SetDefaultAnimationRenderingHooks(AnimationRenderingHooks* hooks);
