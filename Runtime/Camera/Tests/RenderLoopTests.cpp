// What one camera render does on the device: the scissored clear its flags ask for, the order the
// render loop draws opaque and transparent objects, their passes, the skybox and the queue
// callbacks in, render layers around the loop, the camera's shader values, and cameras that draw
// into a texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraTargetHooks.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Renders small scenes through a real device subclass and checks the order of what happened as a
// list of short strings. The device, the queue callbacks, the render layers and the target hooks
// all append to this one list, so events from different sources can be compared in sequence. A
// test places objects at distinct x positions, renders, drops the kinds of event it does not care
// about and compares the rest. The list is global because the device is made by a plain function
// that carries no state; it is emptied by SetUp and again by tests that render more than once.
std::vector<std::string> gEvents;

// The ES 1.1 device, telling what it clears and the world matrices objects are drawn with.
class RecordingDevice : public GfxDeviceGLES
{
public:
    using GfxDeviceGLES::GfxDeviceGLES;

    // Notes the clear, then passes it on so that rendering goes on as usual. The rectangle is
    // added only while the scissor is on, so "clear 7 in 0,0,480,320" also proves that the clear
    // was scissored.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override
    {
        int rect[4];
        GetScissorRect(rect);
        std::string event = "clear " + std::to_string(clearFlags);
        if (IsScissorEnabled())
            event += " in " + std::to_string(rect[0]) + "," + std::to_string(rect[1]) + "," + std::to_string(rect[2]) +
                     "," + std::to_string(rect[3]);
        gEvents.push_back(event);
        GfxDeviceGLES::Clear(clearFlags, color, depth, stencil);
    }
    // Objects are placed at whole x positions with unit scale; the skybox is scaled far out.
    void SetWorldMatrix(const float matrix[16]) override
    {
        // Element 0 is the x scale and elements 12 to 14 are the translation. The scale is tested
        // first, so a skybox moved away from the origin is not taken for an object. A matrix
        // without translation leaves no event, which is why objects must not be placed at the
        // origin.
        if (matrix[0] > 100.0f)
            gEvents.push_back("skybox");
        else if (matrix[12] != 0.0f || matrix[13] != 0.0f || matrix[14] != 0.0f)
            gEvents.push_back("draw " + std::to_string(int(std::lround(matrix[12]))));
        GfxDeviceGLES::SetWorldMatrix(matrix);
    }
};

// Passed by address to HeadlessGfx. The capabilities are probed from the loaded functions before
// the device is constructed, and null is returned if the functions cannot be loaded.
GfxDevice* CreateRecordingDevice()
{
    GLFunctions gl;
    if (!LoadGLFunctionsFromContext(gl))
        return nullptr;
    ProbeCapabilitiesGLES(gl);
    return new RecordingDevice(gl);
}

// Leaves its name in the event list when the render loop reaches its queue position.
class EventCallback : public RenderQueueCallback
{
public:
    explicit EventCallback(const char* name) : m_Name(name) {}
    void RenderQueue() override { gEvents.push_back(m_Name); }

private:
    std::string m_Name;
};

// Records both of its hooks, so that the nesting of several layers shows in the list.
class EventLayer : public CameraRenderable
{
public:
    explicit EventLayer(const char* name) : m_Name(name) {}
    void BeforeCameraRender(Camera&) override { gEvents.push_back(std::string("before ") + m_Name); }
    void AfterCameraRender(Camera&) override { gEvents.push_back(std::string("after ") + m_Name); }

private:
    std::string m_Name;
};

// This shader names neither a queue nor a RenderType, so it also serves as the untagged case in
// the replacement tests.
const char* const kOpaqueShader = "Shader \"Test/Opaque\" { SubShader { Pass { Color (1,1,1,1) } } }";
const char* const kTwoPassShader =
    "Shader \"Test/TwoPass\" { SubShader { Pass { Color (1,1,1,1) } Pass { Color (1,1,1,1) } } }";
const char* const kTransparentShader =
    "Shader \"Test/Transparent\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Color (1,1,1,1) } } }";

// Brings up the managers and a 480x320 device for each test, and offers helpers to place objects
// and filter events.
class RenderLoopTest : public CameraTest
{
protected:
    // The build settings can be changed only once their manager exists, and the list is emptied
    // last so that nothing recorded while the device came up reaches a test. If the device is not
    // valid, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        CameraTest::SetUp();
        for (int slot : {int(ManagerTable::kRenderSettings), int(ManagerTable::kBuildSettings)})
            EnsureManager(slot);
        // Objects drawn one by one show their order in the world matrices they are drawn with.
        GetBuildSettings().SetEnableDynamicBatching(false);
        m_Gfx.reset(new HeadlessGfx(1, &CreateRecordingDevice, 480, 320));
        ASSERT_TRUE(m_Gfx->IsValid());
        gEvents.clear();
    }
    // Puts the shared settings back for whatever test runs next. The device goes last, so it still
    // exists while the base class cleans up.
    void TearDown() override
    {
        GetRenderSettingsPtr()->SetSkyboxMaterial(PPtr<Material>());
        GetBuildSettings().SetEnableDynamicBatching(true);
        CameraTest::TearDown();
        m_Gfx.reset();
    }

    // Camera at the origin looking down +z at objects placed along x at depth z.
    Camera& MakeSceneCamera()
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(Camera::kSolidColor);
        return camera;
    }

    // The x position doubles as the object's name in the events: Place(3, 7, m) shows up as "draw
    // 3". Use a different x for each object, and a z other than 0 if x is 0.
    Renderer& Place(int x, float z, Material* material)
    {
        Renderer& renderer = MakeTriangleRenderer("Object", Vector3f(float(x), 0, z));
        renderer.SetMaterial(material->GetInstanceID(), 0);
        return renderer;
    }

    // Keeps the order of the remaining events. An event shorter than the prefix cannot match it
    // and is kept.
    std::vector<std::string> EventsWithout(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& e : gEvents)
            if (e.compare(0, prefix.size(), prefix) != 0)
                kept.push_back(e);
        return kept;
    }

    std::unique_ptr<HeadlessGfx> m_Gfx;
};

// The viewport is the upper half of both axes of a 480x320 screen, hence the rectangle
// 240,160,240,160. The value 6 is 7 without the colour bit: with a skybox material the sky covers
// the colour anyway, while without one the camera has to clear colour as well.
TEST_F(RenderLoopTest, ClearFlagsGiveScissoredClearsOfTheirOwnBits)
{
    Material* sky = MakeMaterial(kOpaqueShader);
    struct Case
    {
        std::uint32_t flags;
        bool skyboxMaterial;
        const char* clear;  // null: no clear
    };
    const Case cases[] = {
        {Camera::kSkybox, true, "clear 6 in 240,160,240,160"},
        {Camera::kSkybox, false, "clear 7 in 240,160,240,160"},
        {Camera::kSolidColor, false, "clear 7 in 240,160,240,160"},
        {Camera::kDepthOnly, false, "clear 6 in 240,160,240,160"},
        {Camera::kDontClear, false, nullptr},
    };
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    for (const Case& c : cases)
    {
        // Set for every case, since the material would otherwise carry over from the case before.
        GetRenderSettingsPtr()->SetSkyboxMaterial(c.skyboxMaterial ? PPtr<Material>(sky) : PPtr<Material>());
        camera.SetClearFlags(c.flags);
        gEvents.clear();
        camera.Render();
        // The scene has no objects, so what remains is the clear and possibly the skybox after it.
        // Looking at the first entry with at() makes an empty list fail with an exception instead
        // of reading past its end.
        const std::vector<std::string> clears = EventsWithout("draw");
        if (c.clear == nullptr)
            EXPECT_TRUE(clears.empty() || clears == std::vector<std::string>{"skybox"}) << c.flags;
        else
            EXPECT_EQ(clears.at(0), c.clear) << c.flags;
    }
}

TEST_F(RenderLoopTest, OpaqueDrawsNearFirstThenSkyboxThenTransparentFarFirst)
{
    Material* opaque = MakeMaterial(kOpaqueShader);
    Material* transparent = MakeMaterial(kTransparentShader);
    // An ordinary opaque shader will do for the sky, because the device tells the skybox by its
    // scale and not by its material.
    Material* sky = MakeMaterial(kOpaqueShader);
    GetRenderSettingsPtr()->SetSkyboxMaterial(PPtr<Material>(sky));
    Camera& camera = MakeSceneCamera();
    camera.SetClearFlags(Camera::kSkybox);
    // Neither group is placed in its expected order, so creation order cannot pass for sorting. By
    // depth the opaque objects are 2 (5), 3 (7), 1 (9), and the transparent ones from the back are
    // 5 (10), 6 (8), 4 (6).
    Place(1, 9, opaque);
    Place(2, 5, opaque);
    Place(3, 7, opaque);
    Place(4, 6, transparent);
    Place(5, 10, transparent);
    Place(6, 8, transparent);
    camera.Render();
    EXPECT_EQ(EventsWithout("clear"),
              (std::vector<std::string>{"draw 2", "draw 3", "draw 1", "skybox", "draw 5", "draw 6", "draw 4"}));
}

TEST_F(RenderLoopTest, AllFirstPassesOfAQueueDrawBeforeAnySecondPass)
{
    Material* twoPass = MakeMaterial(kTwoPassShader);
    Material* onePass = MakeMaterial(kOpaqueShader);
    Camera& camera = MakeSceneCamera();
    Place(1, 5, twoPass);
    Place(2, 8, onePass);
    Place(3, 6, twoPass);
    camera.Render();
    const std::vector<std::string> draws = EventsWithout("clear");
    // Two objects with two passes and one with a single pass give 2 * 2 + 1 = 5 draws. The
    // assertion is fatal because the iterators below step three entries in.
    ASSERT_EQ(draws.size(), 5u);
    // Every object once, then the second passes nearest first.
    std::vector<std::string> firstPasses(draws.begin(), draws.begin() + 3);
    // Sorted because the order among the first passes is left open here; only their coming before
    // every second pass matters.
    std::sort(firstPasses.begin(), firstPasses.end());
    EXPECT_EQ(firstPasses, (std::vector<std::string>{"draw 1", "draw 2", "draw 3"}));
    // Object 1 at depth 5 comes before object 3 at depth 6, and object 2 has no second pass.
    EXPECT_EQ(std::vector<std::string>(draws.begin() + 3, draws.end()), (std::vector<std::string>{"draw 1", "draw 3"}));
}

TEST_F(RenderLoopTest, QueueCallbacksRunBeforeTheFirstObjectPastTheirQueue)
{
    Material* opaque = MakeMaterial(kOpaqueShader);
    Material* transparent = MakeMaterial(kTransparentShader);
    EventCallback geometry("callback 1000"), halos("callback 3000"), late("callback 4500"), outside("callback 6000");
    // Added out of queue order, so the sequence in the result has to come from the queue numbers.
    RenderManager::AddQueueCallback(late, 4500);
    RenderManager::AddQueueCallback(halos, 3000);
    RenderManager::AddQueueCallback(outside, 6000);
    RenderManager::AddQueueCallback(geometry, 1000);
    Camera& camera = MakeSceneCamera();
    Place(1, 5, opaque);
    Place(2, 5, transparent);
    camera.Render();
    // The callbacks are locals registered with a static manager, so they must be removed before
    // the test returns. For the same reason, do not put a fatal assertion between adding and
    // removing them: it would leave early and keep dangling entries.
    for (RenderQueueCallback* callback :
         std::vector<RenderQueueCallback*>{&geometry, &halos, &late, &outside})
        RenderManager::RemoveQueueCallback(*callback);
    // The callback at 3000 runs ahead of the transparent object, the one at 4500 runs although no
    // object follows it, and the one at 6000 is not called.
    EXPECT_EQ(EventsWithout("clear"), (std::vector<std::string>{"callback 1000", "draw 1", "callback 3000", "draw 2",
                                                                "callback 4500"}));
}

TEST_F(RenderLoopTest, RenderLayersWrapTheLoopLastRegisteredFirst)
{
    Camera& camera = MakeSceneCamera();
    Place(1, 5, MakeMaterial(kOpaqueShader));
    EventLayer first("first"), second("second");
    camera.AddRenderLayer(first);
    camera.AddRenderLayer(second);
    camera.Render();
    // The layers go out of scope before TearDown runs, so the camera has to let go of them here.
    camera.RemoveRenderLayer(first);
    camera.RemoveRenderLayer(second);
    // The calls nest like brackets: the layer added last is the first before the loop and the last
    // after it.
    EXPECT_EQ(EventsWithout("clear"),
              (std::vector<std::string>{"before second", "before first", "draw 1", "after first", "after second"}));
}

TEST_F(RenderLoopTest, CameraShaderValuesFollowItsPlanes)
{
    Camera& camera = MakeSceneCamera();
    camera.SetNear(0.3f);
    camera.SetFar(1000.0f);
    // Nothing is rendered here; this call alone must fill in the values read below.
    camera.SetupShaderGlobals();
    int index = -1;
    // Fatal, because the index would otherwise still be -1 when it is used for the lookup.
    ASSERT_TRUE(FindBuiltinVectorParam("_ZBufferParams", &index));
    const float* z = m_Gfx->Device().GetBuiltinParamValues().GetVector(index);
    // With near n = 0.3 and far f = 1000 the four values are 1 - f/n, f/n, and both of these
    // divided by f. A shader gets linear depth as 1 / (z[0] * d + z[1]): d = 0 gives n/f = 0.0003
    // and d = 1 gives 1.
    EXPECT_NEAR(z[0], -3332.33f, 0.01f);
    EXPECT_NEAR(z[1], 3333.33f, 0.01f);
    EXPECT_NEAR(z[2], -3.3323f, 0.0001f);
    EXPECT_NEAR(z[3], 3.3333f, 0.0001f);
    ASSERT_TRUE(FindBuiltinVectorParam("_ProjectionParams", &index));
    EXPECT_EQ(m_Gfx->Device().GetBuiltinParamValues().GetVector(index)[2], 1000.0f);
}

// Texture 77 is a 64x32 render target.
class OneTarget : public CameraTargetHooks
{
public:
    // Installs itself for the lifetime of the object, so a test only has to declare one. The hooks
    // are a single global slot that the destructor sets to null, so two of these must not overlap.
    OneTarget() { SetCameraTargetHooks(this); }
    ~OneTarget() override { SetCameraTargetHooks(nullptr); }
    bool IsRenderTarget(int id) override { return id == 77; }
    // The size is written for any id; the return value is what says whether it applies.
    bool GetTargetSize(int id, int& width, int& height) override
    {
        width = 64;
        height = 32;
        return id == 77;
    }
    void SetActiveTarget(int id, int) override { gEvents.push_back("target " + std::to_string(id)); }
};

TEST_F(RenderLoopTest, CamerasWithATargetTextureRenderFirstIntoTheirTexture)
{
    OneTarget targets;
    Camera& onscreen = MakeSceneCamera();
    // Created after the onscreen camera, so rendering first cannot be due to creation order.
    Camera& offscreen = MakeSceneCamera();
    offscreen.SetTargetTexture(PPtr<Object>::FromInstanceID(77));
    EXPECT_EQ(RenderManager::GetOffscreenCameras(), std::vector<Camera*>{&offscreen});
    // The viewport is measured in the texture's pixels and the aspect is 64 / 32 = 2, not the 1.5
    // of the screen.
    const Rectf pixels = offscreen.GetScreenViewportRect();
    EXPECT_EQ(pixels.width, 64.0f);
    EXPECT_EQ(pixels.height, 32.0f);
    EXPECT_FLOAT_EQ(offscreen.GetAspect(), 2.0f);

    RenderManager::RenderCameras();
    // Each camera sets its target once before its clear and once after it; id 0 goes with the full
    // 480x320 screen.
    EXPECT_EQ(EventsWithout("draw"), (std::vector<std::string>{"target 77", "clear 7 in 0,0,64,32", "target 77",
                                                               "target 0", "clear 7 in 0,0,480,320", "target 0"}));
    // Without a target the camera must leave the offscreen list, and this happens while the hooks
    // are still installed.
    offscreen.SetTargetTexture(PPtr<Object>());
    EXPECT_TRUE(RenderManager::GetOffscreenCameras().empty());
    (void)onscreen;
}

// Own shaders of the replacement cases: by their "RenderType" in the first subshader.
const char* const kTypeAShader =
    "Shader \"Test/TypeA\" { SubShader { Tags { \"RenderType\" = \"A\" } Pass { Color (1,1,1,1) } } }";
const char* const kTypeBShader =
    "Shader \"Test/TypeB\" { SubShader { Tags { \"RenderType\" = \"B\" } Pass { Color (1,1,1,1) } } }";
const char* const kTypeCShader =
    "Shader \"Test/TypeC\" { SubShader { Tags { \"RenderType\" = \"C\" } Pass { Color (1,1,1,1) } } }";
// The tag sits only in the second subshader, where the choice of a replacement must not look for
// it.
const char* const kTypeInSecondSubShader =
    "Shader \"Test/Late\" { SubShader { Pass { Color (1,1,1,1) } } "
    "SubShader { Tags { \"RenderType\" = \"A\" } Pass { Color (1,1,1,1) } } }";
// Subshader 0 answers to A with one pass and subshader 1 to B with two, so the number of draws for
// an object also tells which one was used.
const char* const kReplacementAB =
    "Shader \"Test/ReplaceAB\" { SubShader { Tags { \"RenderType\" = \"A\" } Pass { Color (1,1,1,1) } } "
    "SubShader { Tags { \"RenderType\" = \"B\" } Pass { Color (1,1,1,1) } Pass { Color (1,1,1,1) } } }";

TEST_F(RenderLoopTest, ReplacementPicksTheSubShaderByTheMaterialsFirstSubShaderTag)
{
    Shader* replacement = MakeMaterial(kReplacementAB)->GetShader();
    // The renderer's own material plays no part in the choice: the material under test is handed
    // over separately below.
    Renderer& renderer = Place(1, 5, MakeMaterial(kOpaqueShader));
    const int tag = GetShaderTagID("RenderType");
    struct Case
    {
        const char* ownShader;  // null: an empty material slot
        bool noTag;
        int subShader;  // -1: not drawn
    } cases[] = {
        {kTypeAShader, false, 0},
        {kTypeBShader, false, 1},
        {kTypeCShader, false, -1},           // a value the replacement does not offer
        {kOpaqueShader, false, -1},          // no tag at all
        {kTypeInSecondSubShader, false, -1}, // only the first subshader counts
        {kOpaqueShader, true, 0},            // without a tag everything draws with the first
        {kTypeBShader, true, 0},
        {nullptr, true, 0},
    };
    for (const Case& c : cases)
    {
        Material* material = c.ownShader != nullptr ? MakeMaterial(c.ownShader) : nullptr;
        std::vector<ReplacementRenderObject> records;
        // The depth of -4 and the slot number 2 are arbitrary values that must arrive unchanged in
        // the record.
        AddReplacementRenderObject(records, material, *replacement, c.noTag, tag, renderer, -4.0f, 2);
        const std::string name = c.ownShader != nullptr ? c.ownShader : "empty slot";
        if (c.subShader < 0)
        {
            EXPECT_TRUE(records.empty()) << name;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << name;
        EXPECT_EQ(records[0].subShaderIndex, c.subShader) << name;
        // An empty slot is recorded with the default material, so a record has a material in
        // either case.
        EXPECT_EQ(records[0].material, material != nullptr ? material : Material::GetDefault()) << name;
        EXPECT_EQ(records[0].materialIndex, 2);
        EXPECT_EQ(records[0].depth, -4.0f);
        EXPECT_EQ(records[0].shader, replacement);
    }
}

TEST_F(RenderLoopTest, ReplacementDrawsAllOfTheFirstSubShaderBeforeTheSecondNearestFirst)
{
    Material* a = MakeMaterial(kTypeAShader);
    Material* b = MakeMaterial(kTypeBShader);
    Shader* replacement = MakeMaterial(kReplacementAB)->GetShader();
    GetRenderSettingsPtr()->SetSkyboxMaterial(PPtr<Material>(MakeMaterial(kOpaqueShader)));
    Camera& camera = MakeSceneCamera();
    camera.SetClearFlags(Camera::kSkybox);
    // Registered only to show that its two events do not appear in a replacement render.
    EventLayer layer("layer");
    camera.AddRenderLayer(layer);
    Place(1, 9, b);
    Place(2, 5, a);
    Place(3, 7, b);
    Place(4, 6, a);
    Place(5, 12, MakeMaterial(kTypeCShader));
    Place(6, 11, MakeMaterial(kOpaqueShader));
    // Both renders below draw from this one cull, so it has to come first and the scene must not
    // change in between.
    camera.Cull();

    gEvents.clear();
    // Subshader 0 draws objects 2 and 4, then subshader 1 draws 3 and 1, each group nearest first.
    // Both passes of an object follow each other directly, unlike in the normal loop, and objects
    // 5 and 6 find no matching subshader and are left out.
    camera.RenderCulled(Camera::kRenderSetTarget, replacement, "RenderType");
    // B's subshader has two passes; the skybox and the render layers stay out, and the skybox clear
    // flags clear colour too.
    EXPECT_EQ(EventsWithout("target"),
              (std::vector<std::string>{"clear 7 in 0,0,480,320", "draw 2", "draw 4", "draw 3", "draw 3", "draw 1",
                                        "draw 1"}));

    gEvents.clear();
    // With an empty tag name every object uses the single-pass subshader 0, so all six are drawn
    // once in one sequence by depth: 5, 6, 7, 9, 11, 12.
    camera.RenderCulled(Camera::kRenderSetTarget, replacement, "");
    EXPECT_EQ(EventsWithout("clear"),
              (std::vector<std::string>{"draw 2", "draw 4", "draw 3", "draw 1", "draw 6", "draw 5"}));
    camera.RemoveRenderLayer(layer);
}
}  // namespace
