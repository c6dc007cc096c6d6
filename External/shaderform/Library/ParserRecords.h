#pragma once
// The parse tree of a shader source: plain records the parser builds and the back end turns into
// runtime shaders. Every record owns what it holds.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "External/shaderform/Library/ShaderTags.h"
#include "External/shaderform/Library/ShaderValues.h"
#include "External/shaderform/Library/TextureBinding.h"

namespace ShaderForm
{
enum ParserPropertyType
{
    kPropColor = 0,
    kPropVector = 1,
    kPropFloat = 2,
    kPropRange = 3,
    kPropTexture = 4
};

struct ParserTextureDefault
{
    std::string matrixName;
    std::string defaultTextureName;
    int dimension = 5;
    int texGen = 0;
};

struct ParserProperty
{
    std::string name;
    std::string description;
    int type = kPropFloat;
    float values[4] = {0, 0, 0, 0};  // colour/vector x..w; float: value; range: value, minimum, maximum
    ParserTextureDefault texture;
};

// Target slots (channel target codes 0..28) holding a source channel or -1, with both masks.
struct ParserChannelBindings
{
    int32_t targets[29];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannelBindings()
    {
        for (int32_t& target : targets)
            target = -1;
    }
    void Add(int source, int target)
    {
        if (target < 0 || target >= 29)
            return;
        targets[target] = source;
        if (target < 32)
            targetMask |= 1u << target;
        if (source >= 0 && source < 32)
            sourceMask |= 1u << source;
    }
};

struct ParserProgramParam
{
    std::string name;
    int index;
    int count;  // components (values), rows (matrices) or dimension (textures)
};

struct ParserConstBuffer
{
    std::string name;
    std::vector<ParserProgramParam> values;
    std::vector<ParserProgramParam> matrices;
    int size = 0;
};

struct ParserProgram
{
    std::string text;
    ParserChannelBindings bindings;
    uint32_t keywordMask = 0;
    std::vector<ParserProgramParam> values;
    std::vector<ParserProgramParam> matrices;
    std::vector<ParserProgramParam> textures;
    std::vector<ParserConstBuffer> constBuffers;
    std::vector<std::pair<std::string, int>> constBufferBindings;

    ParserProgram()
    {
        values.reserve(8);
        matrices.reserve(4);
        textures.reserve(4);
    }
};
typedef std::vector<std::unique_ptr<ParserProgram>> ParserProgramList;

// The render state under construction; every block holding state commands starts from a copy.
struct ParserState
{
    std::string name;
    int depthFunc = 4;
    int alphaTestFunc = 0;
    FloatValue alphaTestRef;
    FloatValue shininess;
    int cullMode = 2;
    uint8_t depthWrite = 1;
    uint8_t lighting = 0;
    uint8_t alphaToMask = 0;
    int srcBlend = 1, dstBlend = 0, srcBlendAlpha = 1, dstBlendAlpha = 0;
    int colorMask = 15;
    VectorValue color, diffuse, ambient, specular, emission;
    uint8_t separateSpecular = 0;
    FloatValue fogStart, fogEnd, fogDensity;
    VectorValue fogColor;
    int fogMode = -1;
    float offsetFactor = 0, offsetUnits = 0;
    int colorMaterialMode = 0;
    ParserChannelBindings bindings;
    ShaderTagMap tags;
    int lod = 0;

    // The defaults of the root state of a parse (fog values bound to the global fog properties).
    void SetDefaults();
};

struct ParserBasePass
{
    enum Kind { kPass = 0, kUsePass = 1, kGrabPass = 2 };
    explicit ParserBasePass(int k) : kind(k) {}
    virtual ~ParserBasePass() {}
    int kind;
};

struct ParserPass : ParserBasePass
{
    ParserPass() : ParserBasePass(kPass) {}
    ParserState state;
    std::vector<TextureBinding> stages;
    // Slot 1 "vp", slot 2 "fp"; slot 0 is never filled.
    std::unique_ptr<ParserProgramList> programs[3];
};

struct ParserUsePass : ParserBasePass
{
    explicit ParserUsePass(const std::string& n) : ParserBasePass(kUsePass), name(n) {}
    std::string name;
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kGrabPass) {}
    std::string name;
    ShaderTagMap tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ShaderTagMap tags;
    int lod = 0;
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};
}  // namespace ShaderForm
