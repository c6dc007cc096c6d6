#pragma once
// The native float curves that managed AnimationCurve objects own: made by the managed
// constructor or by the script-field reader, freed by the managed finalizer through the main
// thread, and any still alive when the process ends freed then. Script fields of type
// AnimationCurve reach and transfer them through the implementation installed by the animation
// script bindings.

#include "Runtime/Animation/AnimationCurve.h"

class ScriptCurveFields;

AnimationCurve* CreateScriptCurve();
// Nothing for a curve that is not a live script curve.
void DestroyScriptCurve(AnimationCurve* curve);

ScriptCurveFields& GetAnimationCurveScriptFields();
