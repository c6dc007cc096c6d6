#pragma once
// Pose blending: the enabled states of a component, evaluated at their wrapped times, combined
// into every bound target. Normal states blend by layered, normalised weights (higher layers take
// their share first, lower layers get what is left, the shares then sum to 1); additive states
// are added on top, each relative to the first key of its curves. A masked path serves up to 32
// contributing states and computes the layer weights once per distinct set of contributors; the
// general path computes them per target and gives the same result.

#include <vector>

#include "Runtime/Animation/AnimationBinding.h"

#include "Runtime/Animation/AnimationCurve.h"

class AnimationState;

// A local rotation or position that exactly one state of the blend list drives.
template <class T>
struct SingleSourceTarget
{
    T* value;
    AnimationCurveTpl<T>* curve;
    std::int32_t state;
};

// The masked path's targets laid out for sampling, built with the state masks and valid as long
// as they are: the usual targets (one state drives a rotation or position) as destination and
// curve in arrays of their own, every other target with a contributing state by its index.
struct BlendPlan
{
    std::vector<SingleSourceTarget<Quaternionf> > rotations;
    std::vector<SingleSourceTarget<Vector3f> > positions;
    std::vector<std::int32_t> others;
    // Bit i: blend-list state i is the single source of some rotation or position.
    std::uint32_t singleSources = 0;
};

// Fills the blend list with the states that take part in the normal blend; false when more than
// 32 would (the general path is then used). Recomputes the targets' state masks and the plan when
// the list changed.
bool BuildBlendList(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves,
                    AnimationState** blendList, int& blendListCount, BlendPlan& plan);
void BlendMasked(AnimationState* const* blendList, int blendListCount, std::vector<BoundCurve>& curves,
                 std::vector<BoundMaterial>& materials, const BlendPlan& plan);
void BlendAllStates(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves,
                    std::vector<BoundMaterial>& materials);
void BlendAdditive(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves);

// The layered, normalised weights of a run of states in list order: contributes[i] says whether
// state i takes part; out[i] is its final weight (0 for those that do not).
void CalculateLayerWeights(const AnimationState* const* states, const bool* contributes, int count, float* out);
