#pragma once
// Writes the GLSL ES vertex and fragment shaders that emulate one fixed-function state on OpenGL ES 2.0,
// and the texture-combiner expressions they share. The texts are complete; nothing is added before compiling.

#include <string>

#include "Runtime/GfxDevice/opengles20/FixedFunctionStateKey.h"

std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateKey& key);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateKey& key);

// part: 0 all four channels ("color"), 1 colour channels ("color.rgb"), 2 alpha ("color.a").
enum CombinerPart
{
    kCombinerPartRGBA = 0,
    kCombinerPartRGB = 1,
    kCombinerPartAlpha = 2
};

// One combiner assignment of a unit.
void AppendCombinerLine(std::string& out, int unit, uint32_t word, int part);
// One argument expression of a combiner.
void AppendCombinerSource(std::string& out, int unit, int part, int operand, int source);
