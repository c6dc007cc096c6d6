/*
 * Writes the GLSL ES vertex and fragment sources that do fixed-function drawing, from a key that
 * describes lighting, texture units, combiners, alpha test and fog. The vertex source passes on
 * texture coordinates, a lit or plain colour and the fog distance; the fragment source runs one
 * combiner block per enabled unit, then the alpha test, then fog. Both generators test the same
 * key fields and must declare matching varyings, or the pair will not link. Uniforms and
 * attributes are tied to the rest of the device by name only. Nothing is stored between calls.
 */
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"

#include <cstdio>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kMVP = "glstate_matrix_mvp";
const char* const kMV = "glstate_matrix_modelview0";
const char* const kAmbient = "glstate_lightmodel_ambient";

std::string Num(int value)
{
    return std::to_string(value);
}

std::string TextureMatrixName(int unit)
{
    return "glstate_matrix_texture" + Num(unit);
}

// Builds names such as "glstate_light0_diffuse", from light 0 and the suffix "diffuse".
std::string LightName(int light, const char* suffix)
{
    return "glstate_light" + Num(light) + "_" + suffix;
}

// Used for both stages, because GLSL ES demands that a uniform shared by them has the same type
// and precision in each. The qualifiers are also needed because fragment shaders have no default
// float precision.
void AppendFogBlock(std::string& s)
{
    s += "struct _glesFogParameters\n";
    s += "{\n";
    s += "\tlowp vec4 color;\n";
    s += "\tmediump float density;\n";
    s += "\tmediump float start;\n";
    s += "\tmediump float end;\n";
    s += "\tmediump float scale;\n";
    s += "};\n";
    s += "uniform _glesFogParameters _glesFog;\n";
    s += "varying mediump float _glesFogCoord;\n";
}

// Must cover each use of eyePosition in the generated main: lights that are not directional, fog,
// and texture generation mode 4. A new use that is not added here would name an undeclared
// variable.
bool NeedsEyePosition(const FixedFunctionStateKey& key)
{
    if (key.lightingEnabled && key.lightCount > 0 && !key.onlyDirectionalLights)
        return true;
    if (key.fogMode > 0)
        return true;
    for (int i = 0; i < kFFMaxTexUnits; ++i)
        if (key.texUnitEnabled[i] && key.texGenMode[i] == 4)
            return true;
    return false;
}

// The diffuse argument is GLSL text pasted into the function, either vertexColor or a material
// member. That is why the functions take vertexColor as a parameter, and why the caller must have
// declared _glesFrontMaterial before.
void AppendLightingFunctions(std::string& s, const FixedFunctionStateKey& key, const char* diffuse)
{
    s += "struct LightSourceParameters {\n";
    s += "    vec4 diffuse;\n";
    s += "    vec4 position;\n";
    s += "    vec3 spotDirection;\n";
    s += "    vec4 atten;\n";
    s += "};\n";

    s += std::string("uniform vec4 ") + kAmbient + ";\n";
    // Declares the uniforms of all lights whatever lightCount is; main reads only those of the
    // lights in use.
    for (int j = 0; j < kFFMaxLights; ++j)
    {
        s += "uniform vec4 " + LightName(j, "diffuse") + ";\n";
        s += "uniform vec4 " + LightName(j, "position") + ";\n";
        s += "uniform vec4 " + LightName(j, "spotDirection") + ";\n";
        s += "uniform vec4 " + LightName(j, "attenuation") + ";\n";
    }
    s += "uniform mat3 _glesNormalMatrix;\n";

    // A difference of homogeneous points that works for both light kinds. From (1,2,3,1) to a
    // point light at (4,2,3,1) it gives (3,0,0); to a direction (0,0,1,0) it gives (0,0,1), as the
    // w of 0 removes the eye position.
    s += "\nvec3 direction (vec4 from, vec4 to)\n";
    s += "{\n";
    s += "    return (to.xyz * from.w - from.xyz * to.w);\n";
    s += "}\n";

    s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    s += std::string("    vec3 color = NdotL * ") + diffuse + ".rgb * light.diffuse.rgb;\n";
    if (key.specularEnabled)
    {
        // The NdotL test keeps highlights off surfaces turned away from the light. The half vector
        // takes (0,0,1) as the view direction for all vertices, so no eye position is needed here.
        s += "    if (NdotL > 0.0)\n";
        s += "    {\n";
        s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
        s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
        s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
             "light.diffuse.rgb;\n";
        s += "    }\n";
    }
    s += "    return color;\n";
    s += "}\n";

    s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    // The position is used as a direction without normalising, so it must arrive with unit length
    // and in the same space as eyeNormal.
    s += "    vec3 dirToLight = light.position.xyz;\n";
    s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";

    s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
    // The squared length is taken before dirToLight is normalised and serves both steps. With
    // atten.z = 0.25 and a distance of 2 the attenuation is 1 / (1 + 0.25 * 4) = 0.5.
    s += "    float distSqr = dot(dirToLight, dirToLight);\n";
    s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
    s += "    dirToLight *= inversesqrt(distSqr);\n";
    s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
    // atten.x is the cosine at which the cone ends and atten.y the slope inside it: with 0.5 and
    // 4, a rho of 0.75 gives full light and 0.5 gives none. Values of -1 and 1 switch the cone
    // off, since rho is at least 0 and the result then at least 1.
    s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
    s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
    s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";
}

// The fixed-function pipeline's fog: the distance to the eye plane, not along the ray, passed on per
// vertex and turned into a factor per fragment (a factor interpolated between distant vertices,
// exponential fog above all, would fog large polygons visibly differently).
void AppendFogCoordinate(std::string& s, int fogMode)
{
    if (fogMode >= 1 && fogMode <= 3)
        s += "\t_glesFogCoord = abs(eyePosition.z);\n";
}

// Declares _glesFogFactor, where 1 keeps the fragment's colour and 0 gives pure fog. In linear
// mode a start of 10, an end of 30 and a distance of 20 give (30 - 20) / 20 = 0.5. The fragment
// generator uses the factor for any mode above 0, so a new mode needs a case here and in
// AppendFogCoordinate.
void AppendFogFactor(std::string& s, int fogMode)
{
    switch (fogMode)
    {
    case 1:
        // A zero fog range gives full fog rather than a division by zero, as the user programs' fog does.
        s += "\tmediump float fogRange = _glesFog.end - _glesFog.start;\n";
        s += "\tlowp float _glesFogFactor = abs(fogRange) > 0.0001 ? clamp((_glesFog.end - _glesFogCoord) / fogRange, "
             "0.0, 1.0) : 0.0;\n";
        break;
    case 2:
        // 1.442695 is 1 / ln 2, which turns exp2 into the natural exponential: density 0.1 at
        // distance 10 gives exp(-1), about 0.37.
        s += "\tconst mediump float LOG2 = 1.442695;\n";
        s += "\tlowp float _glesFogFactor = clamp(exp2(-_glesFog.density * _glesFogCoord * LOG2), 0.0, 1.0);\n";
        break;
    case 3:
        s += "\tconst mediump float LOG2 = 1.442695;\n";
        s += "\tmediump float fogDensityDistance = _glesFog.density * _glesFogCoord;\n";
        s += "\tlowp float _glesFogFactor = clamp(exp2(-fogDensityDistance * fogDensityDistance * LOG2), 0.0, 1.0);\n";
        break;
    default:
        break;
    }
}

struct DecodedCombiner
{
    int operation;  // CombinerOperation, or the unknown operation number
    int srcA, opA, srcB, opB, srcC, opC;
    int scale;
};

// Bits 0-1 hold source B, 2-7 operand B, 8-15 the operation, 16-17 source A, 18-23 operand A and
// 24-31 the scale. So 0x02030102 is operation number 1 on source A 3 and source B 2, both with
// operand 0, and scale 2.
DecodedCombiner DecodeCombiner(uint32_t word)
{
    DecodedCombiner d;
    d.srcB = word & 3;
    d.opB = (word >> 2) & 0x3F;
    const int op = (word >> 8) & 0xFF;
    d.srcA = (word >> 16) & 3;
    d.opA = (word >> 18) & 0x3F;
    d.scale = (word >> 24) & 0xFF;
    // A lerp written in the short form carries no third argument: like the fixed-function combiner's
    // default, it blends by the alpha of the unit's constant colour.
    d.srcC = kCombinerSourceConstant;
    d.opC = kCombinerOperandAlpha;
    if (op & kCombinerThreeArgumentBit)
    {
        // In the three-argument form the low two bits of the operation byte name source C, which
        // is read through its alpha, plain or as one minus alpha.
        d.srcC = op & 3;
        d.opC = (op & kCombinerThreeArgOneMinusBit) ? kCombinerOperandOneMinusAlpha : kCombinerOperandAlpha;
        switch ((op >> kCombinerThreeArgFunctionShift) & 3)
        {
        case 1:
            d.operation = kCombinerOpMultiplyAdd;
            break;
        case 3:
            d.operation = kCombinerOpMultiplySubtract;
            break;
        case 2:
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            d.operation = kCombinerOpLerp;
            break;
        default:
            d.operation = kCombinerOpLerp;
            break;
        }
        return d;
    }
    static const int kShortForms[12] = {kCombinerOpReplace,  kCombinerOpModulate,  kCombinerOpAdd,      kCombinerOpAddSigned,
                                        kCombinerOpSubtract, kCombinerOpLerp,      kCombinerOpDot3,     kCombinerOpDot3RGBA,
                                        kCombinerOpAdd,      kCombinerOpAddSigned, kCombinerOpSubtract, kCombinerOpLerp};
    // The bound keeps the lookup inside the table; numbers from 12 on are passed through unmapped.
    // Entries 8 to 11 repeat add, signed add, subtract and lerp.
    d.operation = op < 12 ? kShortForms[op] : op;
    return d;
}

// Whether a stage's result stays within [0, 1] without a clamp: a copy, a product or a blend of
// values known to be within it (one minus such a value is within it too): the texture, the primary
// colour when it comes from the vertices' bytes, the previous stage once one ran. The constant
// colour, a uniform or lit primary colour are not known to be, and the other operations can leave
// the range. llvmpipe shades a stage without the clamp much faster (a 2D frame's sprites about twice).
bool StaysInUnitRange(uint32_t word, bool primaryInRange, bool previousInRange)
{
    const DecodedCombiner d = DecodeCombiner(word);
    // A factor can lift an in-range result out of range: 0.8 doubled is 1.6.
    if (d.scale != 1)
        return false;
    auto inRange = [&](int source) {
        return source == kCombinerSourceTexture || (source == kCombinerSourcePrimary && primaryInRange) ||
               (source == kCombinerSourcePrevious && previousInRange);
    };
    switch (d.operation)
    {
    case kCombinerOpReplace:
        return inRange(d.srcA);
    case kCombinerOpModulate:
        return inRange(d.srcA) && inRange(d.srcB);
    case kCombinerOpLerp:
        return inRange(d.srcA) && inRange(d.srcB) && inRange(d.srcC);
    // False is the cautious answer: it costs a clamp, while a wrong true would let values above 1
    // into the next stage. Add, for one, can reach 2.
    default:
        return false;
    }
}

const char* PartType(int part)
{
    return part == kCombinerPartRGBA ? "vec4" : (part == kCombinerPartRGB ? "vec3" : "float");
}
}  // namespace

// Writes one argument as a bracketed term and a swizzle, for example "(vec4(1.0) - texture).aaa"
// for one minus alpha in an RGB line. The subtraction stays inside the brackets so that the
// swizzle picks from the inverted value.
void AppendCombinerSource(std::string& out, int unit, int part, int operand, int source)
{
    out += "(";
    if (operand == kCombinerOperandOneMinusColor || operand == kCombinerOperandOneMinusAlpha)
        out += "vec4(1.0) - ";
    switch (source)
    {
    case kCombinerSourcePrevious:
        out += "prev";
        break;
    case kCombinerSourceTexture:
        out += "texture";
        break;
    case kCombinerSourceConstant:
        out += "_glesTextureEnvColor" + Num(unit);
        break;
    case kCombinerSourcePrimary:
        out += "v_color";
        break;
    // An unknown source is reported and replaced by white, which keeps the shader text valid.
    default:
        PrintConsole("Error: Unsupported combiner source %d\n", source);
        out += "vec4(1.0)";
        break;
    }
    out += ")";
    // The swizzle must have as many components as the part being written. In an alpha line a
    // colour operand therefore reads alpha as well.
    if (operand == kCombinerOperandColor || operand == kCombinerOperandOneMinusColor)
        out += part == kCombinerPartRGBA ? ".rgba" : (part == kCombinerPartRGB ? ".rgb" : ".a");
    else if (operand == kCombinerOperandAlpha || operand == kCombinerOperandOneMinusAlpha)
        out += part == kCombinerPartRGBA ? ".aaaa" : (part == kCombinerPartRGB ? ".aaa" : ".a");
}

// Writes one assignment to color, or to its rgb or a. A modulate of texture and primary colour
// with scale 2 for all channels becomes "color = (texture).rgba * (v_color).rgba * float(2.0);".
void AppendCombinerLine(std::string& out, int unit, uint32_t word, int part)
{
    const DecodedCombiner d = DecodeCombiner(word);
    // A dot3 word writes all four channels from the RGB line. A dot3 word in the alpha line writes
    // nothing, so the alpha set by the RGB line remains.
    if (d.operation == kCombinerOpDot3 || d.operation == kCombinerOpDot3RGBA)
    {
        if (part == kCombinerPartAlpha)
            return;
        part = kCombinerPartRGBA;
    }

    out += "        color";
    out += part == kCombinerPartRGBA ? "" : (part == kCombinerPartRGB ? ".rgb" : ".a");
    out += " = ";

    const char* type = PartType(part);
    auto X = [&](int source, int operand) { AppendCombinerSource(out, unit, part, operand, source); };
    // open A mid B close, and open A mid1 C mid2 B close for the three-argument operations.
    auto Binary = [&](const char* open, const char* mid, const std::string& close) {
        out += open;
        X(d.srcA, d.opA);
        out += mid;
        X(d.srcB, d.opB);
        out += close;
    };
    auto Ternary = [&](const char* mid1, const char* mid2) {
        out += "(";
        X(d.srcA, d.opA);
        out += mid1;
        X(d.srcC, d.opC);
        out += mid2;
        X(d.srcB, d.opB);
        out += ")";
    };
    switch (d.operation)
    {
    case kCombinerOpReplace:
        X(d.srcA, d.opA);
        break;
    case kCombinerOpModulate:
        Binary("", " * ", "");
        break;
    case kCombinerOpAdd:
        Binary("(", " + ", ")");
        break;
    // Subtracting 0.5 makes mid grey neutral: 0.7 + 0.5 - 0.5 stays 0.7, and darker values
    // subtract.
    case kCombinerOpAddSigned:
        Binary("(", " + ", std::string(" - ") + type + "(0.5)" + ")");
        break;
    case kCombinerOpSubtract:
        Binary("(", " - ", ")");
        break;
    case kCombinerOpLerp:
        // GLSL's mix returns its second argument at weight 1, so B is written before A and the
        // result is A * C + B * (1 - C). The weight is requested as an alpha part to get a single
        // float.
        out += "mix(";
        X(d.srcB, d.opB);
        out += ", ";
        X(d.srcA, d.opA);
        out += ", ";
        AppendCombinerSource(out, unit, kCombinerPartAlpha, d.opC, d.srcC);
        out += ")";
        break;
    // Channels are read as signed values around 0.5, and the 4 makes up for the halved range of
    // both sides: (1, 0.5, 0.5) with itself gives 4 * 0.25 = 1. This form takes its alpha from
    // argument A; the RGBA form below puts the dot product there too.
    case kCombinerOpDot3:
        out += std::string(type) + "(vec3(4.0 * dot(";
        AppendCombinerSource(out, unit, kCombinerPartRGB, d.opA, d.srcA);
        out += " - vec3(0.5), ";
        AppendCombinerSource(out, unit, kCombinerPartRGB, d.opB, d.srcB);
        out += " - vec3(0.5))), ";
        AppendCombinerSource(out, unit, kCombinerPartAlpha, d.opA, d.srcA);
        out += ")";
        break;
    case kCombinerOpDot3RGBA:
        out += std::string(type) + "(4.0 * dot(";
        AppendCombinerSource(out, unit, kCombinerPartRGB, d.opA, d.srcA);
        out += " - vec3(0.5), ";
        AppendCombinerSource(out, unit, kCombinerPartRGB, d.opB, d.srcB);
        out += " - vec3(0.5)))";
        break;
    case kCombinerOpMultiplyAdd:
        Ternary(" * ", " + ");
        break;
    case kCombinerOpMultiplySubtract:
        Ternary(" * ", " - ");
        break;
    // An unknown operation is reported and yields ones of the right type, so the shader still
    // compiles.
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error: Unsupported combiner operation %d\n", d.operation);
        ErrorString(message);
        out += std::string(type) + "(1.0)";
        break;
    }
    }

    // The brackets around the sums above make the factor apply to the whole expression; a copy or
    // a product needs none.
    if (d.scale != 1)
        out += " * float(" + Num(d.scale) + ".0)";
    out += ";\n";
}

// Appends the pieces in the order GLSL needs, declarations before use: the material struct and
// uniform come before the lighting functions that read them, and those before main.
std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateKey& key)
{
    const bool eyePosition = NeedsEyePosition(key);
    const bool lighting = key.lightingEnabled != 0;
    const int lightCount = key.lightCount;
    // These are pieces of GLSL text, not values: a tracked material colour is replaced by the
    // vertex colour wherever the text is pasted.
    const char* diffuse = key.colorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const char* ambient = key.colorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* emission = key.colorMaterialEmission ? "vertexColor" : "_glesFrontMaterial.emission";

    std::string s;
    s.reserve(4096);
    s += std::string("uniform highp mat4 ") + kMVP + ";\n";
    if (eyePosition)
        s += std::string("uniform highp mat4 ") + kMV + ";\n";

    s += "attribute highp vec4 _glesVertex;\n";
    s += "attribute mediump vec3 _glesNormal;\n";
    s += key.useUniformColor ? "uniform lowp vec4 _glesFFColor;\n" : "attribute lowp vec4 _glesColor;\n";
    s += "varying lowp vec4 v_color;\n";

    if (key.fogMode > 0)
        AppendFogBlock(s);

    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        if (!key.texUnitEnabled[i])
            continue;
        s += "attribute highp vec4 _glesMultiTexCoord" + Num(i) + ";\n";
        // Cube units need three components. Mode 2 keeps all four so that the fragment stage can
        // divide by w, and other 2D units are divided per vertex and pass two. The fragment
        // generator repeats these tests and has to be changed along with them.
        s += key.texUnitCube[i] ? "varying highp vec3 v_texCoord"
                                : (key.texGenMode[i] == 2 ? "varying highp vec4 v_texGenObjCoord"
                                                          : "varying highp vec2 v_texCoord");
        s += Num(i) + ";\n";
        s += "uniform highp mat4 " + TextureMatrixName(i) + ";\n";
    }

    if (lighting)
    {
        s += "struct LightModelParameters {\n";
        s += "    vec4 ambient;\n";
        s += "};\n";
        s += "struct MaterialParameters {\n";
        s += "    vec4 emission;\n";
        s += "    vec4 ambient;\n";
        s += "    vec4 diffuse;\n";
        s += "    vec4 specular;\n";
        s += "    float shininess;\n";
        s += "};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lightCount > 0)
            AppendLightingFunctions(s, key, diffuse);
    }

    s += "\nvoid main()\n";
    s += "{\n";
    s += std::string("    gl_Position = ") + kMVP + " * _glesVertex;\n";
    s += key.useUniformColor ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        s += std::string("    vec4 eyePosition  = ") + kMV + " * _glesVertex;\n";

    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        if (!key.texUnitEnabled[i])
            continue;
        const std::string unit = Num(i);
        const std::string matrix = TextureMatrixName(i);
        if (key.texUnitCube[i])
        {
            s += "    v_texCoord" + unit + " = " + "vec3(" + matrix + " * _glesMultiTexCoord" + unit + ");\n";
            if (key.texGenMode[i] == 4)
            {
                // One normal per unit, so that several reflecting units can share this function.
                s += "    vec3 n" + unit + " = v_texCoord" + unit + ".xyz;\n";
                // The line before saved the transformed coordinate as the normal, because this one
                // overwrites the varying with the reflected eye vector.
                s += "    v_texCoord" + unit + " = reflect(eyePosition.xyz * eyePosition.w, n" + unit + ");\n";
            }
        }
        else if (key.texGenMode[i] == 2)
        {
            s += "    v_texGenObjCoord" + unit + " = " + "(" + matrix + " * _glesMultiTexCoord" + unit + ").xyzw;\n";
        }
        else
        {
            // Dividing per vertex is exact when w is equal across a triangle, and leaves the
            // fragment stage a plain lookup.
            s += "    vec4 tmpTexCoord" + unit + " = (" + matrix + " * _glesMultiTexCoord" + unit + ").xyzw;\n";
            s += "    v_texCoord" + unit + " = tmpTexCoord" + unit + ".xy / tmpTexCoord" + unit + ".w;\n";
        }
    }

    // Relies on eyePosition, which has been declared above because NeedsEyePosition holds for each
    // fog mode above 0.
    AppendFogCoordinate(s, key.fogMode);

    if (lighting)
    {
        // Starts with emission and ambient, and each light then adds a share that is clamped by
        // itself. The sum may still pass 1, which is why the fragment generator does not count a
        // lit colour as in range.
        s += std::string("    vec3 color        = ") + emission + ".rgb + " + ambient +
             ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // Lights beyond kFFMaxLights are dropped, since no uniforms are declared for them.
            for (int j = 0; j < lightCount && j < kFFMaxLights; ++j)
            {
                const std::string light = "light" + Num(j);
                s += "    LightSourceParameters " + light + ";\n";
                s += "    " + light + ".diffuse = " + LightName(j, "diffuse") + ";\n";
                s += "    " + light + ".position = " + LightName(j, "position") + ";\n";
                s += "    " + light + ".spotDirection = " + LightName(j, "spotDirection") + ".xyz;\n";
                s += "    " + light + ".atten = " + LightName(j, "attenuation") + ";\n";
                // The flag covers all lights at once. If one is not directional, all go through
                // the spot function, whose direction() also copes with a position whose w is 0.
                if (key.onlyDirectionalLights)
                    s += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n";
                else
                    s += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Lighting does not touch alpha; it comes from the diffuse colour alone.
        s += std::string("    float alpha = ") + diffuse + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
    {
        s += "    v_color = vertexColor;\n";
    }
    s += "}\n";
    return s;
}

std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateKey& key)
{
    const int alphaTest = key.alphaTest;
    // Modes 0 and 8 let every fragment pass, so they need neither the reference uniform nor a
    // test.
    const bool hasAlphaTest = alphaTest != 0 && alphaTest != 8;

    std::string s;
    s.reserve(2048);
    s += "varying lowp vec4 v_color;\n";
    if (hasAlphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
        AppendFogBlock(s);

    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        if (!key.texUnitEnabled[i])
            continue;
        const std::string unit = Num(i);
        if (key.texUnitCube[i])
        {
            s += "varying highp vec3 v_texCoord" + unit + ";\n";
            s += "uniform samplerCube u_sampler" + unit + ";\n";
        }
        else
        {
            s += (key.texGenMode[i] == 2 ? "varying highp vec4 v_texGenObjCoord" : "varying highp vec2 v_texCoord") +
                 unit + ";\n";
            s += "uniform sampler2D u_sampler" + unit + ";\n";
        }
        s += "uniform mediump vec4 _glesTextureEnvColor" + unit + ";\n";
    }

    s += "\nvoid main()\n";
    s += "{\n";
    s += "    lowp vec4 color = v_color;\n";
    // Vertex colours are normalised bytes; a uniform or lit colour may lie outside [0, 1].
    const bool primaryInRange = !key.useUniformColor && !key.lightingEnabled;
    // The first stage takes the primary colour as its previous value, so both start with the same
    // answer.
    bool previousInRange = primaryInRange;

    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        // Does the per-fragment divide for mode 2 and stores it under the name other 2D units use
        // for their varying, so the stage loop below can sample all units alike.
        if (key.texUnitEnabled[i] && !key.texUnitCube[i] && key.texGenMode[i] == 2)
        {
            const std::string unit = Num(i);
            s += "\thighp vec2 v_texCoord" + unit + " = v_texGenObjCoord" + unit + ".xy / v_texGenObjCoord" + unit +
                 ".w;\n";
        }
    }

    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        if (!key.texUnitEnabled[i])
            continue;
        const std::string unit = Num(i);
        // The block lets each stage declare its own texture and prev. The copy in prev matters
        // when RGB and alpha have separate lines: the RGB line changes color first, and the alpha
        // line must still see the earlier value.
        s += "    {\n        /* Combiner " + unit + " */\n";
        s += std::string("        lowp vec4 texture = ") + (key.texUnitCube[i] ? "textureCube" : "texture2D") +
             "(u_sampler" + unit + ", v_texCoord" + unit + ");\n";
        // If unit 0 is off, color still holds its initial v_color when the first enabled stage
        // runs, so that stage sees the primary colour either way.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        // Equal words need a single line for all four channels.
        if (key.colorCombiners[i] == key.alphaCombiners[i])
        {
            AppendCombinerLine(s, i, key.alphaCombiners[i], kCombinerPartRGBA);
        }
        else
        {
            AppendCombinerLine(s, i, key.colorCombiners[i], kCombinerPartRGB);
            AppendCombinerLine(s, i, key.alphaCombiners[i], kCombinerPartAlpha);
        }
        // Every stage's result is within [0, 1], as the fixed-function pipeline keeps it: a doubled
        // stage must not carry values above 1 into the next stage or the fog.
        if (!StaysInUnitRange(key.colorCombiners[i], primaryInRange, previousInRange) ||
            !StaysInUnitRange(key.alphaCombiners[i], primaryInRange, previousInRange))
            s += "        color = clamp(color, 0.0, 1.0);\n";
        // Holds whichever way the test went: the stage was either shown to stay in range or
        // clamped just now.
        previousInRange = true;
        s += "    }\n";
    }

    if (hasAlphaTest)
    {
        if (alphaTest == 1)
        {
            s += "        discard;\n";
        }
        else
        {
            // Holds the opposite of each passing test, because the shader discards on failure:
            // mode 2 passes on less and so discards on ">=", mode 5 passes on greater and discards
            // on "<=". A value outside 2 to 7 is treated like 7.
            static const char* const kRejecting[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
            const char* op = alphaTest >= 2 && alphaTest <= 7 ? kRejecting[alphaTest] : "<";
            s += std::string("    if (color.a ") + op + "_glesAlphaTestReference)\n";
            s += "        discard;\n";
        }
    }

    // Comes before the output line, which reads the factor declared here. Fog is mixed into rgb
    // only, so the alpha that was tested is also the alpha that is written.
    AppendFogFactor(s, key.fogMode);
    s += key.fogMode > 0 ? "    gl_FragColor = vec4 (mix(_glesFog.color.rgb, color.rgb, _glesFogFactor), color.a);\n"
                         : "    gl_FragColor = color;\n";
    s += "}\n";
    return s;
}
