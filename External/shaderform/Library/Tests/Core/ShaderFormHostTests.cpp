// Everything the library needs of the engine reaches it through its host: with a host of the test's
// own, programs, texture combiners, the grab's render-to-texture check, state objects, built-in values,
// textures and shaders named by other shaders come from that host and go back to it, and a host
// without a device leaves passes unvetted. These tests link the library without the engine.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/SubShader.h"

using namespace ShaderForm;

namespace
{
// A host that hands out programs, combiners and state objects of its own (opaque to the library),
// counts what comes back and stands for a device only when given a renderer kind. Installed for its
// lifetime.
class ScriptedHost : public Host
{
public:
    // The previous host is read in the initialiser, before the body replaces it, so the destructor
    // can put it back.
    ScriptedHost() : m_Previous(GetHost()) { SetHost(this); }
    ~ScriptedHost() override { SetHost(m_Previous); }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    void ReportError(const std::string& message, const char*, int) override { errors.push_back(message); }
    int GetRendererKind() override { return renderer; }
    bool CanRenderToTexture() override { return renderToTexture; }
    BuiltinShaderParamValues* GetBuiltinParamValues() override { return builtins; }
    bool CreateDeviceStates(const GfxBlendStateDesc&, const GfxDepthStateDesc&, const GfxRasterStateDesc&,
                            DeviceStateObjects& out) override
    {
        // A negative renderer kind stands for no device; out is then left untouched.
        if (renderer < 0)
            return false;
        // The addresses of the tokens serve as state objects. They only need to be non-null and
        // distinct, and must not be dereferenced as the types they are cast to.
        out.blend = reinterpret_cast<const DeviceBlendState*>(&stateTokens[0]);
        out.depth = reinterpret_cast<const DeviceDepthState*>(&stateTokens[1]);
        out.raster = reinterpret_cast<const DeviceRasterState*>(&stateTokens[2]);
        return true;
    }
    TextureCombiners* CreateTextureCombiners(int, const TextureBinding*, const PropertySheet*) override
    {
        // Refused requests are counted too, which lets a test see that the device was asked again.
        ++combinersCreated;
        return combinersRefused ? nullptr : Combiners();
    }
    void DeleteTextureCombiners(TextureCombiners* deleted) override { combinersDeleted.push_back(deleted); }

    // Program texts are "usable" or "broken"; the program is the slot of its text.
    GpuProgram* CreateProgram(const std::string& text, ShaderErrors&) override
    {
        // Any text other than "usable" yields the second token, which IsProgramUsable rejects by
        // comparing addresses.
        const int slot = text == "usable" ? 0 : 1;
        return reinterpret_cast<GpuProgram*>(&programTokens[slot]);
    }
    void ReleaseProgram(GpuProgram* program) override { released.push_back(program); }
    bool IsProgramUsable(const GpuProgram& program) override { return &program == Program(0); }
    const ChannelAssigns* GetProgramChannels(const GpuProgram& program) override
    {
        // Only the usable program has channels to merge; the other one answers null.
        return &program == Program(0) ? &usableChannels : nullptr;
    }
    // Textures are tokens whose descriptions the test sets.
    TextureDescription DescribeTexture(Texture& texture) override { return textures[&texture]; }
    // Default IDs start at 100 to stay apart from the small IDs the tests give their own textures,
    // and they reveal which dimension was asked for.
    TextureID GetDefaultTextureID(int dimension) override { return 100 + dimension; }
    Texture* AddTexture(const TextureDescription& described)
    {
        // The number of textures described so far picks the next token, so one host can hand out
        // at most four.
        Texture* texture = reinterpret_cast<Texture*>(&textureTokens[textures.size()]);
        textures[texture] = described;
        return texture;
    }

    IntShader* FindShaderByName(const std::string& name, int* instanceID) override
    {
        std::map<std::string, IntShader*>::const_iterator found = shaders.find(name);
        // An unknown name leaves instanceID unwritten.
        if (found == shaders.end())
            return nullptr;
        *instanceID = 4711;
        // An arbitrary ID that the fallback test looks for among the used shaders.
        return found->second;
    }

    GpuProgram* Program(int slot) { return reinterpret_cast<GpuProgram*>(&programTokens[slot]); }
    TextureCombiners* Combiners() { return reinterpret_cast<TextureCombiners*>(&combinersToken); }

    // The defaults describe a host without a device; tests raise this to 0 or more to get one.
    int renderer = -1;
    bool renderToTexture = false;
    BuiltinShaderParamValues* builtins = nullptr;
    bool combinersRefused = false;
    int combinersCreated = 0;
    // Everything handed back is recorded in order, so tests can check both that it came back and
    // that it came back once.
    std::vector<TextureCombiners*> combinersDeleted;
    std::vector<GpuProgram*> released;
    ChannelAssigns usableChannels;
    std::map<std::string, IntShader*> shaders;
    std::vector<std::string> errors;
    std::map<Texture*, TextureDescription> textures;

private:
    int textureTokens[4] = {};
    int programTokens[2] = {};
    int stateTokens[3] = {};
    int combinersToken = 0;
    Host* m_Previous;
};

class ShaderFormHostTest : public ::testing::Test
{
protected:
    void SetUp() override { InitShaderForm(); }
    // As a member, the host is installed before SetUp starts the module and is removed only after
    // the test body and TearDown are done.
    ScriptedHost host;
};
}  // namespace

TEST_F(ShaderFormHostTest, ProgramsComeFromTheHostAndEveryOneGoesBackOnce)
{
    // Gives the usable program one channel binding, which GetChannels has to pass on below.
    host.usableChannels.Bind(kShaderChannelColor, kVertexCompColor);
    ShaderErrors errors;
    ProgramVariants* variants = new ProgramVariants(2);
    variants->AddVariant(CreateProgramHolder("usable", errors), 0);
    EXPECT_TRUE(variants->IsSupported());
    // An unusable program is handed back at once and marks the slot unsupported.
    variants->AddVariant(CreateProgramHolder("broken", errors), 1);
    EXPECT_EQ(std::vector<GpuProgram*>{host.Program(1)}, host.released);
    EXPECT_FALSE(variants->IsSupported());
    // The refused program is not counted as a variant, yet the earlier one can still be chosen
    // although the whole set is now unsupported.
    ASSERT_EQ(1, variants->GetCount());
    EXPECT_EQ(host.Program(0), variants->ChooseVariant());

    ChannelAssigns channels;
    variants->GetChannels(channels);
    EXPECT_EQ(kShaderChannelColor, channels.GetSourceForTarget(kVertexCompColor));

    // The extra reference shows that only the last Release gives the program back: the count goes
    // from 1 to 2 and back to 1, and the released list still holds just the broken program.
    variants->Retain();
    variants->Release();
    EXPECT_EQ(1u, host.released.size());
    variants->Release();
    EXPECT_EQ((std::vector<GpuProgram*>{host.Program(1), host.Program(0)}), host.released);
}

// Each row sets up the host, asks a new pass twice whether it is supported and then checks what
// was created and deleted. A normal pass on a device creates combiners once when they are granted,
// since the second question reuses them, but twice when they are refused. Grab passes depend on
// render-to-texture support alone and create none.
TEST_F(ShaderFormHostTest, PassSetUpAsksTheHostForCombinersAndTheGrab)
{
    struct Case
    {
        const char* what;
        int kind;
        int renderer;
        bool renderToTexture;
        bool combinersRefused;
        bool supported;
        int combinersCreated;  // over both questions
    } cases[] = {
        {"no device vets nothing", Pass::kNormalPass, -1, false, false, true, 0},
        {"no device takes a grab as it is", Pass::kGrabPass, -1, false, false, true, 0},
        {"a device makes the combiners", Pass::kNormalPass, 8, false, false, true, 1},
        {"combiners the device refuses", Pass::kNormalPass, 8, false, true, false, 2},
        {"a grab without render textures", Pass::kGrabPass, 8, false, false, false, 0},
        {"a grab with render textures", Pass::kGrabPass, 8, true, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host.renderer = c.renderer;
        host.renderToTexture = c.renderToTexture;
        host.combinersRefused = c.combinersRefused;
        // The host is shared by all rows, so its records are emptied before each one.
        host.combinersCreated = 0;
        host.combinersDeleted.clear();
        Pass* pass = new Pass(c.kind);
        EXPECT_EQ(c.supported, pass->IsSupported(nullptr));
        // Asking again keeps the combiners made the first time, and asks the device again after a refusal.
        EXPECT_EQ(c.supported, pass->IsSupported(nullptr));
        EXPECT_EQ(c.combinersCreated, host.combinersCreated);
        // Read before Release, because that drops the test's only reference and the pass must not
        // be touched afterwards.
        const bool kept = pass->HasCombiners();
        pass->Release();
        // Combiners the pass kept must come back exactly once; after a refusal there is nothing to
        // delete.
        EXPECT_EQ(kept ? std::vector<TextureCombiners*>{host.Combiners()} : std::vector<TextureCombiners*>(),
                  host.combinersDeleted);
    }
}

TEST_F(ShaderFormHostTest, StateObjectsAndBuiltinValuesAreTheHostsWhenItHasADevice)
{
    ShaderState withoutDevice;
    withoutDevice.CreateDeviceStates();
    // CreateDeviceStates got false from the host, so the pointer is still null.
    EXPECT_EQ(nullptr, withoutDevice.blendState);
    PropertySheet sheet;
    const FastPropertyName texelSize("white_TexelSize");
    // With no table of built-in values from the host, a built-in vector reads as zero.
    EXPECT_EQ(Vector4f(), sheet.GetVector(texelSize));

    BuiltinShaderParamValues builtins;
    builtins.SetVector(kShaderVecFirstTexelSize, 0.25f, 0.5f, 4, 2);
    host.builtins = &builtins;
    host.renderer = 8;
    // The same sheet and name now give the host's vector, so the table is consulted at each read
    // and not remembered from the first one.
    EXPECT_EQ(Vector4f(0.25f, 0.5f, 4, 2), sheet.GetVector(texelSize));
    ShaderState withDevice;
    withDevice.CreateDeviceStates();
    EXPECT_NE(nullptr, withDevice.blendState);
    EXPECT_NE(nullptr, withDevice.depthState);
    EXPECT_NE(nullptr, withDevice.rasterState);
}

TEST_F(ShaderFormHostTest, FallbacksAreFoundByNameThroughTheHost)
{
    // The host stores only a pointer to this shader, so it has to stay alive while the links are
    // made.
    IntShader fallback;
    fallback.GetSubShaders().push_back(new SubShader());
    host.shaders["Known"] = &fallback;

    IntShader shader;
    shader.SetFallbackName("Known");
    // Linking brings in the fallback's one subshader and records the instance ID the host reported
    // for it.
    shader.LinkFallback("Shader");
    EXPECT_EQ(1u, shader.GetSubShaders().size());
    EXPECT_EQ(std::vector<int>{4711}, shader.GetUsedShaders());

    IntShader orphan;
    orphan.SetFallbackName("Unknown");
    // The name is not known to the host, so linking adds neither subshaders nor a used shader.
    orphan.LinkFallback("Orphan");
    EXPECT_TRUE(orphan.GetSubShaders().empty());
    EXPECT_TRUE(orphan.GetUsedShaders().empty());
}

TEST_F(ShaderFormHostTest, AssignedTexturesAreDescribedByTheHostAndDefaultsComeFromIt)
{
    // Declared before the sheet and therefore destroyed after it, so the lists outlive the texture
    // environments that are linked into them.
    IntrusiveList users, otherUsers;
    TextureDescription wide;
    wide.id = 7;
    wide.dimension = kTexDim2D;
    // Only the first scale is changed; the second keeps its default, which is checked as 1 below.
    wide.uvScale[0] = 0.5f;
    wide.mipBias = -1.0f;
    // For a texture of 64 by 16 texels: the two reciprocals first, then the sizes themselves.
    const float texelSize[4] = {1.0f / 64, 1.0f / 16, 64, 16};
    std::copy(texelSize, texelSize + 4, wide.texelSize);
    wide.users = &users;
    Texture* texture = host.AddTexture(wide);
    // Differs from the first only in its ID and its list of users, which is enough to tell which
    // texture an environment holds.
    TextureDescription other = wide;
    other.id = 8;
    other.users = &otherUsers;
    Texture* otherTexture = host.AddTexture(other);

    PropertySheet sheet;
    const FastPropertyName mainTex("_MainTex");
    TexEnv* env = sheet.SetTexture(mainTex, texture);
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(7, env->GetTextureID());
    EXPECT_EQ(kTexDim2D, env->GetActualDimension());
    EXPECT_EQ(0.5f, env->GetUVScale(0));
    EXPECT_EQ(1.0f, env->GetUVScale(1));
    EXPECT_EQ(-1.0f, env->GetMipBias());
    // Assigning the texture also stored its texel sizes, under the property's name with _TexelSize
    // appended.
    EXPECT_EQ(Vector4f(1.0f / 64, 1.0f / 16, 64, 16), sheet.GetVector(FastPropertyName("_MainTex_TexelSize")));
    EXPECT_EQ(1u, users.Size());

    // Another texture takes the environment over into its own list of users.
    sheet.SetTexture(mainTex, otherTexture);
    // The pointer from the first assignment is still used here: the sheet refills the existing
    // environment and does not make a new one.
    EXPECT_EQ(8, env->GetTextureID());
    EXPECT_TRUE(users.IsEmpty());
    EXPECT_EQ(1u, otherUsers.Size());

    // A cube property keeps a 2D texture it is given, and says so.
    const FastPropertyName cube("_Cube");
    // Storing an environment with the cube dimension first gives the property something for the 2D
    // texture to disagree with.
    sheet.SetTexEnv(cube, TexEnv(kTexDimCUBE));
    EXPECT_EQ(7, sheet.SetTexture(cube, texture)->GetTextureID());
    EXPECT_EQ(std::vector<std::string>{
                  "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"},
              host.errors);

    // Cleared, it leaves the texture's list and draws the host's default texture of its dimension.
    sheet.SetTexture(mainTex, nullptr);
    EXPECT_TRUE(otherUsers.IsEmpty());
    TexEnvData drawn;
    sheet.FindTexEnv(mainTex)->PrepareData(mainTex, &sheet, drawn);
    // This property was never given a dimension of its own, so the default is requested for
    // kTexDimAny.
    EXPECT_EQ(100 + kTexDimAny, drawn.textureID);
    sheet.FindTexEnv(cube)->PrepareData(cube, &sheet, drawn);
    // The mismatch was only reported: the cube property still draws the 2D texture with ID 7.
    EXPECT_EQ(7, drawn.textureID);
}
