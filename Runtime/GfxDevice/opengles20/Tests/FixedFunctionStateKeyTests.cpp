// The key built from the recorded fixed-function state, and which keys the three caches tell apart.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles20/FixedFunctionGLES20.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Inputs with lighting, alpha test and colour material off, from which each test changes only what
// it is about. All light types are set to directional, so a test that raises the light count gets
// defined types without filling them in.
FixedFunctionInputsGLES20 PlainState()
{
    FixedFunctionInputsGLES20 state;
    state.lighting = 0;
    state.alphaFunc = -1;
    state.colorMaterial = kColorMatDisabled;
    state.vertexColorsPresent = true;
    for (int& type : state.lightType)
        type = kLightDirectional;
    return state;
}

// Two keys are the same to an ordered container when neither sorts before the other. Passing the
// ordering as a pointer lets one helper serve the full, vertex and fragment comparisons.
bool Equivalent(bool (*less)(const FixedFunctionStateKey&, const FixedFunctionStateKey&),
                const FixedFunctionStateKey& a, const FixedFunctionStateKey& b)
{
    return !less(a, b) && !less(b, a);
}
}  // namespace

// Directional lights keep their exact number, so three give 3. As soon as one light is a point
// light the count is rounded up to 4 or 8: one point gives 4, one point with three directional
// also 4, five points 8. States with one to four such lights therefore share a program.
TEST(FixedFunctionStateKey, LightsGiveCountsThatShareProgramsAcrossOneToFourPointLights)
{
    struct Case
    {
        const char* name;
        int lights;
        int pointLights;  // the first lights are points, the rest directional
        int expectedCount;
        int expectedDirectional;
    } cases[] = {
        {"one directional", 1, 0, 1, 1},  {"three directional", 3, 0, 3, 1}, {"one point", 1, 1, 4, 0},
        {"three points", 3, 3, 4, 0},     {"mixed four", 4, 1, 4, 0},        {"five points", 5, 5, 8, 0},
        {"no lights", 0, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        FixedFunctionInputsGLES20 state = PlainState();
        state.lighting = 1;
        state.separateSpecular = 1;
        state.lightCount = c.lights;
        // Turns only the first lights into points. The others keep the directional type from
        // PlainState, which is how "mixed four" gets one point and three directional lights.
        for (int i = 0; i < c.pointLights; ++i)
            state.lightType[i] = kLightPoint;
        const FixedFunctionStateKey key = BuildFixedFunctionStateKey(state, 0);
        EXPECT_EQ(key.lightingEnabled, 1) << c.name;
        EXPECT_EQ(key.lightCount, c.expectedCount) << c.name;
        EXPECT_EQ(key.onlyDirectionalLights, c.expectedDirectional) << c.name;
        EXPECT_EQ(key.specularEnabled, 1) << c.name;
    }

    // With lighting off, the three lights and the point type must not reach the key, or unlit
    // draws would be split over several programs. The directional flag is 0 here, whereas lighting
    // on with no lights gives 1.
    FixedFunctionInputsGLES20 off = PlainState();
    off.lightCount = 3;
    off.lightType[0] = kLightPoint;
    const FixedFunctionStateKey key = BuildFixedFunctionStateKey(off, 0);
    EXPECT_EQ(key.lightingEnabled, 0);
    EXPECT_EQ(key.lightCount, 0);
    EXPECT_EQ(key.onlyDirectionalLights, 0);
    EXPECT_EQ(key.specularEnabled, 1);
}

// Alpha functions that reject nothing (-1, disabled and always) all become 0 and share one shader.
// Fog modes -1 and 0 both become 0, while 1 to 3 pass through unchanged.
TEST(FixedFunctionStateKey, AlphaFogAndColourFieldsFoldTheirUnknownValues)
{
    struct Case
    {
        int alphaFunc;
        int fogMode;
        int colorMaterial;
        bool vertexColors;
        // The uniform colour flag is the reverse of vertexColors: it is 1 only in the row whose
        // vertices bring no colours.
        int expectedAlpha, expectedFog, expectedAD, expectedEmission, expectedUniformColor;
    } cases[] = {
        {-1, -1, kColorMatDisabled, true, 0, 0, 0, 0, 0},
        {kFuncDisabled, 0, kColorMatAmbientAndDiffuse, false, 0, 0, 1, 0, 1},
        {kFuncAlways, 2, kColorMatEmission, true, 0, 2, 0, 1, 0},
        // "Never" keeps its test so that nothing is drawn.
        {kFuncNever, 3, kColorMatDisabled, true, kFuncNever, 3, 0, 0, 0},
        {kFuncGreater, 1, kColorMatDisabled, true, kFuncGreater, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        FixedFunctionInputsGLES20 state = PlainState();
        state.lighting = 1;
        state.alphaFunc = c.alphaFunc;
        state.colorMaterial = c.colorMaterial;
        state.vertexColorsPresent = c.vertexColors;
        // The fog mode is a separate argument and not part of the recorded inputs, so each row
        // supplies it here.
        const FixedFunctionStateKey key = BuildFixedFunctionStateKey(state, c.fogMode);
        EXPECT_EQ(key.alphaTest, c.expectedAlpha) << c.alphaFunc;
        EXPECT_EQ(key.fogMode, c.expectedFog) << c.fogMode;
        EXPECT_EQ(key.colorMaterialAmbientDiffuse, c.expectedAD);
        EXPECT_EQ(key.colorMaterialEmission, c.expectedEmission);
        EXPECT_EQ(key.useUniformColor, c.expectedUniformColor);
    }

    // Declared only now, so that the message checked below can come from nothing but the
    // unsupported mode.
    ScopedLogCapture log;
    FixedFunctionInputsGLES20 state = PlainState();
    state.lighting = 1;
    // A value the key builder does not know. It must report it and fall back to no colour
    // material, leaving both flags at 0.
    state.colorMaterial = 7;
    const FixedFunctionStateKey key = BuildFixedFunctionStateKey(state, 0);
    EXPECT_TRUE(log.Contains("Unsupported color material mode"));
    // The sum is 0 only if both flags are, given that each is either 0 or 1.
    EXPECT_EQ(key.colorMaterialAmbientDiffuse + key.colorMaterialEmission, 0);
}

// The unit is first enabled to show that its values do reach the key, then disabled with the same
// values still in place.
TEST(FixedFunctionStateKey, DisabledUnitsKeepNeutralValuesWhateverTheyHeld)
{
    FixedFunctionInputsGLES20 state = PlainState();
    state.units[1].enabled = true;
    state.units[1].texDim = kTexDimCUBE;
    state.units[1].texGen = kTexGenCubeReflect;
    // The colour and alpha words differ, so a mix-up of the two would be noticed.
    state.units[1].colorCombiner = 0x01020304u;
    state.units[1].alphaCombiner = 0x05060708u;
    FixedFunctionStateKey enabled = BuildFixedFunctionStateKey(state, 0);
    EXPECT_EQ(enabled.texUnitEnabled[1], 1);
    EXPECT_EQ(enabled.texUnitCube[1], 1);
    EXPECT_EQ(enabled.texGenMode[1], kTexGenCubeReflect);
    EXPECT_EQ(enabled.colorCombiners[1], 0x01020304u);

    state.units[1].enabled = false;  // stale unit state
    const FixedFunctionStateKey disabled = BuildFixedFunctionStateKey(state, 0);
    const FixedFunctionStateKey plain = BuildFixedFunctionStateKey(PlainState(), 0);
    EXPECT_EQ(disabled.texUnitCube[1], 0);
    EXPECT_EQ(disabled.texGenMode[1], 0);
    // A disabled unit holds all ones here, not the word it was given, so leftovers cannot tell two
    // keys apart.
    EXPECT_EQ(disabled.colorCombiners[1], 0xFFFFFFFFu);
    EXPECT_EQ(disabled.alphaCombiners[1], 0xFFFFFFFFu);
    // Compares the complete key, including fields not checked one by one. If any stale value got
    // through, the same picture would be drawn by two different programs.
    EXPECT_TRUE(Equivalent(&FixedFunctionStateKey::LessFull, disabled, plain));
}

// If an ordering looked at a field its shader ignores, identical shaders would be compiled twice.
// If it missed a field the shader reads, two states would wrongly share one shader. Fog and
// texture coordinate generation count for both.
TEST(FixedFunctionStateKey, OrderingsIgnoreTheFieldsTheirShaderDoesNotRead)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*change)(FixedFunctionStateKey&);
        bool vertexDiffers, fragmentDiffers;
    } cases[] = {
        {"alpha test", [](FixedFunctionStateKey& k) { k.alphaTest = kFuncLess; }, false, true},
        {"lighting", [](FixedFunctionStateKey& k) { k.lightingEnabled = 1; }, true, false},
        {"light count", [](FixedFunctionStateKey& k) { k.lightCount = 4; }, true, false},
        {"uniform colour", [](FixedFunctionStateKey& k) { k.useUniformColor = 1; }, true, false},
        {"fog", [](FixedFunctionStateKey& k) { k.fogMode = 2; }, true, true},
        {"colour combiner", [](FixedFunctionStateKey& k) { k.colorCombiners[0] = 5; }, false, true},
        {"texgen", [](FixedFunctionStateKey& k) { k.texGenMode[0] = 3; }, true, true},
        {"reserved", [](FixedFunctionStateKey& k) { k.reserved = 1; }, false, true},
    };
    for (const Case& c : cases)
    {
        FixedFunctionStateKey a;
        // The unit is enabled, so the changes to its combiner and texgen are made on a unit that
        // is in use.
        a.texUnitEnabled[0] = 1;
        a.colorCombiners[0] = a.alphaCombiners[0] = 0x00010100u;
        // A copy with a single change, so any difference found is due to that one field.
        FixedFunctionStateKey b = a;
        c.change(b);
        EXPECT_FALSE(Equivalent(&FixedFunctionStateKey::LessFull, a, b)) << c.name;
        // The negation turns "equivalent" into "differs", to match the flags in the table.
        EXPECT_EQ(!Equivalent(&FixedFunctionStateKey::LessVertex, a, b), c.vertexDiffers) << c.name;
        EXPECT_EQ(!Equivalent(&FixedFunctionStateKey::LessFragment, a, b), c.fragmentDiffers) << c.name;
        // A strict order: exactly one direction holds.
        EXPECT_NE(FixedFunctionStateKey::LessFull(a, b), FixedFunctionStateKey::LessFull(b, a)) << c.name;
    }
}
