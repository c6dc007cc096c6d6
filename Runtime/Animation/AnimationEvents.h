#pragma once
// Clip events: when an animation state's clock passes an event, the script method it names is
// called on every script of the animated game object that has it, with at most one argument
// taken from the event by the method's parameter type.

struct AnimationEvent;
class Animation;
class AnimationState;

// False when the component's game object is inactive (nothing is called), true otherwise.
// Immediate destruction is refused while the handlers run: the component and its states are on
// the stack of the update that fires them.
bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation);
