#pragma once
// Pose blending: the enabled states of a component, evaluated at their wrapped times, combined
// into every bound target. Normal states blend by layered, normalised weights (higher layers take
// their share first, lower layers get what is left, the shares then sum to 1); additive states
// are added on top, each relative to the first key of its curves. A masked path serves up to 32
// contributing states and computes the layer weights once per distinct set of contributors; the
// general path computes them per target and gives the same result.

#include <vector>

#include "Runtime/Animation/AnimationBinding.h"

class AnimationState;

// Fills the blend list with the states that take part in the normal blend; false when more than
// 32 would (the general path is then used). Recomputes the targets' state masks when the list
// changed.
bool BuildBlendList(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves,
                    AnimationState** blendList, int& blendListCount);
void BlendMasked(AnimationState* const* blendList, int blendListCount, std::vector<BoundCurve>& curves,
                 std::vector<BoundMaterial>& materials);
void BlendAllStates(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves,
                    std::vector<BoundMaterial>& materials);
void BlendAdditive(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves);

// The layered, normalised weights of a run of states in list order: contributes[i] says whether
// state i takes part; out[i] is its final weight (0 for those that do not).
void CalculateLayerWeights(const AnimationState* const* states, const bool* contributes, int count, float* out);
