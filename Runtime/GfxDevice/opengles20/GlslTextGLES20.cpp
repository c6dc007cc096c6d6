/*
 * Prepares GLSL ES source as plain strings, using text searches and no GL calls. A combined text
 * is cut into its sections, each part can get macros and precision put behind its leading
 * directives, and fog code can be patched into copies of both parts. Whatever goes in at the head
 * is placed by FindGlslInsertPosition, because GLSL ES wants #version ahead of everything else and
 * #extension ahead of other code. No state is kept between calls.
 */
#include "Runtime/GfxDevice/opengles20/GlslTextGLES20.h"

#include <cstring>

const char* const kGlslPrelude = "#define IN_HIGHP highp\n#define IN_MEDIUMP mediump\n#define IN_LOWP lowp\n";
// GLSL ES fragment shaders have no default float precision, so an unqualified float would not
// compile without this; vertex shaders default to highp.
const char* const kGlslFragmentPrecision = "precision mediump float;\n";

// Counts nesting from the marker on until its own "#endif" brings the depth back to 0. For "#ifdef
// VERTEX\nA\n#endif\nB" the section is "\nA\n" and the remainder "B". The remainder must not be
// the same string as the text, which is still read after the remainder is written.
std::string ExtractShaderSection(const char* name, const std::string& text, std::string* remainder)
{
    const std::string marker = std::string("#ifdef ") + name;
    const size_t open = text.find(marker);
    if (open == std::string::npos)
    {
        if (remainder)
            *remainder = text;
        return std::string();
    }

    const size_t sectionStart = open + marker.size();
    size_t scan = sectionStart;
    int depth = 1;
    size_t close = std::string::npos;
    while (depth > 0)
    {
        const size_t endif = text.find("#endif", scan);
        if (endif == std::string::npos)
        {
            if (remainder)
                *remainder = text;
            return std::string();
        }
        // "#if" also matches "#ifdef" and "#ifndef" but not "#endif", so whichever comes first
        // decides whether the depth rises or falls.
        const size_t nestedIf = text.find("#if", scan);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            // One past the '#' is enough to keep the next search from finding this directive
            // again.
            scan = nestedIf + 1;
        }
        else
        {
            --depth;
            scan = endif + 1;
            close = endif;
        }
    }

    if (remainder)
    {
        const size_t after = close + std::strlen("#endif") + 1;  // the line feed after "#endif" goes too
        *remainder = text.substr(0, open) + (after < text.size() ? text.substr(after) : std::string());
    }
    return text.substr(sectionStart, close - sectionStart);
}

namespace
{
bool LineStartsWithDirective(const std::string& text, size_t lineStart, size_t lineEnd)
{
    size_t p = lineStart;
    while (p < lineEnd && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (p >= lineEnd || text[p] != '#')
        return false;
    ++p;
    while (p < lineEnd && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    // The comparison may read past lineEnd but cannot match across it, since neither word holds a
    // line feed.
    return text.compare(p, 7, "version") == 0 || text.compare(p, 9, "extension") == 0;
}

bool LineIsBlank(const std::string& text, size_t lineStart, size_t lineEnd)
{
    for (size_t p = lineStart; p < lineEnd; ++p)
        if (text[p] != ' ' && text[p] != '\t' && text[p] != '\r')
            return false;
    return true;
}
}  // namespace

size_t FindGlslInsertPosition(const std::string& text)
{
    size_t insertAt = 0;
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        const size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        // Blank lines move the scan but not the insert position: "\n#version 100\nvoid" gives 14,
        // a text without directives 0.
        if (LineStartsWithDirective(text, lineStart, lineEnd))
            insertAt = next;
        else if (!LineIsBlank(text, lineStart, lineEnd))
            break;
        lineStart = next;
    }
    return insertAt;
}

std::string InsertAfterGlslDirectives(const std::string& source, const std::string& text)
{
    const size_t at = FindGlslInsertPosition(source);
    std::string result = source.substr(0, at);
    // A directive on the last line without a line feed still needs one before the inserted text.
    if (at > 0 && result.back() != '\n')
        result += '\n';
    result += text;
    result += source.substr(at);
    return result;
}

std::string MakeGlslVertexSource(const std::string& text)
{
    return InsertAfterGlslDirectives(text, kGlslPrelude);
}

std::string MakeGlslFragmentSource(const std::string& text)
{
    return InsertAfterGlslDirectives(text, std::string(kGlslPrelude) + kGlslFragmentPrecision);
}

namespace
{
// Position after the first ';' that follows the name and the line breaks after it; npos when there is
// none or nothing else follows.
size_t FindStatementEnd(const std::string& text, size_t namePos)
{
    const size_t semicolon = text.find(';', namePos);
    if (semicolon == std::string::npos)
        return std::string::npos;
    size_t p = semicolon + 1;
    while (p < text.size() && (text[p] == '\n' || text[p] == '\r'))
        ++p;
    return p < text.size() ? p : std::string::npos;
}
}  // namespace

// Both insert places are found before anything is changed, which is what leaves the texts alone on
// failure. The factor is 1 for no fog and 0 for full fog; in mode 2 a product of 1 gives exp2(-1)
// = 0.5.
bool PatchFogIntoGlsl(std::string& vertexText, std::string& fragmentText, int fogMode)
{
    const char* fogCode;
    switch (fogMode)
    {
    case 3:
        fogCode = "  float _patchFog = _vemta_FogParams.x * gl_Position.z;\n"
                  "  _patchFog = _patchFog * _patchFog;\n"
                  "  _vemta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
        break;
    case 2:
        fogCode = "  float _patchFog = _vemta_FogParams.y * gl_Position.z;\n"
                  "  _vemta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
        break;
    case 1:
        fogCode = "  _vemta_FogVar = clamp (_vemta_FogParams.z * gl_Position.z + _vemta_FogParams.w, 0.0, 1.0);\n";
        break;
    default:
        return false;
    }

    const size_t positionName = vertexText.find("gl_Position");
    if (positionName == std::string::npos)
        return false;
    // The fog code reads gl_Position, so it goes behind the first statement that names it.
    const size_t vertexAt = FindStatementEnd(vertexText, positionName);
    if (vertexAt == std::string::npos)
        return false;

    std::string target = "gl_FragData[0]";
    size_t outputName = fragmentText.find(target);
    if (outputName == std::string::npos)
    {
        target = "gl_FragColor";
        outputName = fragmentText.find(target);
    }
    if (outputName == std::string::npos)
        return false;
    const size_t fragmentAt = FindStatementEnd(fragmentText, outputName);
    if (fragmentAt == std::string::npos)
        return false;

    // The body code goes in first: declarations added at the head shift the text and would make
    // vertexAt and fragmentAt stale.
    std::string vertex = vertexText;
    vertex.insert(vertexAt, fogCode);
    std::string fragment = fragmentText;
    fragment.insert(fragmentAt, "  " + target + ".rgb = mix (_vemta_FogColor.rgb, " + target + ".rgb, _vemta_FogVar);\n");

    vertexText = InsertAfterGlslDirectives(vertex, "uniform highp vec4 _vemta_FogParams;\nvarying lowp float _vemta_FogVar;\n");
    fragmentText =
        InsertAfterGlslDirectives(fragment, "uniform lowp vec4 _vemta_FogColor;\nvarying lowp float _vemta_FogVar;\n");
    return true;
}
