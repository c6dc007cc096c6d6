#pragma once
// Plain value types shared by the graphics device interface, its devices and their callers:
// enumerations whose numbers are stored in state records and assets, state descriptions and argument records.

#include <cstdint>
#include <cstring>

// The integer texture name handed out by the device; used directly as the GL texture name.
typedef int TextureID;

// Device-made colour or depth surface; null means the back buffer. Each device derives its own record.
struct RenderSurfaceBase
{
};
typedef RenderSurfaceBase* RenderSurfaceHandle;

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount
};

enum BlendFactor
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendCount  // values from here on are constant-colour factors
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
    kCullUnknown = -1
};

enum FogMode
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
    kFogModeCount
};

enum ColorMaterialMode
{
    kColorMatUnknown = -1,
    kColorMatDisabled = 0,
    kColorMatEmission = 1,
    kColorMatAmbientAndDiffuse = 2,
    kColorMatTypeCount
};

enum TexGenMode
{
    kTexGenUnknown = -1,
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
    kTexGenCount
};

enum TextureDimension
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimDeprecated1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1
};

enum NormalizationMode
{
    kNormalizationUnknown = -1,
    kNormalizationDisabled = 0,
    kNormalize = 1,
    kRescaleNormals = 2
};

enum ImmediatePrimitive
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3
};

enum ClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatCount = 8
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};

// Kind of program asked about by IsShaderActive.
enum ShaderType
{
    kShaderVertex = 0,
    kShaderFragment = 1
};

// Renderer kinds stored in the device base.
enum GfxDeviceRenderer
{
    kGfxRendererOpenGLES = 7,
    kGfxRendererOpenGLES20 = 8
};

// State descriptions are compared byte by byte, so every constructor zero-fills first (padding included).
struct GfxBlendStateDesc
{
    int32_t srcBlend;
    int32_t dstBlend;
    int32_t srcBlendAlpha;
    int32_t dstBlendAlpha;
    uint32_t colorWriteMask;  // bit 3 red, bit 2 green, bit 1 blue, bit 0 alpha
    int32_t alphaTestFunc;    // CompareFunction
    uint8_t alphaToMask;

    GfxBlendStateDesc()
    {
        std::memset(this, 0, sizeof(*this));
        srcBlend = kBlendOne;
        dstBlend = kBlendZero;
        srcBlendAlpha = kBlendOne;
        dstBlendAlpha = kBlendZero;
        colorWriteMask = 15;
        alphaTestFunc = kFuncDisabled;
    }
};

struct GfxDepthStateDesc
{
    uint8_t depthWrite;
    int32_t depthFunc;  // CompareFunction

    GfxDepthStateDesc()
    {
        std::memset(this, 0, sizeof(*this));
        depthWrite = 1;
        depthFunc = kFuncLEqual;
    }
};

struct GfxStencilStateDesc
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    int32_t stencilFuncFront;  // CompareFunction
    int32_t stencilFailOpFront;  // StencilOp
    int32_t depthFailOpFront;
    int32_t passOpFront;
    int32_t stencilFuncBack;
    int32_t stencilFailOpBack;
    int32_t depthFailOpBack;
    int32_t passOpBack;

    GfxStencilStateDesc()
    {
        std::memset(this, 0, sizeof(*this));
        readMask = 0xFF;
        writeMask = 0xFF;
        stencilFuncFront = stencilFuncBack = kFuncAlways;
    }
};

struct GfxRasterStateDesc
{
    int32_t cullMode;  // CullMode
    float depthBias;
    float slopeScaledDepthBias;

    GfxRasterStateDesc()
    {
        std::memset(this, 0, sizeof(*this));
        cullMode = kCullOff;
    }
};

static_assert(sizeof(GfxBlendStateDesc) == 28, "blend description layout");
static_assert(sizeof(GfxDepthStateDesc) == 8, "depth description layout");
static_assert(sizeof(GfxStencilStateDesc) == 36, "stencil description layout");
static_assert(sizeof(GfxRasterStateDesc) == 12, "raster description layout");

// Interned state objects: the description followed by the device's converted values (devices derive).
struct DeviceBlendState
{
    GfxBlendStateDesc sourceState;
};
struct DeviceDepthState
{
    GfxDepthStateDesc sourceState;
};
struct DeviceStencilState
{
    GfxStencilStateDesc sourceState;
};
struct DeviceRasterState
{
    GfxRasterStateDesc sourceState;
};

// Orders descriptions by the bytes of the whole record, for the interning maps.
template <class T>
struct MemoryLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

struct GfxFogParams
{
    int32_t mode;  // FogMode
    float color[4];
    float start;
    float end;
    float density;
};

struct GfxVertexLight
{
    float position[4];  // w = 0: directional, xyz is the light direction
    float spotDirection[4];
    float color[4];
    float range;
    float quadAtten;
    float spotAngle;  // degrees; -1 for lights that are not spots
    int32_t type;     // 1 = directional

    GfxVertexLight()
    {
        std::memset(this, 0, sizeof(*this));
        spotAngle = -1.0f;
    }
};

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2
};
