/*
 * Turns a byte string into a mesh, stands it in a scene as a static shape and drives queries and a
 * few simulation steps against it. RunCookedMeshInput hands the bytes after the first to mesh
 * creation through a ByteStream, and only a mesh that was made goes on to Probe. CookedMeshSeeds
 * builds inputs in the same layout, a kind byte followed by a cooked stream. All runs share one
 * SDK and scene, so each run has to take out the actors and the mesh it put in.
 */
#include "Platform/PhysicsKit/Tests/CookedMeshInput.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/Tests/ByteStream.h"

namespace PhysicsKitTest
{
namespace
{
// Drops every report, since refusals are an ordinary outcome for arbitrary bytes.
class QuietOutput : public PhysicsKit::OutputStream
{
public:
    void ReportError(int, const char*, const char*, int) override {}
    int ReportAssertViolation(const char*, const char*, int) override { return 0; }
    void Print(const char*) override {}
};

// Ignores every answer, because what the queries should find depends on the input. The ball is
// released again before returning, as the scene outlives the call.
void Probe(PhysicsKit::Scene& scene)
{
    using namespace PhysicsKit;
    const Ray rays[] = {{{0, 100, 0}, {0, -1, 0}}, {{-100, 0.5f, 0.5f}, {1, 0, 0}}, {{0.3f, -50, 0.2f}, {0, 1, 0}}};
    for (const Ray& ray : rays)
    {
        RaycastHit hit;
        scene.RaycastClosestShape(ray, kAllShapes, hit, ~0u, 1e30f);
        scene.RaycastAnyShape(ray, kAllShapes, ~0u, 200.0f);
        struct Count : RaycastReport
        {
            // True keeps the query going, so it walks through all the hits instead of ending at
            // the first.
            bool OnHit(const RaycastHit&) override { return true; }
        } count;
        scene.RaycastAllShapes(ray, count, kAllShapes, ~0u, 1e30f);
    }
    scene.CheckOverlapSphere(Sphere{{0.5f, 0.5f, 0.5f}, 1.0f}, kAllShapes, ~0u);
    scene.CheckOverlapCapsule(Capsule{{0, 0, 0}, {1, 1, 1}, 0.5f}, kAllShapes, ~0u);
    SweepHit sweep;
    // The capsule's lowest point travels from y = 4.5 down to -5.5, passing the height of a mesh
    // near the origin.
    scene.LinearCapsuleSweep(Capsule{{0, 5, 0}, {0, 6, 0}, 0.5f}, Vec3{0, -10, 0}, kAllShapes, sweep, ~0u);

    SphereShapeDesc ball;
    ball.radius = 0.5f;
    BodyDesc body;
    body.mass = 1.0f;
    ActorDesc desc;
    desc.globalPose.position = Vec3{0.2f, 1.0f, 0.3f};
    desc.body = &body;
    desc.shapes.push_back(&ball);
    if (Actor* actor = scene.CreateActor(desc))
    {
        // Three steps drop the ball only about two centimetres, so contact relies on where it
        // starts. Against the triangle seed its centre is about 0.33 from the face in the plane z
        // = 0, within its radius of 0.5.
        for (int i = 0; i < 3; ++i)
        {
            scene.Simulate(0.02f);
            scene.FlushStream();
            scene.FetchResults(1, true, nullptr);
        }
        scene.ReleaseActor(*actor);
    }
}
// One SDK and scene for the whole process: making a scene clears megabytes of collision pools,
// which cost far more than reading an input. Each input adds and removes only its own mesh and actors.
struct KitWorld
{
    QuietOutput output;
    PhysicsKit::SDK* sdk = nullptr;
    PhysicsKit::Scene* scene = nullptr;

    KitWorld()
    {
        using namespace PhysicsKit;
        sdk = CreateSDK(kSDKVersion, nullptr, &output, SDKDesc());
        SceneDesc sceneDesc;
        // The default 0x44 without bit value 4, which asks for a thread of the kit's own and is
        // refused.
        sceneDesc.flags = 0x40;
        sceneDesc.gravity = Vec3{0, -9.81f, 0};
        scene = sdk->CreateScene(sceneDesc);
    }
    // Members are destroyed after this body has run, so the output stream still exists while the
    // SDK is released.
    ~KitWorld() { PhysicsKit::ReleaseSDK(sdk); }
};
} // namespace

bool RunCookedMeshInput(const std::uint8_t* data, std::size_t size)
{
    using namespace PhysicsKit;
    // Without a first byte there is no kind to read, and data + 1 would lie past the end.
    if (size == 0)
        return false;
    static KitWorld world;
    SDK* sdk = world.sdk;
    Scene* scene = world.scene;

    ByteStream stream;
    stream.bytes.assign(data + 1, data + size);
    // Only the lowest bit counts: 3 picks a convex mesh just as 1 does.
    const bool convex = (data[0] & 1) != 0;
    TriangleMesh* triangles = convex ? nullptr : sdk->CreateTriangleMesh(stream);
    ConvexMesh* hull = convex ? sdk->CreateConvexMesh(stream) : nullptr;
    const bool made = triangles != nullptr || hull != nullptr;
    if (made)
    {
        ShapeDesc shape(convex ? kShapeConvex : kShapeMesh);
        shape.triangleMesh = triangles;
        shape.convexMesh = hull;
        ActorDesc desc;
        desc.shapes.push_back(&shape);
        // May be null when the descriptor is refused; the mesh is released and the scene probed
        // all the same.
        Actor* actor = scene->CreateActor(desc);
        // The mesh goes while its shape still stands: it must last until the shape does.
        if (triangles != nullptr)
            sdk->ReleaseTriangleMesh(*triangles);
        else
            sdk->ReleaseConvexMesh(*hull);
        Probe(*scene);
        if (actor != nullptr)
            scene->ReleaseActor(*actor);
    }
    return made;
}

std::vector<std::vector<std::uint8_t>> CookedMeshSeeds()
{
    using namespace PhysicsKit;
    InitCooking(nullptr, nullptr);
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0};
    const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 0, 1, 4};
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int kind = 0; kind < 2; ++kind)
    {
        ByteStream stream;
        // Stores append to the vector, so the kind byte pushed here stays ahead of the cooked
        // data.
        stream.bytes.push_back(std::uint8_t(kind));
        bool cooked;
        if (kind == 0)
        {
            TriangleMeshDesc desc;
            desc.numVertices = 5;
            desc.numTriangles = 3;
            desc.points = points;
            desc.triangles = triangles;
            cooked = CookTriangleMesh(desc, stream);
        }
        else
        {
            ConvexMeshDesc desc;
            desc.numVertices = 5;
            desc.points = points;
            cooked = CookConvexMesh(desc, stream);
        }
        // A mesh that fails to cook is left out, so the result can hold fewer than two seeds.
        if (cooked)
            seeds.push_back(stream.bytes);
    }
    return seeds;
}
} // namespace PhysicsKitTest
