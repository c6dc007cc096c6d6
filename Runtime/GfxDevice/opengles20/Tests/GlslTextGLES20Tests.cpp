// Splitting "!!GLES" program texts into sections, the prelude, and the fog patch.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles20/GlslTextGLES20.h"

// Checks the text steps that turn a "!!GLES" program into GLSL sources, with no GL context
// involved. ExtractShaderSection cuts out one section and hands back the rest, the Make functions
// insert the prelude, and PatchFogIntoGlsl edits a vertex and a fragment source in place. Results
// are compared as exact strings, so spaces and line ends are part of what is fixed here.
TEST(GlslTextGLES20, ExtractShaderSection)
{
    // The section starts right behind its name, so it keeps that line's newline, and it ends
    // before the matching #endif. The #endif line leaves the remainder together with its newline:
    // "A", the section and "B" become "\nv\n" and "A\nB\n". Inner conditionals are counted, so
    // their #endif does not close the section. If the section is missing or never closed, the
    // result is empty and the remainder is the whole text.
    struct Case
    {
        const char* name;
        const char* text;
        const char* section;
        const char* expected;
        const char* expectedRemainder;
    } cases[] = {
        {"plain", "A\n#ifdef VERTEX\nv\n#endif\nB\n", "VERTEX", "\nv\n", "A\nB\n"},
        {"nested conditionals stay inside", "#ifdef VERTEX\n#if X\na\n#else\nb\n#endif\nc\n#endif\nZ",
         "VERTEX", "\n#if X\na\n#else\nb\n#endif\nc\n", "Z"},
        {"missing section", "A\n#ifdef FRAGMENT\nf\n#endif\n", "VERTEX", "", "A\n#ifdef FRAGMENT\nf\n#endif\n"},
        {"unclosed section", "#ifdef VERTEX\nv\n", "VERTEX", "", "#ifdef VERTEX\nv\n"},
        {"closing at the very end", "#ifdef VERTEX\nv\n#endif", "VERTEX", "\nv\n", ""},
    };
    for (const Case& c : cases)
    {
        std::string remainder;
        EXPECT_EQ(ExtractShaderSection(c.section, c.text, &remainder), c.expected) << c.name;
        EXPECT_EQ(remainder, c.expectedRemainder) << c.name;
    }
}

// The second call works on the remainder of the first, so what is left at the end belongs to
// neither section. The blank line in the results is the newline each section keeps at its start.
TEST(GlslTextGLES20, TextOutsideBothSectionsGoesBeforeEachPart)
{
    const std::string source = "uniform vec4 shared;\n#ifdef VERTEX\nvertex\n#endif\n#ifdef FRAGMENT\nfragment\n#endif\n";
    std::string remainder, shared;
    const std::string vertex = ExtractShaderSection("VERTEX", source, &remainder);
    const std::string fragment = ExtractShaderSection("FRAGMENT", remainder, &shared);
    EXPECT_EQ(shared + vertex, "uniform vec4 shared;\n\nvertex\n");
    EXPECT_EQ(shared + fragment, "uniform vec4 shared;\n\nfragment\n");
}

// Blank lines and spaces around a leading #version are accepted, and a missing newline behind it
// is added. Any other line ends the leading block, so with #define first the prelude goes to the
// very top.
TEST(GlslTextGLES20, PreludeGoesAfterLeadingVersionAndExtensionLines)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"void main() {}\n", "#define IN_HIGHP highp\n#define IN_MEDIUMP mediump\n#define IN_LOWP lowp\nvoid main() {}\n"},
        {"#version 100\n#extension GL_OES_standard_derivatives : enable\nvoid main() {}\n",
         "#version 100\n#extension GL_OES_standard_derivatives : enable\n#define IN_HIGHP highp\n#define IN_MEDIUMP "
         "mediump\n#define IN_LOWP lowp\nvoid main() {}\n"},
        {"\n  # version 100\nx", "\n  # version 100\n#define IN_HIGHP highp\n#define IN_MEDIUMP mediump\n#define IN_LOWP lowp\nx"},
        {"#version 100", "#version 100\n#define IN_HIGHP highp\n#define IN_MEDIUMP mediump\n#define IN_LOWP lowp\n"},
        {"#define A 1\n#version 100\n",
         "#define IN_HIGHP highp\n#define IN_MEDIUMP mediump\n#define IN_LOWP lowp\n#define A 1\n#version 100\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeGlslVertexSource(c.text), c.expected) << c.text;
    // Fragment sources also get a default float precision, because GLSL ES defines none for
    // fragment shaders.
    EXPECT_EQ(MakeGlslFragmentSource("#version 100\nx"),
              "#version 100\n#define IN_HIGHP highp\n#define IN_MEDIUMP mediump\n#define IN_LOWP lowp\n"
              "precision mediump float;\nx");
}

TEST(GlslTextGLES20, FogPatchPerMode)
{
    // Indexed by fog mode, so entry 0 stays unused. Linear fog reads z and w of the parameters,
    // exponential fog y, and squared exponential fog x, where the product is squared before exp2.
    const char* const vertexCode[4] = {
        nullptr,
        "  _vemta_FogVar = clamp (_vemta_FogParams.z * gl_Position.z + _vemta_FogParams.w, 0.0, 1.0);\n",
        "  float _patchFog = _vemta_FogParams.y * gl_Position.z;\n  _vemta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
        "  float _patchFog = _vemta_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _vemta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"};
    for (int mode = 1; mode <= 3; ++mode)
    {
        // The Windows line end checks that the code goes in after the complete "\r\n" and does not
        // split it.
        std::string vertex = "void main() {\n  gl_Position = p;\r\n}\n";
        std::string fragment = "void main() {\n  gl_FragColor = c;\n}\n";
        ASSERT_TRUE(PatchFogIntoGlsl(vertex, fragment, mode)) << mode;
        EXPECT_EQ(vertex, std::string("uniform highp vec4 _vemta_FogParams;\nvarying lowp float _vemta_FogVar;\n"
                                      "void main() {\n  gl_Position = p;\r\n") +
                              vertexCode[mode] + "}\n");
        // The variable is 1 without fog and 0 in full fog, so mix returns the shader's own colour
        // at 1.
        EXPECT_EQ(fragment, "uniform lowp vec4 _vemta_FogColor;\nvarying lowp float _vemta_FogVar;\n"
                            "void main() {\n  gl_FragColor = c;\n"
                            "  gl_FragColor.rgb = mix (_vemta_FogColor.rgb, gl_FragColor.rgb, _vemta_FogVar);\n}\n");
    }
}

// When both outputs are written, gl_FragData[0] gets the fog. The code goes in directly behind
// that statement's semicolon, even when more code follows on the same line.
TEST(GlslTextGLES20, FogPatchPrefersFragDataAndKeepsDirectivesFirst)
{
    std::string vertex = "#version 100\nvoid main() { gl_Position = p; }\n";
    std::string fragment = "#version 100\n#extension GL_EXT_draw_buffers : require\n"
                           "void main() { gl_FragColor = a; gl_FragData[0] = b; x(); }\n";
    ASSERT_TRUE(PatchFogIntoGlsl(vertex, fragment, 2));
    // Finding the text at position 0 means that the source begins with it, so the declarations
    // stand directly behind the directives.
    EXPECT_EQ(vertex.find("#version 100\nuniform highp vec4 _vemta_FogParams;\n"), 0u) << vertex;
    EXPECT_EQ(fragment.find("#version 100\n#extension GL_EXT_draw_buffers : require\nuniform lowp vec4 _vemta_FogColor;\n"),
              0u)
        << fragment;
    EXPECT_NE(fragment.find("gl_FragData[0] = b;  gl_FragData[0].rgb = mix (_vemta_FogColor.rgb, gl_FragData[0].rgb, "
                            "_vemta_FogVar);\n x();"),
              std::string::npos)
        << fragment;
}

// A statement followed by nothing but line ends counts as having no place for the fog code.
TEST(GlslTextGLES20, FogPatchFailsWithoutAPlaceForIt)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {"no gl_Position", "void main() { x = 1; }\n", "void main() { gl_FragColor = c; }\n"},
        {"gl_Position statement ends the text", "void main() { gl_Position = p;\n\n", "void main() { gl_FragColor = c; }\n"},
        {"no semicolon after gl_Position", "gl_Position", "void main() { gl_FragColor = c; }\n"},
        {"no fragment output", "void main() { gl_Position = p; }\n", "void main() { discard; }\n"},
        {"fragment output ends the text", "void main() { gl_Position = p; }\n", "void main() { gl_FragColor = c;\r\n"},
    };
    for (const Case& c : cases)
    {
        std::string vertex = c.vertex, fragment = c.fragment;
        EXPECT_FALSE(PatchFogIntoGlsl(vertex, fragment, 1)) << c.name;
        // Neither text may change on failure. The last two cases have a usable vertex part, so it
        // must not be patched before the fragment part is known to work.
        EXPECT_EQ(vertex, c.vertex) << c.name;
        EXPECT_EQ(fragment, c.fragment) << c.name;
    }
}
