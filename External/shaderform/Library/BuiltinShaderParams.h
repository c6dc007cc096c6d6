#pragma once
// The values behind the built-in parameter names, held by the graphics device: 94 vectors, 12
// matrices and 13 texture environments, written by cameras, lights, fog, lightmaps, the built-in
// textures and the device itself, and read by property-sheet lookups.

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/TexEnv.h"

struct BuiltinShaderParamValues
{
    // Every vector (0,0,0,0) except the four light positions (1,0,0,0); every matrix all zeros;
    // every texture environment in its default state.
    BuiltinShaderParamValues();

    float* GetVector(int index) { return vectors[index]; }
    const float* GetVector(int index) const { return vectors[index]; }
    void SetVector(int index, float x, float y, float z, float w)
    {
        vectors[index][0] = x;
        vectors[index][1] = y;
        vectors[index][2] = z;
        vectors[index][3] = w;
    }
    float* GetMatrix(int index) { return matrices[index]; }
    const float* GetMatrix(int index) const { return matrices[index]; }
    ShaderForm::TexEnv& GetTexEnv(int index) { return texEnvs[index]; }
    const ShaderForm::TexEnv& GetTexEnv(int index) const { return texEnvs[index]; }

    float vectors[kShaderVecCount][4];
    float matrices[kShaderMatCount][16];
    ShaderForm::TexEnv texEnvs[kShaderTexEnvCount];
};
