#pragma once
// Fixed-function test scenes drawn through the GfxDevice interface only, so the same cases run on both
// devices: a table of lighting, colour-material, fog, alpha-test, texgen and combiner states, each with
// the centre pixel computed by hand from the fixed-function equations.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/TextureFormat.h"

// Combiner word: sources 0 previous, 1 texture, 2 constant, 3 primary; operands 0 colour, 1 alpha,
// 2 one minus colour, 3 one minus alpha; function codes 0-11.
inline uint32_t CombinerWord(int function, int source0, int operand0, int source1 = 0, int operand1 = 0,
                             int scale = 1)
{
    return (uint32_t(scale) << 24) | (uint32_t(operand0) << 18) | (uint32_t(source0) << 16) |
           (uint32_t(function) << 8) | (uint32_t(operand1) << 2) | uint32_t(source1);
}
enum { kCombSrcPrevious = 0, kCombSrcTexture = 1, kCombSrcConstant = 2, kCombSrcPrimary = 3 };
enum { kCombOpColor = 0, kCombOpAlpha = 1, kCombOpOneMinusColor = 2, kCombOpOneMinusAlpha = 3 };

// Textures and property sheet the cases use, made on the device under test.
struct FixedFunctionTestResources
{
    TextureID solid;     // 1x1 (0.8, 0.4, 0.2, 1.0)
    TextureID quadrants; // 2x2: red, green / blue, white (bottom row first)
    ShaderForm::PropertySheet sheet;
    FastPropertyName solidName;
    FastPropertyName quadrantsName;
};

inline TextureID CreateTestTexture(GfxDevice& device, int width, int height, const uint8_t* rgba)
{
    const TextureID id = device.CreateTextureID();
    device.UploadTexture2D(id, kTexDim2D, rgba, width, height, kTexFormatRGBA32, 1, 0, 0, 0);
    device.SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    return id;
}

inline void CreateFixedFunctionTestResources(GfxDevice& device, FixedFunctionTestResources& resources)
{
    const uint8_t solid[4] = {204, 102, 51, 255};
    const uint8_t quadrants[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    resources.solid = CreateTestTexture(device, 1, 1, solid);
    resources.quadrants = CreateTestTexture(device, 2, 2, quadrants);
    resources.solidName.Init("_FFSolidTex");
    resources.quadrantsName.Init("_FFQuadrantsTex");
    resources.sheet.GetOrCreateTexEnv(resources.solidName)->SetTextureInfo(resources.solid, kTexDim2D, nullptr);
    resources.sheet.GetOrCreateTexEnv(resources.quadrantsName)
        ->SetTextureInfo(resources.quadrants, kTexDim2D, nullptr);
}

// Plain state: no blending, depth or culling, lighting and fog off, no textures, white colour,
// orthographic projection of (-1..1, -1..1) onto the whole viewport, identity view.
inline void ResetFixedFunctionState(GfxDevice& device, int width, int height)
{
    GfxBlendStateDesc blend;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    GfxDepthStateDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterStateDesc raster;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxStencilStateDesc stencil;
    device.SetStencilState(device.CreateStencilState(stencil), 0);

    device.SetViewport(0, 0, width, height);
    float matrix[16];
    TestSetOrtho(matrix, -1, 1, -1, 1, -100, 100);
    device.SetProjectionMatrix(matrix);
    TestSetIdentity(matrix);
    device.SetViewMatrix(matrix);

    device.SetFFLighting(false, false, kColorMatDisabled);
    device.DisableLights(0);
    device.DisableFog();
    device.SetNormalizationBackface(kNormalize, false);
    device.SetTextureCombiners(nullptr, nullptr);
    const float white[4] = {1, 1, 1, 1};
    device.SetColor(white);
}

// A quad over (-1..1, -1..1) at depth z facing +z, drawn in immediate mode with one colour and
// texture coordinates 0..1 on every unit.
inline void DrawImmediateQuad(GfxDevice& device, float z, const float color[4])
{
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        device.ImmediateNormal(0, 0, 1);
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
        device.ImmediateTexCoordAll(corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f, 0);
        device.ImmediateVertex(corner[0], corner[1], z);
    }
    device.ImmediateEnd();
}

// The same quad from the dynamic buffer with positions and normals only (for texgen cases).
inline void DrawDynamicQuadPositionsNormals(GfxDevice& device, float z)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(3, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return;
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    float* out = static_cast<float*>(vertices);
    for (const auto& corner : corners)
    {
        *out++ = corner[0];
        *out++ = corner[1];
        *out++ = z;
        *out++ = 0;
        *out++ = 0;
        *out++ = 1;
    }
    vbo.ReleaseChunk(4, 0);
    vbo.DrawChunk(channels, 2);
}

inline GfxVertexLight MakeDirectionalLight(float dx, float dy, float dz, float intensity)
{
    GfxVertexLight light;
    light.position[0] = dx;
    light.position[1] = dy;
    light.position[2] = dz;
    light.position[3] = 0;
    light.color[0] = light.color[1] = light.color[2] = intensity;
    light.color[3] = 1;
    light.type = kLightDirectional;
    return light;
}

inline GfxVertexLight MakePointLight(float x, float y, float z, float quadAtten)
{
    GfxVertexLight light;
    light.position[0] = x;
    light.position[1] = y;
    light.position[2] = z;
    light.position[3] = 1;
    light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1;
    light.quadAtten = quadAtten;
    light.type = kLightPoint;
    return light;
}

// One row of the table: set state, draw, and what the centre pixel must be.
struct FixedFunctionCase
{
    std::string name;
    std::function<void(GfxDevice&, FixedFunctionTestResources&)> draw;
    RGBA8Pixel expected;
    int tolerance;
    // False where the devices are specified to differ (the case is then checked per device).
    bool sameOnBothDevices;
};

inline void SetLitMaterial(GfxDevice& device)
{
    const float ambient[4] = {1, 1, 1, 1};
    const float diffuse[4] = {0.8f, 0.6f, 0.4f, 1};
    const float black[4] = {0, 0, 0, 1};
    const float sceneAmbient[4] = {0.1f, 0.1f, 0.1f, 1};
    device.SetFFLighting(true, false, kColorMatDisabled);
    device.SetMaterial(ambient, diffuse, black, black, 0);
    device.SetAmbient(sceneAmbient);
}

// Lit colour of the material above: scene ambient 0.1 plus diffuse x intensity.
inline RGBA8Pixel LitPixel(float intensity)
{
    return MakePixel(0.1f + 0.8f * intensity, 0.1f + 0.6f * intensity, 0.1f + 0.4f * intensity, 1);
}

// Draws the white immediate quad with one stage that shows the named texture of the sheet (replace
// combiner); the combiners are unset before they are deleted.
inline void DrawTexturedQuad(GfxDevice& device, ShaderForm::PropertySheet& sheet, const FastPropertyName& texName)
{
    ShaderForm::TextureBinding stage;
    stage.texName = texName;
    stage.colorCombiner = stage.alphaCombiner = CombinerWord(0, kCombSrcTexture, kCombOpColor);
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, &sheet);
    device.SetTextureCombiners(combiners, &sheet);
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(device, 0, white);
    device.SetTextureCombiners(nullptr, nullptr);
    device.DeleteTextureCombiners(combiners);
}

// Draws the positions-and-normals quad with one stage showing the named texture, its coordinates made by
// texGen; placeQuad sets the matrices the case needs before the draw.
template <class PlaceQuad>
inline void DrawTexGenQuad(GfxDevice& d, FixedFunctionTestResources& r, const FastPropertyName& texName,
                           TexGenMode texGen, PlaceQuad placeQuad)
{
    ShaderForm::TextureBinding stage;
    stage.texName = texName;
    stage.colorCombiner = stage.alphaCombiner = CombinerWord(0, kCombSrcTexture, kCombOpColor);
    r.sheet.GetOrCreateTexEnv(texName)->SetTexGen(texGen);
    TextureCombinersHandle combiners = d.CreateTextureCombiners(1, &stage, &r.sheet);
    d.SetTextureCombiners(combiners, &r.sheet);
    placeQuad();
    DrawDynamicQuadPositionsNormals(d, 0);
    d.DeleteTextureCombiners(combiners);
    r.sheet.GetOrCreateTexEnv(texName)->SetTexGen(kTexGenDisabled);
}

inline std::vector<FixedFunctionCase> MakeFixedFunctionCases()
{
    std::vector<FixedFunctionCase> cases;
    const float white[4] = {1, 1, 1, 1};

    // Lights: the quad faces +z; a directional light shining along (0, -0.6, -0.8) hits it at N.L = 0.8.
    cases.push_back({"DirectionalLight",
                     [white](GfxDevice& d, FixedFunctionTestResources&) {
                         SetLitMaterial(d);
                         d.SetLight(0, MakeDirectionalLight(0, -0.6f, -0.8f, 1));
                         DrawImmediateQuad(d, 0, white);
                     },
                     LitPixel(0.8f), 3, true});
    for (int count = 2; count <= 4; ++count)
    {
        cases.push_back({"DirectionalLights" + std::to_string(count),
                         [white, count](GfxDevice& d, FixedFunctionTestResources&) {
                             SetLitMaterial(d);
                             for (int i = 0; i < count; ++i)
                                 d.SetLight(i, MakeDirectionalLight(0, 0, -1, 0.2f));
                             DrawImmediateQuad(d, 0, white);
                         },
                         LitPixel(0.2f * count), 3, true});
    }
    // A point light 2 above the centre: every corner lies at distance sqrt(6), N.L = 2 / sqrt(6).
    {
        const float q = 0.25f;
        const float intensity = (2.0f / std::sqrt(6.0f)) / (1.0f + q * 6.0f);
        cases.push_back({"PointLight",
                         [white, q](GfxDevice& d, FixedFunctionTestResources&) {
                             SetLitMaterial(d);
                             d.SetLight(0, MakePointLight(0, 0, 2, q));
                             DrawImmediateQuad(d, 0, white);
                         },
                         LitPixel(intensity), 3, true});
    }
    // A 90-degree spot above the centre pointing down: corners at 35.3 degrees off axis, inside the cone;
    // the fixed-function falloff is cos^exponent with exponent 18 - 90 * 0.1.
    {
        const float cosine = 2.0f / std::sqrt(6.0f);
        const float intensity = cosine * std::pow(cosine, 18.0f - 9.0f);
        cases.push_back({"SpotLight",
                         [white](GfxDevice& d, FixedFunctionTestResources&) {
                             SetLitMaterial(d);
                             GfxVertexLight light = MakePointLight(0, 0, 2, 0);
                             light.spotDirection[2] = -1;
                             light.spotAngle = 90;
                             light.type = kLightSpot;
                             d.SetLight(0, light);
                             DrawImmediateQuad(d, 0, white);
                         },
                         LitPixel(intensity), 3, false});
    }
    // Colour material: the vertex colour stands in for ambient and diffuse.
    {
        const float color[4] = {0.5f, 0.25f, 0.75f, 1};
        cases.push_back({"ColorMaterialAmbientAndDiffuse",
                         [color](GfxDevice& d, FixedFunctionTestResources&) {
                             SetLitMaterial(d);
                             d.SetFFLighting(true, false, kColorMatAmbientAndDiffuse);
                             d.SetLight(0, MakeDirectionalLight(0, 0, -1, 1));
                             DrawImmediateQuad(d, 0, color);
                         },
                         MakePixel(0.55f, 0.275f, 0.825f, 1), 3, true});
    }

    // Fog over a red quad 5 units in front of the eye, fog colour blue.
    struct FogCase
    {
        const char* name;
        int mode;
        float factor;
    };
    const FogCase fogCases[] = {{"FogLinear", kFogLinear, (10.0f - 5.0f) / (10.0f - 0.0f)},
                                {"FogExp", kFogExp, std::exp(-0.1f * 5.0f)},
                                {"FogExp2", kFogExp2, std::exp(-(0.1f * 5.0f) * (0.1f * 5.0f))}};
    for (const FogCase& fog : fogCases)
    {
        const int mode = fog.mode;
        cases.push_back({fog.name,
                         [mode](GfxDevice& d, FixedFunctionTestResources&) {
                             GfxFogParams params = {mode, {0, 0, 1, 1}, 0.0f, 10.0f, 0.1f};
                             d.EnableFog(params);
                             const float red[4] = {1, 0, 0, 1};
                             DrawImmediateQuad(d, -5, red);
                         },
                         MakePixel(fog.factor, 0, 1 - fog.factor, 1), 3, true});
    }

    // Alpha test of a quad with alpha 0.5 over the grey background: passing shows the quad (green).
    struct AlphaCase
    {
        const char* name;
        int func;
        float ref;
        bool passes;
    };
    const AlphaCase alphaCases[] = {{"AlphaNever", kFuncNever, 0.2f, false},
                                    {"AlphaAlways", kFuncAlways, 0.9f, true},
                                    {"AlphaDisabled", kFuncDisabled, 0.9f, true},
                                    {"AlphaLessPass", kFuncLess, 0.6f, true},
                                    {"AlphaLessFail", kFuncLess, 0.4f, false},
                                    {"AlphaGreaterPass", kFuncGreater, 0.4f, true},
                                    {"AlphaGreaterFail", kFuncGreater, 0.6f, false},
                                    {"AlphaLEqualFail", kFuncLEqual, 0.3f, false},
                                    {"AlphaGEqualPass", kFuncGEqual, 0.3f, true},
                                    {"AlphaNotEqualPass", kFuncNotEqual, 0.9f, true}};
    for (const AlphaCase& alpha : alphaCases)
    {
        const int func = alpha.func;
        const float ref = alpha.ref;
        cases.push_back({alpha.name,
                         [func, ref](GfxDevice& d, FixedFunctionTestResources&) {
                             GfxBlendStateDesc blend;
                             blend.alphaTestFunc = func;
                             d.SetBlendState(d.CreateBlendState(blend), ref);
                             const float green[4] = {0, 1, 0, 0.5f};
                             DrawImmediateQuad(d, 0, green);
                         },
                         alpha.passes ? MakePixel(0, 1, 0, 0.5f) : MakePixel(0.5f, 0.5f, 0.5f, 1), 2, true});
    }

    // Texture-coordinate generation on the 2x2 quadrant texture; the centre pixel of the quad sits where
    // (x, y) = (0.25, 0.25) in object space after the quad is scaled by 0.5 around the origin.
    {
        cases.push_back({"TexGenObjectLinear",
                         [](GfxDevice& d, FixedFunctionTestResources& r) {
                             DrawTexGenQuad(d, r, r.quadrantsName, kTexGenObject, [&d] {
                                 // World matrix moves the quad so object (0.75, 0.75) lands on the centre pixel.
                                 float world[16];
                                 TestSetIdentity(world);
                                 world[12] = world[13] = -0.75f;
                                 d.SetWorldMatrix(world);
                             });
                         },
                         // Object (0.75, 0.75) samples the top-right texel: white.
                         MakePixel(1, 1, 1, 1), 2, true});
        cases.push_back({"TexGenEyeLinear",
                         [](GfxDevice& d, FixedFunctionTestResources& r) {
                             DrawTexGenQuad(d, r, r.quadrantsName, kTexGenEyeLinear, [&d] {
                                 // The view moves eye space so the centre pixel is at eye (0.25, 0.75): top-left
                                 // texel.
                                 float view[16];
                                 TestSetIdentity(view);
                                 view[12] = 0.25f;
                                 view[13] = 0.75f;
                                 d.SetViewMatrix(view);
                                 float projection[16];
                                 TestSetOrtho(projection, -0.75f, 1.25f, -0.25f, 1.75f, -100, 100);
                                 d.SetProjectionMatrix(projection);
                             });
                         },
                         MakePixel(0, 0, 1, 1), 2, true});
        cases.push_back({"TexGenSphereMap",
                         [](GfxDevice& d, FixedFunctionTestResources& r) {
                             DrawTexGenQuad(d, r, r.solidName, kTexGenSphereMap, [] {});
                         },
                         MakePixel(0.8f, 0.4f, 0.2f, 1), 2, true});
    }

    // Two-argument combiner operations: texture T = (0.8, 0.4, 0.2, 1) against primary P.
    struct CombinerCase
    {
        const char* name;
        int function;
        float primary[4];
        RGBA8Pixel expected;
        bool same;
    };
    const float t[4] = {0.8f, 0.4f, 0.2f, 1.0f};
    const float p[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    const float pDot[4] = {1.0f, 0.5f, 0.5f, 1.0f};
    const float dot = 4.0f * ((t[0] - 0.5f) * (pDot[0] - 0.5f) + (t[1] - 0.5f) * (pDot[1] - 0.5f) +
                              (t[2] - 0.5f) * (pDot[2] - 0.5f));
    const float constantAlpha = 0.25f;
    const CombinerCase combinerCases[] = {
        {"CombinerReplace", 0, {p[0], p[1], p[2], p[3]}, MakePixel(t[0], t[1], t[2], t[3]), true},
        {"CombinerModulate", 1, {p[0], p[1], p[2], p[3]}, MakePixel(t[0] * p[0], t[1] * p[1], t[2] * p[2], t[3] * p[3]), true},
        {"CombinerAdd", 2, {p[0], p[1], p[2], p[3]}, MakePixel(t[0] + p[0], t[1] + p[1], t[2] + p[2], t[3] + p[3]), true},
        {"CombinerAddSigned", 3, {p[0], p[1], p[2], p[3]},
         MakePixel(t[0] + p[0] - 0.5f, t[1] + p[1] - 0.5f, t[2] + p[2] - 0.5f, t[3] + p[3] - 0.5f), true},
        {"CombinerSubtract", 4, {p[0], p[1], p[2], p[3]}, MakePixel(t[0] - p[0], t[1] - p[1], t[2] - p[2], t[3] - p[3]), true},
        {"CombinerLerpConstantAlpha", 5, {p[0], p[1], p[2], p[3]},
         MakePixel(t[0] * constantAlpha + p[0] * (1 - constantAlpha), t[1] * constantAlpha + p[1] * (1 - constantAlpha),
                   t[2] * constantAlpha + p[2] * (1 - constantAlpha), t[3] * constantAlpha + p[3] * (1 - constantAlpha)),
         false},
        {"CombinerDot3", 6, {pDot[0], pDot[1], pDot[2], pDot[3]}, MakePixel(dot, dot, dot, t[3] * pDot[3]), false},
        {"CombinerDot3Alpha", 7, {pDot[0], pDot[1], pDot[2], pDot[3]}, MakePixel(dot, dot, dot, dot), true},
    };
    for (const CombinerCase& combiner : combinerCases)
    {
        const int function = combiner.function;
        const float primary[4] = {combiner.primary[0], combiner.primary[1], combiner.primary[2], combiner.primary[3]};
        cases.push_back({combiner.name,
                         [function, primary, constantAlpha](GfxDevice& d, FixedFunctionTestResources& r) {
                             ShaderForm::TextureBinding stage;
                             stage.texName = r.solidName;
                             stage.colorCombiner = CombinerWord(function, kCombSrcTexture, kCombOpColor, kCombSrcPrimary,
                                                                kCombOpColor);
                             // The alpha word modulates unless the case is about the alpha operation too.
                             stage.alphaCombiner = function == 7 ? stage.colorCombiner
                                                                 : CombinerWord(function == 6 ? 1 : function,
                                                                                kCombSrcTexture, kCombOpAlpha,
                                                                                kCombSrcPrimary, kCombOpAlpha);
                             stage.hasConstantColor = true;
                             stage.constantColor = ShaderForm::VectorValue(0, 0, 0, constantAlpha);
                             TextureCombinersHandle combiners = d.CreateTextureCombiners(1, &stage, &r.sheet);
                             d.SetTextureCombiners(combiners, &r.sheet);
                             DrawImmediateQuad(d, 0, primary);
                             d.DeleteTextureCombiners(combiners);
                         },
                         combiner.expected, 3, combiner.same});
    }
    // A colour above 1 meets the texture as it is and the stage's result is clamped:
    // the clamp of T x (2, 1, 0.5, 1).
    cases.push_back({"OverBrightColourModulatesTheTexture",
                     [](GfxDevice& d, FixedFunctionTestResources& r) {
                         ShaderForm::TextureBinding stage;
                         stage.texName = r.solidName;
                         stage.colorCombiner = CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor);
                         stage.alphaCombiner = CombinerWord(1, kCombSrcTexture, kCombOpAlpha, kCombSrcPrimary, kCombOpAlpha);
                         TextureCombinersHandle combiners = d.CreateTextureCombiners(1, &stage, &r.sheet);
                         d.SetTextureCombiners(combiners, &r.sheet);
                         const float bright[4] = {2.0f, 1.0f, 0.5f, 1.0f};
                         d.SetColor(bright);
                         DrawDynamicQuadPositionsNormals(d, 0);
                         const float white[4] = {1, 1, 1, 1};
                         d.SetColor(white);
                         d.SetTextureCombiners(nullptr, nullptr);
                         d.DeleteTextureCombiners(combiners);
                     },
                     MakePixel(1.0f, t[1], t[2] * 0.5f, t[3]), 3, true});
    return cases;
}

// Draws one case on a fresh frame (grey background) and returns the centre pixel.
inline RGBA8Pixel DrawFixedFunctionCase(HeadlessGfx& gfx, FixedFunctionTestResources& resources,
                                        const FixedFunctionCase& testCase)
{
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    device.Clear(kGfxClearColor | kGfxClearDepth, grey, 1.0f, 0);
    testCase.draw(device, resources);
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    return gfx.ReadPixel(gfx.Width() / 2, gfx.Height() / 2);
}
