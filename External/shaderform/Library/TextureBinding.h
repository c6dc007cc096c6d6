#pragma once
// One fixed-function texture stage of a pass: the texture property it samples, an optional matrix
// property, the colour and alpha combiner codes and an optional constant colour.
//
// Combiner code: byte 0 operand B, byte 1 operation, byte 2 operand A, byte 3 scale (1, 2, 4).
// Operand: bits 0-1 source (0 previous, 1 texture, 2 constant, 3 primary), bit 2 its alpha, bit 3
// one minus it. Operation: 0 A, 1 A*B, 2 A+B, 3 A+B signed, 4 A-B, 6 dot3, 7 dot3rgba, 0x80|S lerp
// by S, 0xA0|C A*C+B, 0xC0|C A*C+B signed, 0xE0|C A*C-B.

#include <cstdint>

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/ShaderValues.h"

namespace ShaderForm
{
class PropertySheet;
class TexEnv;

enum
{
    kDefaultColorCombiner = 0x01010000,  // "Texture"
    kDefaultAlphaCombiner = 0x01050004   // "Texture Alpha" with operand B "Previous Alpha"
};

struct TextureBinding
{
    FastPropertyName texName;
    FastPropertyName matrixName;
    uint32_t colorCombiner = kDefaultColorCombiner;
    uint32_t alphaCombiner = kDefaultAlphaCombiner;
    VectorValue constantColor = VectorValue(0, 0, 0, 0);
    bool hasConstantColor = false;

    // The environment drawn with (any dimension); a stage's matrix property is set on it.
    const TexEnv* GetTexEnv(const PropertySheet* sheet) const;
    // Actual dimension and texgen mode of the texture property in the sheet; (-1, -1) when absent.
    void GetDimensionAndTexGen(const PropertySheet* sheet, int& outDimension, int& outTexGen) const;
};
}  // namespace ShaderForm
