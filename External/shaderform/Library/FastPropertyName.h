#pragma once
// Interned shader property names: a 32-bit index whose top two bits mark the built-in vector,
// matrix and texture-environment tables; ordinary names count up from 0 in order of first use and
// are never reused. Serialized as a record "FastPropertyName" with one string field "name".

#include <cstdint>
#include <string>

enum
{
    kShaderPropBuiltinVectorBits = 0x40000000,
    kShaderPropBuiltinMatrixBits = 0x80000000,
    kShaderPropBuiltinTexEnvBits = 0xC0000000,
    kShaderPropBuiltinMask = 0xC0000000,
    kShaderPropBuiltinIndexMask = 0x3FFFFFFF
};

struct FastPropertyName
{
    int32_t index;

    FastPropertyName() : index(-1) {}
    explicit FastPropertyName(const char* name) : index(-1) { Init(name); }
    static FastPropertyName FromIndex(int32_t value)
    {
        FastPropertyName name;
        name.index = value;
        return name;
    }

    void Init(const char* name);
    // "<noninit>" for -1 and for ordinary indices that were never issued.
    const char* GetName() const;
    // Frees every stored name; indices issued so far keep their numbers but lose their texts.
    static void CleanupNames();

    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) != 0; }
    bool IsBuiltinVector() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinVectorBits; }
    bool IsBuiltinMatrix() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinMatrixBits; }
    bool IsBuiltinTexEnv() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinTexEnvBits; }
    int BuiltinIndex() const { return int(uint32_t(index) & kShaderPropBuiltinIndexMask); }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string name;
        if (!transfer.IsReading())
            name = GetName();
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
            Init(name.c_str());
    }
};

// Built-in vector parameters (index into BuiltinShaderParamValues::vectors).
enum BuiltinShaderVectorParam
{
    kShaderVecLight0Diffuse = 0,   // 0-3
    kShaderVecLight0Position = 4,  // 4-7
    kShaderVecLight0SpotDirection = 8,  // 8-11
    kShaderVecLight0Atten = 12,    // 12-15
    kShaderVecLightModelAmbient = 16,
    kShaderVecFirstTexelSize = 59,  // 59-71: texel sizes of the 13 built-in texture environments
    kShaderVecFFColor = 74,
    kShaderVecFFTextureEnvColor0 = 75,  // 75-82
    kShaderVecFFMatEmission = 83,
    kShaderVecFFMatAmbient = 84,
    kShaderVecFFMatDiffuse = 85,
    kShaderVecFFMatSpecular = 86,
    kShaderVecFFMatShininess = 87,
    kShaderVecFFAlphaTestRef = 88,
    kShaderVecFFFogColor = 89,
    kShaderVecFFFogDensity = 90,
    kShaderVecFFFogStart = 91,
    kShaderVecFFFogEnd = 92,
    kShaderVecFFFogScale = 93,
    kShaderVecCount = 94
};

enum { kShaderMatCount = 12, kShaderTexEnvCount = 13 };

// The 16 GPU-program built-in matrices, in slot order.
enum BuiltinGpuProgramMatrix
{
    kShaderMatMVP = 0,
    kShaderMatModelView = 1,
    kShaderMatObject2World = 2,
    kShaderMatProj = 3,
    kShaderMatWorld2Object = 4,
    kShaderMatTransModelView = 5,
    kShaderMatInvTransModelView = 6,
    kShaderMatTexture0 = 7,  // 7-14
    kShaderMatGlesNormalMatrix = 15,
    kBuiltinGpuProgramMatrixCount = 16
};

// One built-in matrix slot of a GPU program: its parameter location (-1 unused) and row and column counts.
struct BuiltinMatrixParamBinding
{
    int16_t gpuIndex;
    uint8_t rows;
    uint8_t cols;
    BuiltinMatrixParamBinding() : gpuIndex(-1), rows(0), cols(0) {}
};

const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);
const char* GetBuiltinGpuProgramMatrixName(int index);
bool FindBuiltinVectorParam(const char* name, int* outIndex);
bool FindBuiltinMatrixParam(const char* name, int* outIndex);
bool FindBuiltinTexEnvParam(const char* name, int* outIndex);
// Records location and sizes in the slot of a built-in GPU-program matrix name; false for other names.
bool FindBuiltinGpuProgramMatrixParam(BuiltinMatrixParamBinding* slots, const char* name, int location, int rows, int cols);
