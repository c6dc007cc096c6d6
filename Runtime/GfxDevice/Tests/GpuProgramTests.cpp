// GPU program texts: which ones the OpenGL ES 1.1 device accepts (none), the reports for rejected texts,
// the cache that judges each text once, and the parameter lists programs fill.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// gtest builds a new fixture for each test, so context and device start fresh. The validity check
// sits in SetUp because ASSERT macros cannot be used in a constructor; when it fails, the test
// body is not run.
class GpuProgramGLESTest : public ::testing::Test
{
protected:
    GpuProgramGLESTest() : m_Gfx(1, &CreateGfxDeviceGLES) {}
    void SetUp() override { ASSERT_TRUE(m_Gfx.IsValid()); }
    HeadlessGfx m_Gfx;
};
}  // namespace

TEST_F(GpuProgramGLESTest, NoProgramTextIsSupportedOnThisDevice)
{
    const char* const texts[] = {"!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif", "!!ARBfp1.0 MOV result.color, 1;",
                                 "3.0-!!ARBvp1.0", "!!GLSL", "vs_2_0", "ps_3_0", "sce_fp_rsx", "!!ATIfs1.0",
                                 "!!error", "", "something else"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsGpuProgramSupported(text));
    }
}

TEST_F(GpuProgramGLESTest, RejectedTextsAreReportedAsTheirKindRequires)
{
    struct Case
    {
        std::string text;
        const char* error;    // added to the error list, or null
        const char* console;  // printed, or null
    };
    // An unrecognized text is quoted up to its tenth character: the twelve characters of "twelve
    // chars" are cut to "twelve cha", while "short" is quoted whole and still gets the trailing
    // dots.
    const Case cases[] = {
        {"!!GLES\nvoid main(){}", nullptr, nullptr},
        {"!!ARBfp1.0 MOV result.color, 1;", nullptr, nullptr},
        {"vs_1_1 dcl_position v0", nullptr, nullptr},
        {"!!ATIfs1.0 x", nullptr, "@TODO: found ATIfs1.0 shader; those are not supported anymore\n"},
        {"!!error", nullptr, "Shader had programs with errors, disabling subshader\n"},
        {"", "Empty program string", nullptr},
        {"twelve chars", "Unrecognized program string: twelve cha ...", nullptr},
        {"short", "Unrecognized program string: short ...", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Capture and error list are made anew for each case, so what one text reports cannot
        // count for the next.
        ScopedLogCapture capture;
        ShaderErrors errors;
        EXPECT_EQ(CreateGpuProgram(c.text, errors), nullptr);
        if (c.error)
        {
            ASSERT_EQ(errors.GetErrors().size(), 1u);
            EXPECT_EQ(errors.GetErrors()[0].message, c.error);
            EXPECT_EQ(errors.GetErrors()[0].line, -1);
        }
        else
            EXPECT_TRUE(errors.IsEmpty());
        EXPECT_EQ(capture.ConsoleText(), c.console ? c.console : "");
        // Zero even for the texts that print: console output is not counted as a log entry.
        EXPECT_EQ(capture.Count(), 0u);
    }
}

TEST_F(GpuProgramGLESTest, EachRejectedTextIsJudgedOnce)
{
    // No other test here uses this text, so its first judgement falls in this test. Had it been
    // cached already, the first call would print nothing and the check on its console text would
    // fail.
    const std::string text = "!!ATIfs1.0 judged once";
    ShaderErrors errors;
    {
        ScopedLogCapture capture;
        EXPECT_EQ(CreateGpuProgram(text, errors), nullptr);
        EXPECT_FALSE(capture.ConsoleText().empty());
    }
    // Read after the first call, so the comparison below does not depend on how many misses came
    // before.
    const int misses = GetGpuProgramCacheMisses();
    ScopedLogCapture capture;
    EXPECT_EQ(CreateGpuProgram(text, errors), nullptr);
    EXPECT_TRUE(capture.ConsoleText().empty());
    EXPECT_EQ(GetGpuProgramCacheMisses(), misses);
}

TEST(GpuProgramParameters, ValueMatrixAndTextureParamsFillTheirLists)
{
    GpuProgramParameters params;
    // A four-component name ending in _ST also yields a scale and offset entry, named by cutting
    // those three characters: _MainTex_ST gives _MainTex, at index 3.
    params.AddValueParam(FastPropertyName("_MainTex_ST"), 3, 4);
    params.AddValueParam(FastPropertyName("_Color"), 4, 4);
    params.AddValueParam(FastPropertyName("_ST"), 5, 4);       // too short to name a texture
    params.AddValueParam(FastPropertyName("_Bump_ST"), 6, 2);  // not a four-component value
    ASSERT_EQ(params.GetTextureScaleOffsetParams().size(), 1u);
    EXPECT_EQ(params.GetTextureScaleOffsetParams()[0].index, 3);
    EXPECT_STREQ(params.GetTextureScaleOffsetParams()[0].textureName.GetName(), "_MainTex");
    // All four stay value parameters, including the two turned down as scale and offset.
    EXPECT_EQ(params.GetValueParams().size(), 4u);

    // Recognised names land in a slot of the built-in table, other names go to the general list. A
    // slot that got no matrix has index -1, as the projection one does here.
    params.AddMatrixParam(7, "glstate_matrix_mvp", 4, 4);
    params.AddMatrixParam(8, "_glesNormalMatrix", 3, 3);
    params.AddMatrixParam(9, "_MyMatrix", 4, 4);
    EXPECT_EQ(params.GetBuiltinMatrixParams()[kShaderMatMVP].gpuIndex, 7);
    EXPECT_EQ(params.GetBuiltinMatrixParams()[kShaderMatGlesNormalMatrix].rows, 3);
    EXPECT_EQ(params.GetBuiltinMatrixParams()[kShaderMatProj].gpuIndex, -1);
    ASSERT_EQ(params.GetMatrixParams().size(), 1u);
    EXPECT_STREQ(params.GetMatrixParams()[0].name.GetName(), "_MyMatrix");

    params.AddTextureParam(0, FastPropertyName("_MainTex"), kTexDim2D);
    EXPECT_EQ(params.GetTextureParamCount(), 1);
    EXPECT_EQ(params.GetValuesSize(), 4 * 16 + 64 + 96);
}

TEST_F(GpuProgramGLESTest, AtMostEightScaleOffsetsArePendingPerDraw)
{
    GpuProgramParameters params;
    // Nine parameters, _Tex0_ST to _Tex8_ST, one more than the queue takes. The loop counter
    // doubles as the parameter index, so entry 7 must carry index 7.
    for (int i = 0; i < 9; ++i)
        params.AddValueParam(FastPropertyName(("_Tex" + std::to_string(i) + "_ST").c_str()), i, 4);
    GfxDevice& device = m_Gfx.Device();
    // The accessor returns a reference, which lets the test empty the queue here and again at the
    // end.
    device.GetPendingTextureScaleOffsetCount() = 0;
    QueueTextureScaleOffsets(params, 42);
    ASSERT_EQ(device.GetPendingTextureScaleOffsetCount(), 8);
    EXPECT_EQ(device.GetPendingTextureScaleOffsets()[7].paramIndex, 7);
    EXPECT_EQ(device.GetPendingTextureScaleOffsets()[0].programHandle, 42);

    // The texture stage of that name fills the value.
    TexEnvData data = {};
    // Entry 2 was queued for _Tex2_ST, so the stage named _Tex2 must fill that one.
    data.name = FastPropertyName("_Tex2");
    data.textureID = device.CreateTextureID();
    data.dimension = kTexDim2D;
    data.identityMatrix = true;
    data.scaleOffset[0] = 2;
    data.scaleOffset[3] = 0.5f;
    ApplyTexEnvData(0, data);
    EXPECT_EQ(device.GetPendingTextureScaleOffsets()[2].value[0], 2);
    EXPECT_EQ(device.GetPendingTextureScaleOffsets()[2].value[3], 0.5f);
    device.GetPendingTextureScaleOffsetCount() = 0;
}
