#pragma once
// Script fields of type AnimationCurve hold the native float curve of their managed curve: the
// field walker reaches and transfers it through this implementation, which the animation script
// bindings install when they register.

class ScriptCurveFields;

ScriptCurveFields& GetAnimationCurveScriptFields();
