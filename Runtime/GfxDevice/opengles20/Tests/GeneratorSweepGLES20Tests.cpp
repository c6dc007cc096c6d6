// Every key of a generated cross-product of fixed-function states compiles and links on Mesa.

#include <functional>
#include <vector>

#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionGLES20.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
typedef std::function<void(FixedFunctionStateKey&)> KeyChange;

// One independent axis of the sweep. Each value pairs a label for failure messages with a function
// that edits a key, and CrossProduct combines one value from each axis.
struct Dimension
{
    const char* name;
    std::vector<std::pair<std::string, KeyChange>> values;
};

const uint32_t kReplace = MakeCombinerWord(kCombinerOpReplace, kCombinerSourceTexture, kCombinerOperandColor, 0, 0);
const uint32_t kModulate =
    MakeCombinerWord(kCombinerOpModulate, kCombinerSourceTexture, kCombinerOperandColor, kCombinerSourcePrevious, 0);

// Writes all five fields of the unit, so nothing from an earlier value of the same unit survives.
// Without the last two arguments the unit is a 2D texture with its own coordinates.
void EnableUnit(FixedFunctionStateKey& key, int unit, uint32_t color, uint32_t alpha, int texGen = 0, bool cube = false)
{
    key.texUnitEnabled[unit] = 1;
    key.colorCombiners[unit] = color;
    key.alphaCombiners[unit] = alpha;
    key.texGenMode[unit] = texGen;
    key.texUnitCube[unit] = cube ? 1 : 0;
}

// Gives 8 lighting, 4 fog, 4 colour and 9 unit values, 8 * 4 * 4 * 9 = 1152 keys in all. Each
// value added to one axis multiplies the number of programs the test has to build.
std::vector<Dimension> VertexSideDimensions()
{
    Dimension lighting{"lighting", {}};
    lighting.values.push_back({"off", [](FixedFunctionStateKey&) {}});
    lighting.values.push_back({"on, no lights", [](FixedFunctionStateKey& k) { k.lightingEnabled = 1; }});
    // The counter is captured by value, since the functions run later, in CrossProduct, when the
    // loop is over.
    for (int n = 1; n <= 4; ++n)
        lighting.values.push_back({"directional " + std::to_string(n), [n](FixedFunctionStateKey& k) {
                                       k.lightingEnabled = 1;
                                       k.lightCount = int8_t(n);
                                       k.onlyDirectionalLights = 1;
                                   }});
    // Counts 4 and 8 are the ones the key builder produces once a light is not directional. This
    // is the one lighting value that turns specular off.
    lighting.values.push_back({"point/spot 4, no specular", [](FixedFunctionStateKey& k) {
                                   k.lightingEnabled = 1;
                                   k.lightCount = 4;
                                   k.specularEnabled = 0;
                               }});
    lighting.values.push_back({"point/spot 8", [](FixedFunctionStateKey& k) {
                                   k.lightingEnabled = 1;
                                   k.lightCount = 8;
                               }});

    Dimension fog{"fog", {}};
    for (int mode = 0; mode <= 3; ++mode)
        fog.values.push_back({"fog " + std::to_string(mode), [mode](FixedFunctionStateKey& k) { k.fogMode = int8_t(mode); }});

    Dimension color{"colour", {}};
    color.values.push_back({"vertex colours", [](FixedFunctionStateKey&) {}});
    color.values.push_back({"uniform colour", [](FixedFunctionStateKey& k) { k.useUniformColor = 1; }});
    color.values.push_back({"colour material ambient+diffuse", [](FixedFunctionStateKey& k) {
                                k.colorMaterialAmbientDiffuse = 1;
                            }});
    // Joins two flags in one value, so emission is also tried when the colour comes from a uniform
    // and not from the vertices.
    color.values.push_back({"colour material emission, uniform colour", [](FixedFunctionStateKey& k) {
                                k.colorMaterialEmission = 1;
                                k.useUniformColor = 1;
                            }});

    Dimension units{"units", {}};
    units.values.push_back({"none", [](FixedFunctionStateKey&) {}});
    units.values.push_back({"one 2D", [](FixedFunctionStateKey& k) { EnableUnit(k, 0, kReplace, kReplace); }});
    units.values.push_back({"two 2D", [](FixedFunctionStateKey& k) {
                                EnableUnit(k, 0, kReplace, kReplace);
                                EnableUnit(k, 1, kModulate, kReplace);
                            }});
    for (int texGen = 1; texGen <= 3; ++texGen)
        units.values.push_back({"texgen " + std::to_string(texGen), [texGen](FixedFunctionStateKey& k) {
                                    EnableUnit(k, 0, kReplace, kReplace, texGen);
                                }});
    units.values.push_back({"cube normal", [](FixedFunctionStateKey& k) { EnableUnit(k, 0, kReplace, kReplace, 5, true); }});
    units.values.push_back({"two cube reflections", [](FixedFunctionStateKey& k) {
                                // Units 0 and 2 are on and unit 1 stays off, so the generated code
                                // has to cope with a gap between enabled units.
                                EnableUnit(k, 0, kReplace, kReplace, 4, true);
                                EnableUnit(k, 2, kModulate, kModulate, 4, true);
                            }});
    units.values.push_back({"eight units", [](FixedFunctionStateKey& k) {
                                // Fills all the units at once. The first replaces because no
                                // earlier stage exists to modulate with, and i % 4 runs through
                                // generation modes 0 to 3 twice.
                                for (int i = 0; i < 8; ++i)
                                    EnableUnit(k, i, i == 0 ? kReplace : kModulate, kReplace, i % 4, false);
                            }});
    return {lighting, fog, color, units};
}

// Combiner words of every operation form, used on two units with every alpha test.
std::vector<uint32_t> CombinerWords()
{
    std::vector<uint32_t> words;
    // The twelve short-form operations. The operands change with op, so for example op 5 pairs
    // operands 1 and 2, and the different forms of reading a source are covered without a loop of
    // their own.
    for (int op = 0; op <= 11; ++op)
        words.push_back(MakeCombinerWord(op, kCombinerSourceTexture, op % 4, kCombinerSourcePrimary, (op + 1) % 4,
                                         op == 3 ? 2 : 1));
    // Eight three-argument words: four functions in bits 5-6, each with and without the one-minus
    // bit 0x08. Bit 7 (0x80) marks the form. With the twelve above this makes 20 words.
    for (int function = 0; function <= 3; ++function)
        for (int oneMinus = 0; oneMinus <= 1; ++oneMinus)
            words.push_back(MakeCombinerWord(0x80 | (function << 5) | (oneMinus ? 0x08 : 0) | kCombinerSourceConstant,
                                             kCombinerSourceTexture, 0, kCombinerSourcePrevious, 2, 4));
    return words;
}

// Recurses one axis per level and appends a finished key when no axis is left. Key and name are
// passed by value, so each branch extends its own copy. The first entry is named "off, fog 0,
// vertex colours, none".
void CrossProduct(const std::vector<Dimension>& dimensions, size_t index, FixedFunctionStateKey key, std::string name,
                  std::vector<std::pair<std::string, FixedFunctionStateKey>>& out)
{
    if (index == dimensions.size())
    {
        out.push_back({name, key});
        return;
    }
    for (const auto& value : dimensions[index].values)
    {
        // A fresh copy for each value. Editing key itself would carry the changes of one value
        // over into the next.
        FixedFunctionStateKey next = key;
        value.second(next);
        CrossProduct(dimensions, index + 1, next, name + (name.empty() ? "" : ", ") + value.first, out);
    }
}
}  // namespace

TEST(GeneratorSweepGLES20, EveryGeneratedKeyCompilesAndLinks)
{
    // Captures before the device exists, so messages from its start-up are in the log as well.
    ScopedLogCapture log;
    HeadlessGfx gfx(2, &CreateGfxDeviceGLES20);
    ASSERT_TRUE(gfx.IsValid());

    std::vector<std::pair<std::string, FixedFunctionStateKey>> keys;
    CrossProduct(VertexSideDimensions(), 0, FixedFunctionStateKey(), "", keys);
    const std::vector<uint32_t> words = CombinerWords();
    // Adds 20 words * 9 alpha functions = 180 keys to the 1152 above, 1332 in all.
    for (size_t i = 0; i < words.size(); ++i)
    {
        for (int alpha = 0; alpha <= 8; ++alpha)
        {
            FixedFunctionStateKey key;
            key.alphaTest = int8_t(alpha);
            // Fog is varied along with the alpha test instead of in a loop of its own, which would
            // multiply the keys by four.
            key.fogMode = int8_t(alpha % 4);
            // The alpha word moves on with the alpha test, so each colour word meets nine
            // different partners. The index wraps: word 19 with alpha test 3 takes word 22 % 20 =
            // 2.
            EnableUnit(key, 0, words[i], words[(i + alpha) % words.size()]);
            // The second unit uses words at fixed offsets from the first, and is a cube texture
            // for alpha tests 0, 3 and 6.
            EnableUnit(key, 1, words[(i + 3) % words.size()], words[(i + 5) % words.size()], 0, alpha % 3 == 0);
            keys.push_back({"combiner word " + std::to_string(i) + ", alpha test " + std::to_string(alpha), key});
        }
    }

    // Used directly, without drawing, but it still needs the GL context gfx made current. It is
    // declared after gfx and so is destroyed before it.
    FixedFunctionProgramCacheGLES20 cache;
    int failures = 0;
    for (const auto& entry : keys)
    {
        const FixedFunctionProgramGLES20& program = cache.GetProgram(entry.second);
        if (program.failed || program.program == 0)
        {
            ADD_FAILURE() << "does not build: " << entry.first;
            // Stops at the sixth failure to keep the output short. The program count below then
            // fails too, because the remaining keys were never requested.
            if (++failures > 5)
                break;
        }
    }
    // Holds only if no two keys are equal, so a new value that repeats an existing combination
    // fails here even though its program builds.
    EXPECT_EQ(cache.GetProgramCount(), int(keys.size()));
    // Shaders are shared: far fewer than two per program.
    EXPECT_LT(cache.GetShaderCount(), 2 * cache.GetProgramCount());
    // Searches for the info log as well as build failures, because a driver can print warnings for
    // a shader that compiles.
    EXPECT_EQ(log.ConsoleText().find("GLSL info log"), std::string::npos) << log.ConsoleText();
    // Done explicitly while the context is still alive.
    cache.Clear();
}
