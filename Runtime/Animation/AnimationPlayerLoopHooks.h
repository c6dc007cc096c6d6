#pragma once
// What the player loop asks of the animation system: the animation manager's update, called once
// per fixed step (the physics-driven animations, while the time manager is inside a fixed step)
// and once per frame (the others). Until the animation manager installs its own, the default
// hooks do nothing; tests install recording versions.

class AnimationPlayerLoopHooks
{
public:
    virtual ~AnimationPlayerLoopHooks() {}

    virtual void Update() {}
};

AnimationPlayerLoopHooks& GetAnimationPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetAnimationPlayerLoopHooks(AnimationPlayerLoopHooks* hooks);
