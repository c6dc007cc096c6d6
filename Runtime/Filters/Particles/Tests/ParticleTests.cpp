// The legacy particle system without a device: emission counts and carried fractions, the seeded
// spawn draws, the animator's ageing, colours and autodestruct, the renderer's texture frames and
// bounds, and the mesh emitter's placement rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/Tests/FilterObjectInput.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/KeptFuzzInputs.h"

namespace
{
// Runs its body once per process, though every test's SetUp calls it. The classes are registered
// first, then the registry is initialised, and the class callbacks and message handlers come after
// that.
void RegisterParticleTestClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_Transform();
    RegisterClass_Renderer();
    RegisterClass_ParticleRenderer();
    RegisterClass_ParticleEmitter();
    RegisterClass_EllipsoidParticleEmitter();
    // Not in the engine's registry: made here only, as engine code would make it.
    RegisterClass_MeshParticleEmitter();
    RegisterClass_ParticleAnimator();
    RegisterClass_Mesh();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_Material();
    RegisterClass_DelayedCallManager();
    RegisterClass_Camera();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
}

// Owns what a test makes, so tests can create objects freely and return early from a failed
// assertion without cleaning them up.
class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterParticleTestClassesOnce();
        // Gives each test the same random draws whether it runs alone or after others.
        ReseedParticleRandomGenerators();
    }
    void TearDown() override
    {
        // The loaded check goes by ID because a test may already have destroyed the object, as the
        // autodestruct test does, and the stored pointer would then dangle.
        for (size_t i = 0; i < m_Made.size(); ++i)
            if (FindLoadedObject(m_MadeIDs[i]))
                DestroyObjectNow(m_Made[i], true);
        // Meshes go after the game objects whose emitters refer to them.
        for (Object* o : m_Assets)
            Object::DestroyAndDelete(o);
    }
    GameObject& Make(const std::vector<std::string>& components)
    {
        GameObject& go = CreateGameObjectWithComponents("Particles", components);
        m_Made.push_back(&go);
        m_MadeIDs.push_back(go.GetInstanceID());
        return go;
    }
    // Siblings are created together with the emitter, so an animator or renderer is in place
    // before the first update.
    EllipsoidParticleEmitter& MakeEmitter(const std::vector<std::string>& siblings = {})
    {
        std::vector<std::string> components = {"Transform", "EllipsoidParticleEmitter"};
        components.insert(components.end(), siblings.begin(), siblings.end());
        return *Make(components).QueryComponent<EllipsoidParticleEmitter>();
    }
    // The mesh belongs to the fixture and is deleted in TearDown. The indices are copied to signed
    // values because SetTriangles takes those.
    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<std::uint32_t>& indices, bool strip = false)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        mesh->Reset();
        mesh->Awake(4);
        mesh->SetVertices(vertices.data(), unsigned(vertices.size()));
        std::vector<std::int32_t> signedIndices(indices.begin(), indices.end());
        mesh->SetTriangles(signedIndices.data(), unsigned(signedIndices.size()), 0, strip);
        m_Assets.push_back(mesh);
        return *mesh;
    }

    // Parallel to m_MadeIDs: entry i of both describes the same object, so they must grow
    // together.
    std::vector<GameObject*> m_Made;
    std::vector<int> m_MadeIDs;
    std::vector<Object*> m_Assets;
};
}  // namespace

// The default rate works out at 50 per second, so a 0.016 s frame is worth 0.8 particles. The
// first frame emits none and keeps 0.8; the second reaches 1.6, emits one and keeps 0.6.
TEST_F(ParticleTest, ContinuousEmissionCarriesFractionsAndNewbornsCarryTheirFrame)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    emitter.UpdateEmitter(0.016f);
    EXPECT_EQ(0u, emitter.GetParticles().size());
    EXPECT_NEAR(0.8f, emitter.GetEmissionRemainder(), 1e-6f);
    emitter.UpdateEmitter(0.016f);
    ASSERT_EQ(1u, emitter.GetParticles().size());
    EXPECT_NEAR(0.6f, emitter.GetEmissionRemainder(), 1e-6f);
    // No animator: the newborn keeps its spawn energy, life plus the frame plus a thousandth.
    const Particle& p = emitter.GetParticles()[0];
    EXPECT_FLOAT_EQ(3.0f, p.startEnergy);
    EXPECT_FLOAT_EQ(3.0f + 0.016f + 0.001f, p.energy);
    EXPECT_TRUE(p.color == ColorRGBA32(255, 255, 255, 255));
    EXPECT_LE(Magnitude(p.position), 1.0f + 1e-5f);  // inside the unit ellipsoid
}

// Each bad rate or lifetime must give no particles, while the huge pair must fill the array
// exactly to its limit.
TEST_F(ParticleTest, NegativeOrNaNSettingsEmitNothingAndHugeOnesAreCapped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float emission, energy;
        size_t expected;
    };
    const Case cases[] = {{-50.0f, 3.0f, 0}, {nan, 3.0f, 0}, {50.0f, nan, 0}, {50.0f, -1.0f, 0},
                          {1e9f, 1e9f, kMaxParticlesPerEmitter}};
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.minEmission = emitter.maxEmission = c.emission;
        emitter.minEnergy = emitter.maxEnergy = c.energy;
        // The fields were written directly, so the settings are checked by hand before the first
        // update.
        emitter.CheckConsistency();
        // At 50 per second these 1.5 seconds would give 75 particles, so a count of zero comes
        // from the bad setting and not from too short a run.
        for (int frame = 0; frame < 3; ++frame)
            emitter.UpdateEmitter(0.5f);
        EXPECT_EQ(c.expected, emitter.GetParticles().size()) << c.emission << " " << c.energy;
    }
}

TEST_F(ParticleTest, ReseededGeneratorsReplayTheSameParticles)
{
    // Turns on random velocity, rotation, spin, size and force, so that a draw made out of order
    // in any of them shows up as a difference.
    auto run = [this]() {
        ReseedParticleRandomGenerators();
        EllipsoidParticleEmitter& emitter = MakeEmitter({"ParticleAnimator"});
        emitter.rndVelocity = Vector3f(1, 2, 3);
        emitter.rndRotation = true;
        emitter.rndAngularVelocity = 90.0f;
        emitter.minSize = 0.1f;
        emitter.maxSize = 0.5f;
        emitter.QueryComponent<ParticleAnimator>()->rndForce = Vector3f(1, 1, 1);
        for (int frame = 0; frame < 10; ++frame)
            emitter.UpdateEmitter(1.0f / 60.0f);
        // The lambda's return type drops the reference, so this hands back a copy that the second
        // run cannot change.
        return emitter.GetParticles();
    };
    const std::vector<Particle> first = run();
    const std::vector<Particle> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    // Compares bit patterns, which is stricter than comparing floats. The size check above keeps
    // it within both arrays.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(Particle)));
}

// The weight s counts in 256ths and results round down. From 50 to 0 at 64 the change is -12.5,
// taken as -13, which gives 37; from 0 to 255 at 128 the exact 127.5 becomes 127.
TEST_F(ParticleTest, ColourLerpMatchesThePackedArithmeticByteForByte)
{
    struct Case
    {
        ColorRGBA32 a, b;
        int s;
        ColorRGBA32 expected;
    };
    // Worked by hand from the two-channels-per-word formula, wrap-around included.
    const Case cases[] = {
        {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 128, ColorRGBA32(127, 127, 127, 127)},
        {ColorRGBA32(200, 100, 50, 255), ColorRGBA32(0, 0, 0, 0), 64, ColorRGBA32(150, 75, 37, 191)},
        {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(10, 20, 30, 40), 255, ColorRGBA32(10, 20, 30, 40)},
        {ColorRGBA32(255, 0, 255, 0), ColorRGBA32(0, 255, 0, 255), 0, ColorRGBA32(255, 0, 255, 0)},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = LerpParticleColor(c.a, c.b, c.s);
        EXPECT_TRUE(got == c.expected) << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
}

// Checks that newborns pass through the animator in the same frame they are emitted, not one frame
// later.
TEST_F(ParticleTest, AnimatorAgesMovesAndColoursFromTheFirstKey)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter({"ParticleAnimator"});
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    animator.colorAnimation[0] = ColorRGBA32(255, 0, 0, 255);
    animator.force = Vector3f(0, -10, 0);
    // 100 per second over 0.02 s makes exactly two particles.
    emitter.minEmission = emitter.maxEmission = 100.0f;
    emitter.UpdateEmitter(0.02f);
    ASSERT_EQ(2u, emitter.GetParticles().size());
    for (const Particle& p : emitter.GetParticles())
    {
        // Born this frame: the colour of the first key, within the last 1/256 step of the lerp
        // from the second key (u is held just under 4).
        EXPECT_NEAR(255, p.color.r, 1);
        EXPECT_NEAR(0, p.color.g, 1);
        EXPECT_NEAR(0, p.color.b, 1);
        EXPECT_NEAR(255, p.color.a, 1);
        // Spawned with 3 + 0.02 + 0.001 and aged by the frame's 0.02, which leaves 3.001. The
        // extra frame time at spawn cancels the first ageing.
        EXPECT_FLOAT_EQ(3.001f, p.energy);
        // A force of -10 over the full 0.02 s gives -0.2, so newborns feel the whole frame's
        // force.
        EXPECT_FLOAT_EQ(-0.2f, p.velocity.y);
    }
    // With sizeGrow 0 and size 0.1 the largest size is 1 + 0.1.
    EXPECT_FLOAT_EQ(1.1f, emitter.GetFrameInfo().maxParticleSize);
    // The box must hold the positions after the animator moved the particles, not just where they
    // spawned.
    const MinMaxAABB& bounds = emitter.GetFrameInfo().bounds;
    for (const Particle& p : emitter.GetParticles())
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_LE(bounds.m_Min[axis], p.position[axis]);
            EXPECT_GE(bounds.m_Max[axis], p.position[axis]);
        }
}

// Follows one burst from emission to the destroyed game object, checking that the destroy is
// queued one frame after the last particle dies.
TEST_F(ParticleTest, OneShotAutodestructFiresOnceAndQueuesItsDestroyAfterTheLastDeath)
{
    // Autodestruct queues its destroy as a delayed call, so the test installs a manager to receive
    // it.
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic()));
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = calls;
    EllipsoidParticleEmitter& emitter = MakeEmitter({"ParticleAnimator"});
    emitter.m_OneShot = true;
    // For a one-shot emitter this is the size of the burst and not a rate, so four particles
    // appear in one 0.02 s frame.
    emitter.minEmission = emitter.maxEmission = 4.0f;
    emitter.minEnergy = emitter.maxEnergy = 0.05f;
    emitter.QueryComponent<ParticleAnimator>()->SetAutodestruct(true);
    emitter.UpdateEmitter(0.02f);
    EXPECT_EQ(4u, emitter.GetParticles().size());
    EXPECT_EQ(2, emitter.QueryComponent<ParticleAnimator>()->GetAutodestructState());
    int frames = 0;
    // The limit of 100 frames ends the loop even if the particles fail to die.
    while (!emitter.GetParticles().empty() && frames < 100)
    {
        emitter.UpdateEmitter(0.02f);
        ++frames;
    }
    // The burst frame leaves 0.05 + 0.02 + 0.001 - 0.02 = 0.051 s of life. The next frames leave
    // 0.031, 0.011 and then -0.009, so death comes in the third.
    EXPECT_EQ(3, frames);
    EXPECT_EQ(0u, calls->GetPendingCallCount());
    // The next frame fires no second burst and queues the destroy.
    emitter.UpdateEmitter(0.02f);
    EXPECT_TRUE(emitter.GetParticles().empty());
    EXPECT_EQ(1u, calls->GetPendingCallCount());
    // Taken before the queued call runs, because the emitter and its game object are gone
    // afterwards and must not be touched.
    const int id = emitter.GetGameObject().GetInstanceID();
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, FindLoadedObject(id));
    // Empties the slot before the manager is deleted, so later tests do not find a dangling
    // pointer.
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = nullptr;
    Object::DestroyAndDelete(calls);
}

// Covers the frame layout, the empty list for a single tile, and the handling of absurd settings.
TEST_F(ParticleTest, TextureGridFramesRunLeftToRightFromTheTopRow)
{
    ParticleRenderer& renderer = *Make({"Transform", "ParticleRenderer"}).QueryComponent<ParticleRenderer>();
    // One tile means the whole texture, so no frame list is kept.
    renderer.SetUVAnimation(1, 1, 1.0f);
    EXPECT_TRUE(renderer.GetUVFrames().empty());
    renderer.SetUVAnimation(4, 2, 1.0f);
    ASSERT_EQ(8u, renderer.GetUVFrames().size());
    // Copies, because a later SetUVAnimation rebuilds the list. In a 4 by 2 grid, frame 5 is
    // column 1 of the second row, so x is 0.25 and y is 0; y grows upwards, which puts frame 0 at
    // 0.5.
    const Rectf frame0 = renderer.GetUVFrames()[0], frame5 = renderer.GetUVFrames()[5];
    EXPECT_EQ(Rectf(0, 0.5f, 0.25f, 0.5f).x, frame0.x);
    EXPECT_FLOAT_EQ(0.5f, frame0.y);
    EXPECT_FLOAT_EQ(0.25f, frame5.x);
    EXPECT_FLOAT_EQ(0.0f, frame5.y);
    EXPECT_FLOAT_EQ(0.25f, frame5.width);
    EXPECT_FLOAT_EQ(0.5f, frame5.height);

    ScopedLogCapture log;
    // The product, 10000000000, does not fit in 32 bits, so the cap has to hold without relying on
    // a plain int multiplication. The NaN cycle count must end as 0.
    renderer.SetUVAnimation(100000, 100000, std::numeric_limits<float>::quiet_NaN());
    EXPECT_LE(renderer.GetUVFrames().size(), size_t(ParticleRenderer::kMaxUVFrames));
    EXPECT_TRUE(log.Contains("frames; it is cut to that many."));
    EXPECT_EQ(0.0f, renderer.GetUVAnimation().cycles);
}

TEST_F(ParticleTest, RendererBoundsGrowByTheLargestParticleAndFollowTheArray)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter({"ParticleAnimator", "ParticleRenderer"});
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    // A zero ellipsoid spawns every particle at the centre, so the box's extent comes only from
    // the margin for the quads.
    emitter.m_Ellipsoid = Vector3f(0, 0, 0);
    emitter.minEmission = emitter.maxEmission = 100.0f;
    emitter.UpdateEmitter(0.02f);
    // The renderer enters the scene and takes its new bounds in the pending update, so this must
    // run before the checks.
    Renderer::ProcessPendingUpdates();
    EXPECT_TRUE(renderer.IsInScene());
    AABB world;
    renderer.GetWorldAABB(world);
    // All particles at the origin: the box is the margin of the largest size, 1.1 x sqrt(1/2).
    EXPECT_NEAR(1.1f * 0.70710677f, world.GetExtent().x, 1e-5f);
    emitter.ClearParticles();
    // Without this the next update would emit again and the renderer would rightly stay in the
    // scene.
    emitter.SetEmit(false);
    emitter.UpdateEmitter(0.02f);
    Renderer::ProcessPendingUpdates();
    EXPECT_FALSE(renderer.IsInScene());
}

// Runs one emitter through four meshes in turn, changing its settings between them. The particles
// are cleared where a later count or position check would otherwise see old ones.
TEST_F(ParticleTest, MeshEmitterPlacesParticlesByItsRules)
{
    GameObject& go = Make({"Transform", "MeshParticleEmitter"});
    MeshParticleEmitter& emitter = *go.QueryComponent<MeshParticleEmitter>();
    emitter.minEmission = emitter.maxEmission = 150.0f;  // 3 particles in a 0.02 s frame
    // Without random velocity, particles stay where they were placed and can be compared with the
    // mesh.
    emitter.rndVelocity = Vector3f(0, 0, 0);

    // Systematic: vertices in order, continuing in the next frame.
    Mesh& square = MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)}, {0, 1, 2, 0, 2, 3});
    emitter.SetMesh(PPtr<Mesh>(&square));
    emitter.m_Systematic = true;
    emitter.UpdateEmitter(0.02f);
    emitter.UpdateEmitter(0.02f);
    ASSERT_EQ(6u, emitter.GetParticles().size());
    // Two frames of three walk a mesh of four vertices: 0, 1, 2, then 3 and back to 0 and 1. The
    // position in the mesh must survive between updates.
    const int expectedVertex[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(0.0f, Magnitude(emitter.GetParticles()[size_t(i)].position - square.m_Vertices[size_t(expectedVertex[i])]), 1e-5f)
            << i;

    // One triangle: every particle inside it.
    emitter.ClearParticles();
    Mesh& triangle = MakeMesh({Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)}, {0, 1, 2});
    emitter.SetMesh(PPtr<Mesh>(&triangle));
    emitter.m_Systematic = false;
    emitter.m_InterpolateTriangles = true;
    for (int frame = 0; frame < 10; ++frame)
        emitter.UpdateEmitter(0.02f);
    // Ten frames of three particles, none lost to ageing in that time.
    ASSERT_EQ(30u, emitter.GetParticles().size());
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_GE(p.position.x, -1e-5f);
        EXPECT_GE(p.position.y, -1e-5f);
        // The long edge runs from (2, 0) to (0, 2), so inside means x and y not below 0 and x + y
        // at most 2.
        EXPECT_LE(p.position.x + p.position.y, 2.0f + 1e-5f);
        EXPECT_NEAR(0.0f, p.position.z, 1e-6f);
    }

    // A strip without a real triangle emits nothing, and ends; no half-made records stay.
    emitter.ClearParticles();
    // The strip 0, 0, 1, 1 holds the triangles (0, 0, 1) and (0, 1, 1), each with a repeated
    // corner and so no area. A search for a usable triangle must give up here and not loop.
    Mesh& flat = MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, {0, 0, 1, 1}, true);
    emitter.SetMesh(PPtr<Mesh>(&flat));
    emitter.UpdateEmitter(0.02f);
    EXPECT_TRUE(emitter.GetParticles().empty());

    // 32-bit indices are refused with the message, every emission.
    Mesh* wide = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    wide->Reset();
    wide->Awake(4);
    m_Assets.push_back(wide);
    // Chosen before the vertices and triangles are set, which is why this mesh is not built with
    // MakeMesh.
    wide->SetUse16BitIndices(false);
    wide->SetVertices(triangle.m_Vertices.data(), 3);
    const std::int32_t indices[3] = {0, 1, 2};
    wide->SetTriangles(indices, 3, 0, false);
    // Guards the setup: with 16-bit indices the emitter would accept the mesh and the checks below
    // would test nothing.
    ASSERT_FALSE(wide->Uses16BitIndices());
    emitter.SetMesh(PPtr<Mesh>(wide));
    ScopedLogCapture log;
    emitter.UpdateEmitter(0.02f);
    emitter.UpdateEmitter(0.02f);
    // Two updates must log two messages, so the refusal is not reported just the first time.
    EXPECT_EQ(2u, log.CountContaining("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer vertices."));
    EXPECT_TRUE(emitter.GetParticles().empty());
}

// Sorting happens inside Render and reorders the emitter's own array, so the result is read back
// from the emitter afterwards.
TEST_F(ParticleTest, SortedBillboardsLeaveTheArrayFarthestFirst)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    Camera& camera = *Make({"Transform", "Camera"}).QueryComponent<Camera>();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    RenderManager::SetCurrentCamera(&camera);
    // Render is called directly, without a camera pass to set the view, so the device gets the
    // matrix by hand.
    gfx.Device().SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());

    EllipsoidParticleEmitter& emitter = MakeEmitter({"ParticleRenderer"});
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    renderer.SetRenderMode(kSortedBillboard);
    // Seen from z = -10, these lie 13, 8, 17, 10 and 15 units away, deliberately out of order.
    for (float z : {3.0f, -2.0f, 7.0f, 0.0f, 5.0f})
    {
        Particle p = {};
        p.position = Vector3f(0, 0, z);
        p.size = 1.0f;
        // Energy above 0 makes the hand-made particle count as live.
        p.energy = p.startEnergy = 1.0f;
        emitter.GetParticles().push_back(p);
    }
    renderer.Render(0, ChannelAssigns());
    std::vector<float> order;
    for (const Particle& p : emitter.GetParticles())
        order.push_back(p.position.z);
    EXPECT_EQ((std::vector<float>{7.0f, 5.0f, 3.0f, 0.0f, -2.0f}), order);
    // The camera is destroyed in TearDown, so it must not stay current.
    RenderManager::SetCurrentCamera(nullptr);
}

// Fixtures/FilterObjectInputs holds the particle and skinned-mesh fuzz target's seed and every
// input it stopped on: each runs its ten frames without harm, and the seed's bodies all read whole.
TEST_F(ParticleTest, KeptFuzzInputsRunTheirFramesWithoutHarm)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    Camera& camera = *Make({"Transform", "Camera"}).QueryComponent<Camera>();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));

    const std::vector<std::uint8_t> seed = MakeFilterObjectSeed();
    // Seven of the seed's eleven records hold serialised objects. The other four place game
    // objects and are not counted as reads.
    EXPECT_EQ(7, ReadFilterObjectInput(seed.data(), seed.size(), camera));

    const std::vector<KeptFuzzInput> inputs =
        ReadKeptFuzzInputs("Runtime/Filters/Particles/Tests/Fixtures/FilterObjectInputs");
    // A missing or empty folder would otherwise let the test pass without running any input.
    ASSERT_FALSE(inputs.empty());
    for (const KeptFuzzInput& input : inputs)
    {
        SCOPED_TRACE(input.path);
        // The count is ignored, since a damaged input need not read whole. Reaching the end of its
        // frames and teardown is the check.
        ReadFilterObjectInput(input.data(), input.size(), camera);
    }
}
