// Internal calls of VemtaEngine.Animation, AnimationState, AnimationClip, AnimationCurve and
// AnimationEvent, and the animation members of GameObject and Component.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveScriptFields.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ScriptCurveFields.h"

#include <mono/metadata/object.h>

#include <string>

namespace
{
// Connects the managed animation classes to their native objects. Most calls first turn the
// managed wrapper into a native pointer through a resolver, then forward to the native object, and
// return a neutral value such as 0, false, -1 or null when nothing was resolved. The resolvers for
// states, curves and events raise a managed exception and still return null, so every caller has
// to check the pointer. Curves and events that own their record are freed through a queue to the
// main thread, because their finalizers run on another thread. RegisterBindings_Animation ties
// each function to its managed name and decides which may be called off the main thread.
const int kAnimationClassID = 111;

// Shared by all calls on an Animation component. A null result tells the caller to return its
// neutral value without touching anything.
Animation* AnimationFromScripting(MonoObject* wrapper)
{
    return ObjectFromScriptingAs<Animation>(wrapper);
}

// A state reference is present while it is not null and its address is not 0.
AnimationState* StateFromScripting(MonoObject* wrapper)
{
    // The handle is an untyped address and the cast checks nothing, so only wrappers of
    // AnimationState may be passed in.
    AnimationState* state = wrapper != nullptr ? static_cast<AnimationState*>(GetScriptingNativeHandle(wrapper)) : nullptr;
    if (state == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "");
    // Null can reach the caller even after the raise, which is why each state call tests the
    // pointer again.
    return state;
}

// Finds the managed class by name on each call and asks for the wrapper that belongs to this
// record. A null state gives null without an exception, so callers that want an error must raise
// it themselves.
MonoObject* StateToScripting(AnimationState* state)
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VemtaEngine", "AnimationState") : nullptr;
    if (state == nullptr || klass == nullptr)
        return nullptr;
    return GetOrCreateScriptingWrapperForRecord(state, klass);
}

// ---- Animation ------------------------------------------------------------------------------

MonoBoolean Animation_CUSTOM_Play(MonoObject* self, MonoString* name, int playMode)
{
    Animation* animation = AnimationFromScripting(self);
    if (animation == nullptr)
        return false;
    // The play mode goes through as the plain number the script sent; this layer does not check
    // its range. The result is the component's own answer.
    return animation->Play(StringFromScripting(name), playMode);
}

// Returns nothing to the script, so an unresolved component simply means that no fade starts.
void Animation_CUSTOM_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int playMode)
{
    if (Animation* animation = AnimationFromScripting(self))
        animation->CrossFade(StringFromScripting(name), fadeLength, playMode);
}

// Unlike CrossFade this takes a target weight and no play mode.
void Animation_CUSTOM_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    if (Animation* animation = AnimationFromScripting(self))
        animation->Blend(StringFromScripting(name), targetWeight, fadeLength);
}

// Acts on the name given; the call without a name further down stops the component as a whole.
void Animation_CUSTOM_Internal_StopByName(MonoObject* self, MonoString* name)
{
    if (Animation* animation = AnimationFromScripting(self))
        animation->StopNamed(StringFromScripting(name));
}

void Animation_CUSTOM_Internal_RewindByName(MonoObject* self, MonoString* name)
{
    if (Animation* animation = AnimationFromScripting(self))
        animation->Rewind(StringFromScripting(name));
}

// The counterpart without a name: it goes to Stop, not StopNamed.
void Animation_CUSTOM_INTERNAL_CALL_Stop(MonoObject* self)
{
    if (Animation* animation = AnimationFromScripting(self))
        animation->Stop();
}

// Evaluation stops at the null test, so an unresolved component reads as not playing.
MonoBoolean Animation_Get_Custom_PropIsPlaying(MonoObject* self)
{
    Animation* animation = AnimationFromScripting(self);
    return animation != nullptr && animation->IsPlaying();
}

// A name for which the component has no state gives null in the script rather than an exception.
// GetStateAtIndex treats the same result as an error.
MonoObject* Animation_CUSTOM_GetState(MonoObject* self, MonoString* name)
{
    Animation* animation = AnimationFromScripting(self);
    if (animation == nullptr)
        return nullptr;
    return StateToScripting(animation->GetState(StringFromScripting(name)));
}

// An unresolved component counts as having no states, so a script loop over the states ends at
// once.
int Animation_CUSTOM_GetStateCount(MonoObject* self)
{
    Animation* animation = AnimationFromScripting(self);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

MonoObject* Animation_CUSTOM_GetStateAtIndex(MonoObject* self, int index)
{
    Animation* animation = AnimationFromScripting(self);
    if (animation == nullptr)
        return nullptr;
    AnimationState* state = animation->GetStateAtIndex(index);
    // The range check is left to the component: no state for the index means out of bounds.
    // Returning here keeps the null from being passed on as an ordinary result.
    if (state == nullptr)
    {
        RaiseVemtaException("Animation State out of bounds!");
        return nullptr;
    }
    // Reached only with a real state, so a null from here can only come from the wrapper side.
    return StateToScripting(state);
}

// ---- AnimationState -------------------------------------------------------------------------

MonoBoolean AnimationState_Get_Custom_PropEnabled(MonoObject* self)
{
    // The calls on a state share this pattern: resolve, then read or write only if a state came
    // back.
    AnimationState* state = StateFromScripting(self);
    return state != nullptr && state->IsEnabled();
}

// An unresolved state reads as speed 0, the same value a paused state would give; the exception is
// what tells the two apart.
float AnimationState_Get_Custom_PropSpeed(MonoObject* self)
{
    AnimationState* state = StateFromScripting(self);
    return state != nullptr ? state->GetSpeed() : 0.0f;
}

void AnimationState_Set_Custom_PropSpeed(MonoObject* self, float speed)
{
    if (AnimationState* state = StateFromScripting(self))
        state->SetSpeed(speed);
}

// Goes to its own setter, which takes the speed in normalized form; it must not be exchanged with
// SetSpeed.
void AnimationState_Set_Custom_PropNormalizedSpeed(MonoObject* self, float speed)
{
    if (AnimationState* state = StateFromScripting(self))
        state->SetNormalizedSpeed(speed);
}

// 0 stands for an unresolved state, so native code should not divide by this result unchecked.
float AnimationState_Get_Custom_PropLength(MonoObject* self)
{
    AnimationState* state = StateFromScripting(self);
    return state != nullptr ? state->GetLength() : 0.0f;
}

// Passes the number on unchanged. The curve wrap modes below differ: they are converted between
// the script's values and the curve's own.
void AnimationState_Set_Custom_PropWrapMode(MonoObject* self, int wrapMode)
{
    if (AnimationState* state = StateFromScripting(self))
        state->SetWrapMode(wrapMode);
}

void AnimationState_Set_Custom_PropLayer(MonoObject* self, int layer)
{
    if (AnimationState* state = StateFromScripting(self))
        state->SetLayer(layer);
}

void AnimationState_Set_Custom_PropBlendMode(MonoObject* self, int blendMode)
{
    if (AnimationState* state = StateFromScripting(self))
        state->SetBlendMode(blendMode);
}

// Gives the script the wrapper of the clip the state refers to, not a copy of the clip.
MonoObject* AnimationState_Get_Custom_PropClip(MonoObject* self)
{
    AnimationState* state = StateFromScripting(self);
    return state != nullptr ? ObjectToScripting(state->GetClip()) : nullptr;
}

// Both references must resolve before anything is changed. The state is looked up first, so when
// both are null the error raised is the one for the state.
void AnimationState_CUSTOM_AddMixingTransform(MonoObject* self, MonoObject* mix, MonoBoolean recursive)
{
    AnimationState* state = StateFromScripting(self);
    if (state == nullptr)
        return;
    Transform* transform = ObjectFromScriptingAs<Transform>(mix);
    if (transform == nullptr)
        return;
    // MonoBoolean is a byte-sized number, so it is compared with 0 to get a proper bool.
    state->AddMixingTransform(transform, recursive != 0);
}

// ---- AnimationClip --------------------------------------------------------------------------

void AnimationClip_Set_Custom_PropWrapMode(MonoObject* self, int wrapMode)
{
    // Changes the clip itself, not a state that plays it. GameObject_CUSTOM_SampleAnimation reads
    // this mode back when it samples.
    if (AnimationClip* clip = ObjectFromScriptingAs<AnimationClip>(self))
        clip->SetWrapMode(wrapMode);
}

// ---- AnimationCurve -------------------------------------------------------------------------

AnimationCurve* CurveFromScripting(MonoObject* self)
{
    // The handle is 0 until AnimationCurve_CUSTOM_Init has stored a curve in it, so a managed
    // object that was never initialised ends in the exception as well.
    AnimationCurve* curve = self != nullptr ? static_cast<AnimationCurve*>(GetScriptingNativeHandle(self)) : nullptr;
    if (curve == nullptr)
        RaiseNullReferenceException();
    return curve;
}

// The keys of a managed array, which has the native key layout.
const Keyframe* KeysOfArray(MonoArray* keys, int& count)
{
    // The count is set in every case, to 0 for a null array. The returned pointer leads straight
    // into the managed array's memory, so it may be used only during the call and must not be
    // stored.
    count = GetMonoArrayLengthOrZero(keys);
    return count > 0 ? reinterpret_cast<const Keyframe*>(mono_array_addr_with_size(keys, sizeof(Keyframe), 0)) : nullptr;
}

// Checks an index before it reaches the curve: with 3 keys, 0 to 2 pass, while -1 and 3 raise the
// exception. Callers must stop on false, because the raise alone does not end them.
bool KeyIndexInRange(const AnimationCurve& curve, int index)
{
    if (index >= 0 && index < curve.GetKeyCount())
        return true;
    RaiseIndexOutOfRangeException("%s", "");
    return false;
}

// Creates the native curve and stores it in the managed object before any key is read, so the
// finalizer can find and release it from then on. Meant to run once per object, since it replaces
// the handle without looking at an earlier one.
void AnimationCurve_CUSTOM_Init(MonoObject* self, MonoArray* keys)
{
    AnimationCurve* curve = CreateScriptCurve();
    SetScriptingNativeHandle(self, curve);
    int count = 0;
    const Keyframe* data = KeysOfArray(keys, count);
    // A null array leaves the curve as it was created. An empty array does reach SetKeys, with a
    // null pointer and a count of 0.
    if (keys != nullptr)
        curve->SetKeys(data, count);
}

// Has the untyped signature the main-thread queue calls. It must use DestroyScriptCurve, the
// counterpart of CreateScriptCurve, and not a plain delete.
void DeleteCurve(void* curve)
{
    DestroyScriptCurve(static_cast<AnimationCurve*>(curve));
}

// Reached from the managed finalizer on the runtime's finalizer thread: the curve is deleted by
// the main thread.
void AnimationCurve_CUSTOM_Cleanup(MonoObject* self)
{
    // The handle is read here and only the native pointer is queued, because the managed object
    // may be gone by the time the main thread runs the deletion. A handle of 0 is no error: Init
    // may never have run.
    void* curve = self != nullptr ? GetScriptingNativeHandle(self) : nullptr;
    if (curve != nullptr)
        RunOnMainThreadOrQueue(&DeleteCurve, curve);
}

// An unresolved curve evaluates to 0.
float AnimationCurve_CUSTOM_Evaluate(MonoObject* self, float time)
{
    AnimationCurve* curve = CurveFromScripting(self);
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}

// Takes only a time and a value and lets the curve smooth the tangents. The index comes from the
// curve; -1 means there was no curve to add to.
int AnimationCurve_CUSTOM_AddKey(MonoObject* self, float time, float value)
{
    AnimationCurve* curve = CurveFromScripting(self);
    return curve != nullptr ? curve->AddKeyAndSmooth(time, value) : -1;
}

// Takes a complete key with its own tangents, so nothing is smoothed. The key arrives by address
// and is read during the call.
int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const Keyframe* key)
{
    AnimationCurve* curve = CurveFromScripting(self);
    return curve != nullptr ? curve->AddKey(*key) : -1;
}

int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    AnimationCurve* curve = CurveFromScripting(self);
    // The order matters: the index can only be checked against a curve that exists. Either failure
    // has already raised its exception, and -1 is just the value returned with it.
    if (curve == nullptr || !KeyIndexInRange(*curve, index))
        return -1;
    return curve->MoveKey(index, *key);
}

// RemoveKeys takes a range whose end is not included: index 2 becomes (2, 3) and removes exactly
// one key. The check beforehand keeps the end at or below the key count.
void AnimationCurve_CUSTOM_RemoveKey(MonoObject* self, int index)
{
    AnimationCurve* curve = CurveFromScripting(self);
    if (curve != nullptr && KeyIndexInRange(*curve, index))
        curve->RemoveKeys(index, index + 1);
}

// Changes the tangents of a single key; the weight is handed on without a range check.
void AnimationCurve_CUSTOM_SmoothTangents(MonoObject* self, int index, float weight)
{
    AnimationCurve* curve = CurveFromScripting(self);
    if (curve != nullptr && KeyIndexInRange(*curve, index))
        curve->SmoothTangents(index, weight);
}

Keyframe AnimationCurve_CUSTOM_GetKey_Internal(MonoObject* self, int index)
{
    AnimationCurve* curve = CurveFromScripting(self);
    // The key is returned by value, so there is no null to give back; a key at time 0 with value 0
    // takes its place beside the exception.
    if (curve == nullptr || !KeyIndexInRange(*curve, index))
        return Keyframe::At(0.0f, 0.0f);
    return curve->GetKey(index);
}

// Builds a managed array from the curve's key storage, so the managed Keyframe must have the same
// layout as the native one. If the managed class cannot be found the result is null with no
// exception raised here.
MonoArray* AnimationCurve_CUSTOM_GetKeys(MonoObject* self)
{
    AnimationCurve* curve = CurveFromScripting(self);
    MonoImage* image = GetEngineImage();
    MonoClass* keyClass = image != nullptr ? mono_class_from_name(image, "VemtaEngine", "Keyframe") : nullptr;
    if (curve == nullptr || keyClass == nullptr)
        return nullptr;
    return CreateScriptingArray(curve->GetKeys().data(), curve->GetKeyCount(), keyClass);
}

// Replaces all keys. A null array is treated like an empty one and passes 0 keys, whereas Init
// skips the call for null.
void AnimationCurve_CUSTOM_SetKeys(MonoObject* self, MonoArray* keys)
{
    AnimationCurve* curve = CurveFromScripting(self);
    if (curve == nullptr)
        return;
    int count = 0;
    const Keyframe* data = KeysOfArray(keys, count);
    curve->SetKeys(data, count);
}

// The number of keys, not a length in time.
int AnimationCurve_Get_Custom_PropLength(MonoObject* self)
{
    AnimationCurve* curve = CurveFromScripting(self);
    return curve != nullptr ? curve->GetKeyCount() : 0;
}

// The curve stores its own kind of wrap value, so FromCurveWrap turns it into the script's number.
// 0 is returned when no curve was resolved.
int AnimationCurve_Get_Custom_PropPreWrapMode(MonoObject* self)
{
    AnimationCurve* curve = CurveFromScripting(self);
    return curve != nullptr ? static_cast<int>(FromCurveWrap(curve->GetPreInfinity())) : 0;
}

// SetPreWrap takes the script's value, so no conversion is needed here; the cast does not check
// that the number is a known mode.
void AnimationCurve_Set_Custom_PropPreWrapMode(MonoObject* self, int mode)
{
    if (AnimationCurve* curve = CurveFromScripting(self))
        curve->SetPreWrap(static_cast<ScriptWrapMode>(mode));
}

// Same conversion as for the mode before the first key, here for the time after the last one.
int AnimationCurve_Get_Custom_PropPostWrapMode(MonoObject* self)
{
    AnimationCurve* curve = CurveFromScripting(self);
    return curve != nullptr ? static_cast<int>(FromCurveWrap(curve->GetPostInfinity())) : 0;
}

void AnimationCurve_Set_Custom_PropPostWrapMode(MonoObject* self, int mode)
{
    if (AnimationCurve* curve = CurveFromScripting(self))
        curve->SetPostWrap(static_cast<ScriptWrapMode>(mode));
}

// ---- AnimationEvent -------------------------------------------------------------------------

void DeleteEvent(void* event)
{
    // The cast back to the real type is needed for the delete to run the destructor, which
    // releases members such as the strings.
    delete static_cast<AnimationEvent*>(event);
}

// Reached from the finalizer of an event that owns its record; the main thread frees it.
void AnimationEvent_CUSTOM_Destroy(MonoObject* self)
{
    // As with curves, the pointer is taken out now and the managed object is not used later. A
    // handle of 0 means there is nothing to free and raises nothing, since a finalizer has no
    // caller to tell.
    void* event = self != nullptr ? GetScriptingNativeHandle(self) : nullptr;
    if (event != nullptr)
        RunOnMainThreadOrQueue(&DeleteEvent, event);
}

// Raises for a null wrapper as well as for a handle of 0. The event getters below read the
// record's fields directly, so they rely on this check.
AnimationEvent* EventFromScripting(MonoObject* self)
{
    AnimationEvent* event = self != nullptr ? static_cast<AnimationEvent*>(GetScriptingNativeHandle(self)) : nullptr;
    if (event == nullptr)
        RaiseNullReferenceException();
    return event;
}

float AnimationEvent_Get_Custom_PropTime(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? event->time : 0.0f;
}

// Makes a managed string from the native one on each call; null is returned only when no event was
// resolved.
MonoString* AnimationEvent_Get_Custom_PropFunctionName(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? StringToScripting(event->functionName) : nullptr;
}

MonoString* AnimationEvent_Get_Custom_PropData(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? StringToScripting(event->data) : nullptr;
}

float AnimationEvent_Get_Custom_PropFloatParameter(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? event->floatParameter : 0.0f;
}

int AnimationEvent_Get_Custom_PropIntParameter(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? event->intParameter : 0;
}

// The event stores a reference, not a pointer, and it is resolved at each call, so the script gets
// whatever object the reference leads to at that moment.
MonoObject* AnimationEvent_Get_Custom_PropObjectReferenceParameter(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? ObjectToScripting(event->objectReferenceParameter.Resolve()) : nullptr;
}

// An event without a sending state gives null in the script, since StateToScripting accepts null
// without an exception.
MonoObject* AnimationEvent_Get_Custom_PropAnimationState(MonoObject* self)
{
    AnimationEvent* event = EventFromScripting(self);
    return event != nullptr ? StateToScripting(event->stateSender) : nullptr;
}

// ---- GameObject and Component ---------------------------------------------------------------

void GameObject_CUSTOM_SampleAnimation(MonoObject* self, MonoObject* clipWrapper, float time)
{
    // The object is resolved before the clip, and nothing is sampled unless both are there.
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return;
    AnimationClip* clip = ObjectFromScriptingAs<AnimationClip>(clipWrapper);
    if (clip == nullptr)
        return;
    // The time is wrapped by the clip's own mode. The call takes just an object and a clip, so no
    // animation state is involved.
    SampleAnimation(*go, *clip, time, clip->GetWrapMode());
}

// Looks the component up by its class ID and returns it as a plain object wrapper, so no native
// cast to Animation is needed.
MonoObject* GameObject_Get_Custom_PropAnimation(MonoObject* self)
{
    GameObject* go = GameObjectFromScripting(self);
    return go != nullptr ? ObjectToScripting(go->QueryComponentByClassID(kAnimationClassID)) : nullptr;
}

// The same lookup, but started from any component: its game object is found first and then
// searched.
MonoObject* Component_Get_Custom_PropAnimation(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    return go != nullptr ? ObjectToScripting(go->QueryComponentByClassID(kAnimationClassID)) : nullptr;
}
}  // namespace

// Has to run before scripts call any of these members. Mono finds an internal call by its full
// name, so every string must match the managed class and method exactly; a typing error shows up
// only when a script makes the call.
void RegisterBindings_Animation()
{
    // Managed curves hold native curves from here on: script fields of that type transfer them.
    SetScriptCurveFields(&GetAnimationCurveScriptFields());
    // The function is a template argument and the name is plain text, so the compiler cannot
    // notice a pair that does not belong together. Check both sides when adding or renaming a
    // call.
    RegisterInternalCall<&Animation_CUSTOM_Play>("VemtaEngine.Animation::Play");
    RegisterInternalCall<&Animation_CUSTOM_CrossFade>("VemtaEngine.Animation::CrossFade");
    RegisterInternalCall<&Animation_CUSTOM_Blend>("VemtaEngine.Animation::Blend");
    RegisterInternalCall<&Animation_CUSTOM_Internal_StopByName>("VemtaEngine.Animation::Internal_StopByName");
    RegisterInternalCall<&Animation_CUSTOM_Internal_RewindByName>("VemtaEngine.Animation::Internal_RewindByName");
    RegisterInternalCall<&Animation_CUSTOM_INTERNAL_CALL_Stop>("VemtaEngine.Animation::INTERNAL_CALL_Stop");
    RegisterInternalCall<&Animation_Get_Custom_PropIsPlaying>("VemtaEngine.Animation::get_isPlaying");
    RegisterInternalCall<&Animation_CUSTOM_GetState>("VemtaEngine.Animation::GetState");
    RegisterInternalCall<&Animation_CUSTOM_GetStateCount>("VemtaEngine.Animation::GetStateCount");
    RegisterInternalCall<&Animation_CUSTOM_GetStateAtIndex>("VemtaEngine.Animation::GetStateAtIndex");

    // State calls use the plain registration, like those of the component they belong to.
    RegisterInternalCall<&AnimationState_Get_Custom_PropEnabled>("VemtaEngine.AnimationState::get_enabled");
    RegisterInternalCall<&AnimationState_Get_Custom_PropSpeed>("VemtaEngine.AnimationState::get_speed");
    RegisterInternalCall<&AnimationState_Set_Custom_PropSpeed>("VemtaEngine.AnimationState::set_speed");
    RegisterInternalCall<&AnimationState_Set_Custom_PropNormalizedSpeed>("VemtaEngine.AnimationState::set_normalizedSpeed");
    RegisterInternalCall<&AnimationState_Get_Custom_PropLength>("VemtaEngine.AnimationState::get_length");
    RegisterInternalCall<&AnimationState_Set_Custom_PropWrapMode>("VemtaEngine.AnimationState::set_wrapMode");
    RegisterInternalCall<&AnimationState_Set_Custom_PropLayer>("VemtaEngine.AnimationState::set_layer");
    RegisterInternalCall<&AnimationState_Set_Custom_PropBlendMode>("VemtaEngine.AnimationState::set_blendMode");
    RegisterInternalCall<&AnimationState_Get_Custom_PropClip>("VemtaEngine.AnimationState::get_clip");
    RegisterInternalCall<&AnimationState_CUSTOM_AddMixingTransform>("VemtaEngine.AnimationState::AddMixingTransform");

    RegisterInternalCall<&AnimationClip_Set_Custom_PropWrapMode>("VemtaEngine.AnimationClip::set_wrapMode");

    // A curve is the script's own object, made also by field initializers of scripts read on the loading
    // thread; its finalizer releases run on the runtime's finalizer thread.
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_Init>("VemtaEngine.AnimationCurve::Init");
    // The finalizer calls this one, so it must stay registered as thread-safe; the deletion itself
    // is still left to the main thread.
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_Cleanup>("VemtaEngine.AnimationCurve::Cleanup");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_Evaluate>("VemtaEngine.AnimationCurve::Evaluate");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_AddKey>("VemtaEngine.AnimationCurve::AddKey");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal>("VemtaEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey>("VemtaEngine.AnimationCurve::INTERNAL_CALL_MoveKey");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_RemoveKey>("VemtaEngine.AnimationCurve::RemoveKey");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_SmoothTangents>("VemtaEngine.AnimationCurve::SmoothTangents");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_GetKey_Internal>("VemtaEngine.AnimationCurve::GetKey_Internal");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_GetKeys>("VemtaEngine.AnimationCurve::GetKeys");
    RegisterThreadSafeInternalCall<&AnimationCurve_CUSTOM_SetKeys>("VemtaEngine.AnimationCurve::SetKeys");
    RegisterThreadSafeInternalCall<&AnimationCurve_Get_Custom_PropLength>("VemtaEngine.AnimationCurve::get_length");
    RegisterThreadSafeInternalCall<&AnimationCurve_Get_Custom_PropPreWrapMode>("VemtaEngine.AnimationCurve::get_preWrapMode");
    RegisterThreadSafeInternalCall<&AnimationCurve_Set_Custom_PropPreWrapMode>("VemtaEngine.AnimationCurve::set_preWrapMode");
    RegisterThreadSafeInternalCall<&AnimationCurve_Get_Custom_PropPostWrapMode>("VemtaEngine.AnimationCurve::get_postWrapMode");
    RegisterThreadSafeInternalCall<&AnimationCurve_Set_Custom_PropPostWrapMode>("VemtaEngine.AnimationCurve::set_postWrapMode");

    // Of the event calls only this one is reached from a finalizer. The getters below keep the
    // plain registration.
    RegisterThreadSafeInternalCall<&AnimationEvent_CUSTOM_Destroy>("VemtaEngine.AnimationEvent::Destroy");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropTime>("VemtaEngine.AnimationEvent::get_time");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropFunctionName>("VemtaEngine.AnimationEvent::get_functionName");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropData>("VemtaEngine.AnimationEvent::get_data");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropFloatParameter>("VemtaEngine.AnimationEvent::get_floatParameter");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropIntParameter>("VemtaEngine.AnimationEvent::get_intParameter");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropObjectReferenceParameter>("VemtaEngine.AnimationEvent::get_objectReferenceParameter");
    RegisterInternalCall<&AnimationEvent_Get_Custom_PropAnimationState>("VemtaEngine.AnimationEvent::get_animationState");

    // These are registered on GameObject and Component but live here because they need the
    // animation types.
    RegisterInternalCall<&GameObject_CUSTOM_SampleAnimation>("VemtaEngine.GameObject::SampleAnimation");
    RegisterInternalCall<&GameObject_Get_Custom_PropAnimation>("VemtaEngine.GameObject::get_animation");
    RegisterInternalCall<&Component_Get_Custom_PropAnimation>("VemtaEngine.Component::get_animation");
}
