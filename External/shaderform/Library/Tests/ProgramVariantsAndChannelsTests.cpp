// GPU program variants chosen by keyword score with a one-entry cache, and channel assignments:
// explicit binds, the direct flag, merges, and the channels derived from a pass's fixed-function
// state and texture stages.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/GfxDevice/GpuProgram.h"

using namespace ShaderForm;

namespace
{
// A GPU program without a device: tests fill in its channels directly and choose at construction
// whether it counts as failed. The returned pointers refer to its own members and are good only as
// long as it lives.
class FakeProgram : public GpuProgram
{
public:
    explicit FakeProgram(bool usable = true) { m_Failed = !usable; }
    void ReservedSlot2() override {}
    const ChannelAssigns* GetChannels() const override { return &channels; }
    const GpuProgramParameters* GetParams() const override { return &params; }
    ChannelAssigns channels;
    GpuProgramParameters params;
};

// Wraps a program for AddVariant. The program may be null, which the support test uses; the tests
// delete neither the holder nor the program themselves.
ProgramHolder* Holder(GpuProgram* program)
{
    ProgramHolder* holder = new ProgramHolder();
    holder->program = program;
    return holder;
}

// Looks the keyword up, registering it on first use, so masks stay right whatever number it gets.
uint32_t Bit(const char* keyword)
{
    return 1u << GetOrCreateShaderKeyword(keyword);
}

class ProgramVariantsTest : public ::testing::Test
{
protected:
    // The keyword set is global, so it is cleared on both sides of each test to keep one test's
    // keywords from steering another's choice.
    void SetUp() override { SetShaderKeywordSet(0); }
    void TearDown() override
    {
        SetShaderKeywordSet(0);
        // Null when a test has made no variants or has already released them.
        if (variants)
            variants->Release();
    }
    // Variants of fresh programs with these masks.
    void Make(const std::vector<uint32_t>& masks)
    {
        // The size given here is what GetCount reports; variants added later do not change it, as
        // the support test shows.
        variants = new ProgramVariants(int(masks.size()));
        for (uint32_t mask : masks)
        {
            // Plain pointers kept in the order of the masks, so programs[i] belongs to masks[i].
            // They are for comparing with the chosen program and should not be used once the
            // variants are released.
            programs.push_back(new FakeProgram());
            variants->AddVariant(Holder(programs.back()), mask);
        }
    }
    ProgramVariants* variants = nullptr;
    std::vector<GpuProgram*> programs;
};
}  // namespace

TEST_F(ProgramVariantsTest, TheBestScoringVariantWinsAndTiesKeepTheFirst)
{
    // With POINT and SHADOWS_OFF set, the POINT variant beats both SPOT and the empty mask. With
    // no keywords set, a mask asking for one absent keyword beats a mask asking for two. Equal
    // masks give the first, and in the last case matching both keywords beats matching one.
    struct Case
    {
        std::vector<uint32_t> masks;
        uint32_t keywords;
        int chosen;
    } cases[] = {
        {{Bit("SPOT"), Bit("POINT"), 0}, Bit("POINT") | Bit("SHADOWS_OFF"), 1},
        {{Bit("SHADOWS_SCREEN"), Bit("SHADOWS_DEPTH") | Bit("SPOT")}, 0, 0},
        {{Bit("POINT"), Bit("POINT")}, Bit("POINT"), 0},
        {{0, Bit("LIGHTMAP_ON") | Bit("POINT"), Bit("LIGHTMAP_ON")}, Bit("LIGHTMAP_ON") | Bit("POINT"), 1},
    };
    for (const Case& c : cases)
    {
        Make(c.masks);
        // ChooseVariant takes no argument and goes by the global set, so this must come first.
        SetShaderKeywordSet(c.keywords);
        EXPECT_EQ(programs[c.chosen], variants->ChooseVariant());
        variants->Release();
        // Cleared so that TearDown does not release the same object twice; programs is emptied
        // too, because Make appends and chosen counts from the start.
        variants = nullptr;
        programs.clear();
    }
}

TEST_F(ProgramVariantsTest, TheChoiceIsCachedUntilTheKeywordSetChanges)
{
    Make({Bit("SPOT"), 0});
    SetShaderKeywordSet(Bit("SPOT"));
    EXPECT_EQ(programs[0], variants->ChooseVariant());
    EXPECT_EQ(0, variants->GetCachedIndex());
    // Neither mask contains the added keyword, so the set has changed but SPOT still wins.
    SetShaderKeywordSet(Bit("SPOT") | Bit("VERTEXLIGHT_ON"));
    EXPECT_EQ(programs[0], variants->ChooseVariant());
    // With nothing set the empty mask fits better than SPOT, and the cached index has to move
    // along with the choice.
    SetShaderKeywordSet(0);
    EXPECT_EQ(programs[1], variants->ChooseVariant());
    EXPECT_EQ(1, variants->GetCachedIndex());
}

TEST_F(ProgramVariantsTest, SupportNeedsAnOfferAndNoFailure)
{
    ProgramVariants* empty = new ProgramVariants(0);
    EXPECT_FALSE(empty->IsSupported());
    EXPECT_EQ(nullptr, empty->ChooseVariant());
    // A null holder offers nothing, so the support answer stays false.
    empty->AddVariant(nullptr, 0);
    EXPECT_FALSE(empty->IsSupported());
    empty->Release();

    Make({0});
    EXPECT_TRUE(variants->IsSupported());
    variants->AddVariant(Holder(new FakeProgram(false)), Bit("SPOT"));
    variants->AddVariant(Holder(nullptr), 0);
    // The usable first program is not enough once a failed one and a holder without a program have
    // been added.
    EXPECT_FALSE(variants->IsSupported());
    EXPECT_EQ(1, variants->GetCount());
}

TEST_F(ProgramVariantsTest, ShadowKeywordsAndProgramChannelsAreCollected)
{
    Make({Bit("POINT"), Bit("SHADOWS_CUBE")});
    // Only the second program has a binding and no keyword selects it, so the channels must be
    // gathered from all variants and not just from the chosen one.
    static_cast<FakeProgram*>(programs[1])->channels.Bind(kShaderChannelTangent, kVertexCompAttrib0);
    ChannelAssigns channels;
    variants->GetChannels(channels);
    EXPECT_TRUE(variants->UsesShadowKeywords());
    EXPECT_EQ(kShaderChannelTangent, channels.GetSourceForTarget(kVertexCompAttrib0));
}

TEST(ChannelAssigns, TheDirectFlagFollowsTheBindings)
{
    // Wiring is direct as long as each bound source feeds the target of its own kind and number;
    // with no bindings at all that holds too.
    ChannelAssigns channels;
    EXPECT_TRUE(channels.IsDirectlyWired());
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelTexCoord1, VertexComponent(kVertexCompTexCoord0 + 1));
    EXPECT_TRUE(channels.IsDirectlyWired());
    // Sends the second texture coordinate into slot 0, a mismatch that clears the flag until this
    // one binding is removed.
    channels.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord0);
    EXPECT_FALSE(channels.IsDirectlyWired());
    channels.Unbind(kVertexCompTexCoord0);
    EXPECT_TRUE(channels.IsDirectlyWired());
    // The second texture coordinate is still a source, since its binding to slot 1 was not touched
    // by the unbind.
    EXPECT_EQ(1u << kShaderChannelTexCoord1 | 1u << kShaderChannelVertex, channels.GetSourceMap());
    // Unknown sources and targets are ignored rather than shifting by negative amounts.
    channels.Bind(kShaderChannelNone, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, VertexComponent(40));
    EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
}

TEST(ChannelAssigns, NamesAreMatchedInUpperCase)
{
    EXPECT_EQ(kShaderChannelTexCoord1, GetShaderChannelFromName("texcoord1"));
    EXPECT_EQ(kShaderChannelTangent, GetShaderChannelFromName("tangent"));
    EXPECT_EQ(kShaderChannelNone, GetShaderChannelFromName("uv"));
}

TEST(PassChannels, FixedFunctionPassesBindWhatTheirStateAndStagesRead)
{
    InitShaderForm();
    Pass* pass = new Pass(Pass::kNormalPass);
    // Lighting is what makes the pass need normals; the single stage added below accounts for
    // texture coordinate 0.
    pass->GetState().lighting = 1;
    TextureBinding stage;
    stage.texName = FastPropertyName("_FixedTex");
    pass->SetStages({stage});
    ChannelAssigns accumulated;
    // No property sheet is given, so the channels come from the pass and its stages alone.
    pass->GetChannels(nullptr, accumulated);
    EXPECT_EQ(kShaderChannelVertex, accumulated.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelNormal, accumulated.GetSourceForTarget(kVertexCompNormal));
    EXPECT_EQ(kShaderChannelTexCoord0, accumulated.GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_TRUE(accumulated.IsDirectlyWired());
    pass->Release();
}

TEST(PassChannels, AnExplicitTexcoordBindingExpandsToStagesWithoutTexGen)
{
    InitShaderForm();
    PropertySheet sheet;
    const FastPropertyName first("_ExpandFirst"), second("_ExpandSecond");
    sheet.GetOrCreateTexEnv(first);
    // Only the second stage generates its own coordinates and so needs none from the mesh.
    sheet.GetOrCreateTexEnv(second)->SetTexGen(1);
    Pass* pass = new Pass(Pass::kNormalPass);
    TextureBinding a, b;
    a.texName = first;
    b.texName = second;
    pass->SetStages({a, b});
    // Binds to the general texture coordinate target instead of a numbered one, leaving it to
    // GetChannels to spread it over the stages.
    pass->GetChannelAssigns().Bind(kShaderChannelTexCoord0, kVertexCompTexCoord);
    ChannelAssigns accumulated;
    pass->GetChannels(&sheet, accumulated);
    EXPECT_EQ(kShaderChannelTexCoord0, accumulated.GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_EQ(0u, accumulated.GetTargetMap() & (1u << (kVertexCompTexCoord0 + 1)));
    // The general target is replaced by the numbered ones and must not remain in the result
    // itself.
    EXPECT_EQ(0u, accumulated.GetTargetMap() & (1u << kVertexCompTexCoord));
    pass->Release();
}
