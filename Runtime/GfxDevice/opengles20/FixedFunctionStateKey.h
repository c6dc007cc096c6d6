#pragma once
// The fixed-function state that decides which generated GLSL program emulates it on OpenGL ES 2.0,
// with the three orderings of the program, vertex-shader and fragment-shader caches.

#include <cstdint>

enum { kFFMaxTexUnits = 8, kFFMaxLights = 4 };

struct FixedFunctionStateKey
{
    FixedFunctionStateKey() { Reset(); }
    // Back to the initial values (everything off, combiner words all ones).
    void Reset();

    uint32_t colorCombiners[kFFMaxTexUnits];
    uint32_t alphaCombiners[kFFMaxTexUnits];
    uint8_t texUnitEnabled[kFFMaxTexUnits];
    uint8_t texUnitCube[kFFMaxTexUnits];
    int32_t texGenMode[kFFMaxTexUnits];
    uint8_t lightingEnabled;
    uint8_t specularEnabled;
    uint8_t onlyDirectionalLights;
    int8_t lightCount;
    int8_t fogMode;
    int8_t alphaTest;  // CompareFunction; 0 none
    uint8_t useUniformColor;
    uint8_t colorMaterialAmbientDiffuse;
    uint8_t colorMaterialEmission;
    uint8_t reserved;

    // Every field equal (a stricter test than the orderings' equivalence).
    static bool Identical(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b);
    // Program cache: every field.
    static bool LessFull(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b);
    // Vertex shader cache: lighting, colour, fog and the texture units' coordinate sources.
    static bool LessVertex(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b);
    // Fragment shader cache: fog, texture units with their combiners, alpha test.
    static bool LessFragment(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b);

    struct FullLess
    {
        bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const { return LessFull(a, b); }
    };
    struct VertexLess
    {
        bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const { return LessVertex(a, b); }
    };
    struct FragmentLess
    {
        bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const { return LessFragment(a, b); }
    };
};

// Combiner word: bits 0-1 source of B, 2-7 operand of B, 8-15 operation byte, 16-17 source of A,
// 18-23 operand of A, 24-31 scale. Operation byte with bit 7 set: a three-argument form whose bits 0-1
// are C's source, bit 3 picks C's operand (alpha / one minus alpha) and bits 5-6 the function.
enum CombinerSource
{
    kCombinerSourcePrevious = 0,
    kCombinerSourceTexture = 1,
    kCombinerSourceConstant = 2,
    kCombinerSourcePrimary = 3
};

enum CombinerOperand
{
    kCombinerOperandColor = 0,
    kCombinerOperandAlpha = 1,
    kCombinerOperandOneMinusColor = 2,
    kCombinerOperandOneMinusAlpha = 3
};

enum CombinerOperation
{
    kCombinerOpReplace = 0,
    kCombinerOpModulate = 1,
    kCombinerOpAdd = 2,
    kCombinerOpAddSigned = 3,
    kCombinerOpSubtract = 4,
    kCombinerOpLerp = 5,
    kCombinerOpDot3 = 6,
    kCombinerOpDot3RGBA = 7,
    kCombinerOpMultiplyAdd = 1000,  // three-argument forms, outside the range of an operation byte
    kCombinerOpMultiplySubtract = 1001
};

enum
{
    kCombinerThreeArgumentBit = 0x80,  // in the operation byte
    kCombinerThreeArgOneMinusBit = 0x08,
    kCombinerThreeArgFunctionShift = 5
};

// Builds a two-argument combiner word (tests and callers that assemble passes by hand).
inline uint32_t MakeCombinerWord(int operation, int srcA, int operandA, int srcB, int operandB, int scale = 1)
{
    return uint32_t(srcB & 3) | (uint32_t(operandB & 0x3F) << 2) | (uint32_t(operation & 0xFF) << 8) |
           (uint32_t(srcA & 3) << 16) | (uint32_t(operandA & 0x3F) << 18) | (uint32_t(scale & 0xFF) << 24);
}
