// Cooked meshes: the byte form round-trips into kit meshes whose ray hits match Bullet's own BVH
// mesh built from the same arrays (distance, normal, triangle, and u, v that rebuild the impact);
// the reader refuses every kind of damaged stream with a message and no mesh; convex cooking
// keeps the hull; meshes are shared by shapes and outlive a release while still in use.

#include "Platform/PhysicsKit/Tests/ByteStream.h"
#include "Platform/PhysicsKit/Tests/CookedMeshInput.h"
#include "Platform/PhysicsKit/Tests/KitTestSupport.h"
#include "Tests/Support/SourceTree.h"

#include <btBulletDynamicsCommon.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace PhysicsKitTest
{
namespace
{
// Cooks triangle and convex meshes into a byte stream in memory, reads them back as kit meshes and
// uses those in rays, overlaps, contacts and falling bodies. The fixture opens cooking after the
// base fixture is up, and its helpers chain cooking, reading and actor creation, giving null when
// cooking or reading fails. Expected values come from a plain Bullet world fed with the same
// arrays or from small shapes worked out by hand. Damage tests start from one valid stream and
// spoil single parts of it. A last test runs stored byte inputs without the fixture.
btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// The shapes of every reported contact.
class ContactShapeRecorder : public ContactReport
{
public:
    // Flattens the pairs into one list, two entries per shape pair, with repeats kept. The
    // pointers are borrowed and only good while their actors live.
    void OnContactNotify(const ContactPair& pair, std::uint32_t) override
    {
        for (std::uint32_t i = 0; i < pair.shapePairCount; ++i)
        {
            shapes.push_back(pair.shapePairs[i].shapes[0]);
            shapes.push_back(pair.shapePairs[i].shapes[1]);
        }
    }
    std::vector<Shape*> shapes;
};

// A 3 x 3 grid of heights over [-2, 2] squared: eight triangles, no two in one plane.
struct Terrain
{
    // Lays the vertices out row by row, so grid point (x, z) has index z * 3 + x. The centre point
    // is index 4, at (0, 1.0, 0).
    Terrain()
    {
        const float heights[9] = {0.0f, 0.3f, -0.2f, 0.5f, 1.0f, 0.1f, -0.4f, 0.2f, 0.7f};
        for (int z = 0; z < 3; ++z)
        {
            for (int x = 0; x < 3; ++x)
            {
                vertices.push_back(-2.0f + 2.0f * x);
                vertices.push_back(heights[z * 3 + x]);
                vertices.push_back(-2.0f + 2.0f * z);
            }
        }
        for (std::uint32_t z = 0; z < 2; ++z)
        {
            for (std::uint32_t x = 0; x < 2; ++x)
            {
                // i is the cell's corner with the lowest x and z. The cell is split along the edge
                // from i + 1 to i + 3, and both halves are wound to face up: cell 0 gives 0, 3, 1
                // and 1, 3, 4.
                const std::uint32_t i = z * 3 + x;
                indices.insert(indices.end(), {i, i + 3, i + 1, i + 1, i + 3, i + 4});
            }
        }
    }

    // Points into this object's own vectors, so the terrain must outlive the cooking call. The
    // counts come to 27 / 3 = 9 vertices and 24 / 3 = 8 triangles.
    TriangleMeshDesc Desc() const
    {
        TriangleMeshDesc desc;
        desc.numVertices = std::uint32_t(vertices.size() / 3);
        desc.numTriangles = std::uint32_t(indices.size() / 3);
        desc.points = vertices.data();
        desc.triangles = indices.data();
        return desc;
    }

    // Looks a corner up through the index list and returns it in the mesh's own space. The caller
    // applies the pose.
    btVector3 Corner(std::uint32_t triangle, int corner) const
    {
        const std::uint32_t v = indices[triangle * 3 + corner];
        return btVector3(vertices[v * 3], vertices[v * 3 + 1], vertices[v * 3 + 2]);
    }

    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
};

// Bullet's closest hit, with the triangle it reports.
struct RawHit : btCollisionWorld::ClosestRayResultCallback
{
    RawHit(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Bullet hands over a hit only when it is no farther than the closest so far, so the last
        // index stored belongs to the final closest hit. Shapes without parts come with no shape
        // info.
        if (result.m_localShapeInfo != nullptr)
            triangle = result.m_localShapeInfo->m_triangleIndex;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    // Stays -1 when nothing was hit, a value that matches no face.
    int triangle = -1;
};

class KitCookingTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Cooking reports to the fixture's output, which the tests search for messages. A failure
        // here is fatal, so no test body runs without cooking.
        ASSERT_TRUE(InitCooking(nullptr, &output));
    }
    void TearDown() override
    {
        KitTest::TearDown();
        CloseCooking();
    }

    // Takes the same route as stored data: write the bytes, then read them back. The stream dies
    // on return, so the mesh has to hold its own data. Null may mean either stage failed; the
    // recorded errors tell which.
    TriangleMesh* CookTriangles(const TriangleMeshDesc& desc)
    {
        ByteStream stream;
        if (!CookTriangleMesh(desc, stream))
            return nullptr;
        return sdk->CreateTriangleMesh(stream);
    }

    // Expects x, y, z triples; the count is the number of floats divided by three.
    ConvexMesh* CookHull(const std::vector<float>& points)
    {
        ConvexMeshDesc desc;
        desc.numVertices = std::uint32_t(points.size() / 3);
        desc.points = points.data();
        ByteStream stream;
        if (!CookConvexMesh(desc, stream))
            return nullptr;
        return sdk->CreateConvexMesh(stream);
    }

    // The shape descriptor is a local that ends with this call, whereas the mesh stays with the
    // SDK and can be given to several actors.
    Actor* MakeStaticMesh(TriangleMesh* mesh, const Pose& pose = IdentityPose())
    {
        TriangleMeshShapeDesc shape;
        shape.triangleMesh = mesh;
        return MakeStatic(shape, pose);
    }
};

TEST_F(KitCookingTest, RaysHitACookedMeshAsTheyHitBulletsOwnBvhMesh)
{
    const Terrain terrain;
    TriangleMesh* mesh = CookTriangles(terrain.Desc());
    ASSERT_NE(nullptr, mesh);
    // A turn of 22.5 degrees about y, since 0.19509 is the sine of 11.25 degrees. The Bullet
    // object below repeats the same numbers and has to change with them, or the two worlds no
    // longer line up.
    const Pose pose = At(1.0f, 0.5f, -0.5f, Quat{0.0f, 0.19509f, 0.0f, 0.980785f});
    ASSERT_NE(nullptr, MakeStaticMesh(mesh, pose));

    // Both strides are 12 bytes, three 4-byte values. The casts hold only while btScalar is a
    // float. Bullet reads these arrays in place and does not copy them, so terrain must outlive
    // the shape.
    btTriangleIndexVertexArray array(int(terrain.indices.size() / 3), (int*)terrain.indices.data(), 12,
                                     int(terrain.vertices.size() / 3), (btScalar*)terrain.vertices.data(), 12);
    btBvhTriangleMeshShape raw(&array, true);
    btCollisionObject object;
    object.setCollisionShape(&raw);
    object.setWorldTransform(btTransform(btQuaternion(0.0f, 0.19509f, 0.0f, 0.980785f), btVector3(1.0f, 0.5f, -0.5f)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    // The object's bounds are taken from its transform when it is added, so shape and transform
    // have to be set before this.
    world.addCollisionObject(&object);

    struct Row
    {
        Vec3 origin, direction;
    };
    const Row rows[] = {
        {{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{1.7f, 10.0f, -1.1f}, {0.0f, -1.0f, 0.0f}},
        {{-0.5f, 5.0f, 2.0f}, {0.2f, -1.0f, -0.3f}},
        {{2.5f, -5.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},  // from below: the back faces count too
        {{-6.0f, 3.0f, 0.3f}, {1.0f, -0.5f, 0.05f}},
        {{-6.0f, 0.6f, 0.3f}, {1.0f, 0.0f, 0.05f}},
        {{5.0f, 10.0f, 5.0f}, {0.0f, -1.0f, 0.0f}},  // beside the mesh
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.origin.x << ", " << row.origin.z);
        // The directions in the table are not unit vectors. Without this the ray's length of 100
        // and the distances compared below would be in different units.
        const float length = Length(row.direction);
        const Ray ray{row.origin, Vec3{row.direction.x / length, row.direction.y / length, row.direction.z / length}};
        RaycastHit hit;
        Shape* shape = scene->RaycastClosestShape(ray, kAllShapes, hit, 0xFFFFFFFFu, 100.0f);

        const btVector3 from = ToBt(ray.origin), to = from + ToBt(ray.direction) * 100.0f;
        RawHit raw(from, to);
        world.rayTest(from, to, raw);
        // Hit or miss must agree first. The row beside the mesh expects a miss from both and ends
        // there.
        ASSERT_EQ(raw.hasHit(), shape != nullptr);
        if (shape == nullptr)
            continue;
        // Bullet gives the hit as a fraction of the segment, which is 100 long, so a fraction of
        // 0.09 is a distance of 9.
        EXPECT_NEAR(raw.m_closestHitFraction * 100.0f, hit.distance, 1e-4f);
        const btVector3 normal = raw.m_hitNormalWorld.normalized();
        EXPECT_NEAR(normal.x(), hit.worldNormal.x, 1e-4f);
        EXPECT_NEAR(normal.y(), hit.worldNormal.y, 1e-4f);
        EXPECT_NEAR(normal.z(), hit.worldNormal.z, 1e-4f);
        // Equal numbers also mean that cooking kept the triangles in the order they were given.
        EXPECT_EQ(std::uint32_t(raw.triangle), hit.faceID);

        // u and v rebuild the impact from the raw triangle's corners.
        const btTransform& t = object.getWorldTransform();
        // u weighs corner 1, v weighs corner 2 and corner 0 gets the rest, so u = v = 0 is corner
        // 0 itself. Swapping u and v would still pass the range checks below but not this one.
        const btVector3 rebuilt = t * terrain.Corner(hit.faceID, 0) * (1.0f - hit.u - hit.v) +
                                  t * terrain.Corner(hit.faceID, 1) * hit.u + t * terrain.Corner(hit.faceID, 2) * hit.v;
        EXPECT_NEAR(rebuilt.x(), hit.worldImpact.x, 1e-4f);
        EXPECT_NEAR(rebuilt.y(), hit.worldImpact.y, 1e-4f);
        EXPECT_NEAR(rebuilt.z(), hit.worldImpact.z, 1e-4f);
        // The weights of a point inside the triangle are not negative and sum to one; the slack
        // allows for rounding on an edge.
        EXPECT_GE(hit.u, -1e-5f);
        EXPECT_GE(hit.v, -1e-5f);
        EXPECT_LE(hit.u + hit.v, 1.0f + 1e-5f);
    }
    world.removeCollisionObject(&object);
}

TEST_F(KitCookingTest, FlippedCookingReversesEachTriangleAndItsCoordinates)
{
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::uint32_t triangle[] = {0, 1, 2};
    TriangleMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = points;
    desc.triangles = triangle;
    TriangleMesh* plain = CookTriangles(desc);
    // The same description is cooked a second time, so the flag is the only difference between the
    // two meshes.
    desc.flags = kMeshFlipNormals;
    TriangleMesh* flipped = CookTriangles(desc);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, flipped);
    Vec3 a[3], b[3];
    ASSERT_TRUE(plain->GetTriangle(0, a));
    ASSERT_TRUE(flipped->GetTriangle(0, b));
    // Flipping swaps corners 1 and 2 and leaves corner 0: (1, 0, 0) moves from place 1 to place 2,
    // and (0, 0, 1) the other way.
    EXPECT_FLOAT_EQ(a[1].x, b[2].x);
    EXPECT_FLOAT_EQ(a[2].z, b[1].z);
    // The mesh has one triangle, so index 1 is the first one past the end.
    EXPECT_FALSE(plain->GetTriangle(1, a));

    MakeStaticMesh(plain);
    MakeStaticMesh(flipped, At(10.0f, 0.0f, 0.0f));
    RaycastHit hitPlain, hitFlipped;
    ASSERT_NE(nullptr, scene->RaycastClosestShape(Ray{{0.2f, 1.0f, 0.3f}, {0, -1, 0}}, kAllShapes, hitPlain, ~0u, 5.0f));
    ASSERT_NE(nullptr, scene->RaycastClosestShape(Ray{{10.2f, 1.0f, 0.3f}, {0, -1, 0}}, kAllShapes, hitFlipped, ~0u, 5.0f));
    // The point is 0.2 along x and 0.3 along z. In the plain mesh corner 1 lies on x, so u is 0.2;
    // in the flipped one it lies on z, so u is 0.3.
    EXPECT_NEAR(0.2f, hitPlain.u, 1e-5f);
    EXPECT_NEAR(0.3f, hitPlain.v, 1e-5f);
    EXPECT_NEAR(0.3f, hitFlipped.u, 1e-5f);
    EXPECT_NEAR(0.2f, hitFlipped.v, 1e-5f);
}

// The header's seven words: magic, version, kind, flags, length, vertices, triangles.
ByteStream CookedTriangleBytes()
{
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::uint32_t triangle[] = {0, 1, 2};
    TriangleMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = points;
    desc.triangles = triangle;
    ByteStream stream;
    // The fatal form of this check returns from the function without a value, which does not
    // compile in one that returns a stream.
    EXPECT_TRUE(CookTriangleMesh(desc, stream));
    return stream;
}

// Overwrites four bytes in place, in the machine's own byte order. The stream must already reach
// offset + 4; nothing here grows it.
void PutWord(ByteStream& stream, std::size_t offset, std::uint32_t value)
{
    std::memcpy(stream.bytes.data() + offset, &value, 4);
}

void PutFloat(ByteStream& stream, std::size_t offset, float value)
{
    std::memcpy(stream.bytes.data() + offset, &value, 4);
}

TEST_F(KitCookingTest, TheReaderRefusesDamagedStreamsWithAMessageAndNoMesh)
{
    // These are constants, so the lambdas below can name them without capturing and still convert
    // to plain function pointers.
    const std::size_t kPayload = kCookedMeshHeaderBytes;
    // The payload is the vertices followed by the indices: three vertices of 12 bytes take 36.
    const std::size_t kIndices = kPayload + 36;
    struct Row
    {
        const char* name;
        void (*damage)(ByteStream&);
        const char* message;
    };
    // Header words sit 4 bytes apart: kind at 8, length at 16, vertices at 20, triangles at 24.
    // The sound stream's length is 36 + 12 = 48 bytes.
    const Row rows[] = {
        {"magic", [](ByteStream& s) { PutWord(s, 0, 0x12345678); }, "wrong magic"},
        {"version", [](ByteStream& s) { PutWord(s, 4, 2); }, "unknown version"},
        {"kind", [](ByteStream& s) { PutWord(s, 8, kCookedConvexMesh); }, "another kind"},
        {"short header", [](ByteStream& s) { s.bytes.resize(20); }, "inside the cooked mesh's header"},
        {"counts past the bytes", [](ByteStream& s) { s.bytes.resize(s.bytes.size() - 4); }, "run past"},
        {"huge claim", [](ByteStream& s) {
             // Length and counts agree with each other here, four million vertices and one
             // triangle, so only a comparison with the bytes really present can refuse it.
             PutWord(s, 16, 12u * (4000000u + 1u));
             PutWord(s, 20, 4000000u);
         }, "run past"},
        {"length mismatch", [](ByteStream& s) { PutWord(s, 16, 36); }, "do not match"},
        {"count overflow", [](ByteStream& s) {
             // 0x40000000 vertices of 12 bytes are 3 * 2^32 bytes, which wraps to 0 in 32 bits. A
             // size worked out in 32 bits would miss them altogether.
             PutWord(s, 20, 0x40000000u);
             PutWord(s, 16, 0);
         }, "do not match"},
        {"index past the vertices", [](ByteStream& s) { PutWord(s, kIndices + 4, 3); }, "index past"},
        {"NaN vertex", [](ByteStream& s) { PutFloat(s, kPayload + 4, std::numeric_limits<float>::quiet_NaN()); }, "not finite"},
        {"infinite vertex", [](ByteStream& s) { PutFloat(s, kPayload, std::numeric_limits<float>::infinity()); }, "not finite"},
        {"no triangles", [](ByteStream& s) {
             // Drops the index and corrects length and count to match, so the stream is consistent
             // and is refused for having no triangle.
             s.bytes.resize(kIndices);
             PutWord(s, 16, 36);
             PutWord(s, 24, 0);
         }, "too small"},
    };
    {
        // The undamaged stream must load, otherwise the refusals below would prove nothing about
        // the damage. The mesh is released so that the count at the end can be zero.
        ByteStream sound = CookedTriangleBytes();
        TriangleMesh* mesh = sdk->CreateTriangleMesh(sound);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(3u, mesh->GetVertexCount());
        sdk->ReleaseTriangleMesh(*mesh);
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        output.errors.clear();
        ByteStream stream = CookedTriangleBytes();
        row.damage(stream);
        EXPECT_EQ(nullptr, sdk->CreateTriangleMesh(stream));
        EXPECT_TRUE(output.HasErrorContaining("SDK::CreateTriangleMesh")) << testing::PrintToString(output.errors);
        // The message is checked as well as the refusal, so a row cannot pass because some other
        // check caught the damage.
        EXPECT_TRUE(output.HasErrorContaining(row.message)) << testing::PrintToString(output.errors);
    }
    EXPECT_EQ(0u, sdk->GetNbTriangleMeshes());
}

TEST_F(KitCookingTest, CookingRefusesDescriptionsItCannotTrust)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float badPoints[] = {0, 0, 0, 1, nan, 0, 0, 0, 1};
    const std::uint32_t triangle[] = {0, 1, 2};
    // Index 3 is the first one outside three vertices, the edge of the valid range.
    const std::uint32_t outside[] = {0, 1, 3};
    struct Row
    {
        const char* name;
        const float* points;
        std::uint32_t vertices;
        const std::uint32_t* triangles;
        std::uint32_t triangleCount;
    };
    const Row rows[] = {
        {"index past the vertices", points, 3, outside, 1},
        {"NaN vertex", badPoints, 3, triangle, 1},
        {"no triangles", points, 3, triangle, 0},
        {"two vertices", points, 2, triangle, 1},
        {"no points", nullptr, 3, triangle, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TriangleMeshDesc desc;
        desc.numVertices = row.vertices;
        desc.numTriangles = row.triangleCount;
        desc.points = row.points;
        desc.triangles = row.triangles;
        ByteStream stream;
        output.errors.clear();
        EXPECT_FALSE(CookTriangleMesh(desc, stream));
        // Refusal comes before any output: not even a header may be left in the stream.
        EXPECT_TRUE(stream.bytes.empty());
        EXPECT_TRUE(output.HasErrorContaining("CookTriangleMesh"));
    }
    // Four points on one line. The count is enough for a solid, but they enclose no volume.
    const float line[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    ConvexMeshDesc hull;
    hull.numVertices = 4;
    hull.points = line;
    ByteStream stream;
    EXPECT_FALSE(CookConvexMesh(hull, stream));
    EXPECT_TRUE(output.HasErrorContaining("CookConvexMesh"));
}

TEST_F(KitCookingTest, ConvexCookingKeepsTheHullAndTheBodyRestsOnAMeshFloor)
{
    // A cube of side 1 with points inside it, which the hull drops.
    std::vector<float> points;
    // The three low bits of i choose the sides on x, y and z; i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        points.insert(points.end(), {(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f});
    points.insert(points.end(), {0.1f, 0.2f, -0.1f, 0.0f, 0.0f, 0.0f, -0.3f, 0.1f, 0.2f});
    ConvexMesh* hull = CookHull(points);
    ASSERT_NE(nullptr, hull);
    EXPECT_EQ(8u, hull->GetVertexCount());
    // Six square faces of two triangles each.
    EXPECT_EQ(12u, hull->GetTriangleCount());
    EXPECT_NEAR(1.0f, hull->GetVolume(), 1e-4f);

    // A flat 20 x 20 floor of two triangles at y = 0.
    const float floor[] = {-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10};
    // Both triangles are wound to face up, towards the falling body.
    const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
    TriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = floor;
    desc.triangles = triangles;
    TriangleMesh* mesh = CookTriangles(desc);
    ASSERT_NE(nullptr, mesh);
    MakeStaticMesh(mesh);

    ConvexShapeDesc shape;
    shape.convexMesh = hull;
    Actor* body = MakeDynamic(shape, At(0.0f, 2.0f, 0.0f));
    ASSERT_NE(nullptr, body);
    Step(200);
    // The body starts 1.5 above its resting place and must settle with its centre half a side
    // above the floor.
    EXPECT_NEAR(0.5f, body->GetGlobalPosition().y, 0.02f);
    EXPECT_LT(Length(body->GetLinearVelocity()), 0.05f);
    EXPECT_FALSE(contacts.records.empty());
}

TEST_F(KitCookingTest, AMeshBodyCollidesWithConvexShapesAndWeighsByItsBounds)
{
    const Terrain terrain;
    TriangleMesh* mesh = CookTriangles(terrain.Desc());
    ASSERT_NE(nullptr, mesh);
    TriangleMeshShapeDesc shape;
    shape.triangleMesh = mesh;
    Actor* body = MakeDynamic(shape, At(0.0f, 3.0f, 0.0f), 2.0f);
    ASSERT_NE(nullptr, body);
    // The first argument, the density, is zero, so the total mass of 2 decides.
    ASSERT_TRUE(body->UpdateMassFromShapes(0.0f, 2.0f));
    // The bounds are 4 x 1.4 x 4: a box's inertia of that size.
    const Vec3 inertia = body->GetMassSpaceInertiaTensor();
    // A box's inertia about x is m / 12 * (height^2 + depth^2), here 2 / 12 * (1.96 + 16), about
    // 2.99. About y both sides are 4, which gives 5.33. The height of 1.4 runs from -0.4 to 1.0.
    EXPECT_NEAR(2.0f / 12.0f * (1.4f * 1.4f + 16.0f), inertia.x, 1e-3f);
    EXPECT_NEAR(2.0f / 12.0f * 32.0f, inertia.y, 1e-3f);
    MakeGround();
    Step(150);
    // Only says that the body fell and was held by the ground. How the uneven mesh comes to rest
    // is left open.
    EXPECT_GT(body->GetGlobalPosition().y, 0.0f);
    EXPECT_LT(body->GetGlobalPosition().y, 3.0f);
}

TEST_F(KitCookingTest, ShapesShareAMeshThatOutlivesItsReleaseWhileInUse)
{
    const Terrain terrain;
    TriangleMesh* mesh = CookTriangles(terrain.Desc());
    ASSERT_NE(nullptr, mesh);
    Actor* first = MakeStaticMesh(mesh);
    Actor* second = MakeStaticMesh(mesh, At(20.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(mesh, first->GetShapes()[0]->GetTriangleMesh());

    // The count drops at once although two actors still use the mesh; its memory has to last until
    // the second of them is released below.
    sdk->ReleaseTriangleMesh(*mesh);
    EXPECT_EQ(0u, sdk->GetNbTriangleMeshes());
    // A released mesh takes no new shapes, but the old ones still stand on it.
    TriangleMeshShapeDesc shape;
    shape.triangleMesh = mesh;
    EXPECT_EQ(nullptr, MakeStatic(shape));
    EXPECT_TRUE(output.HasErrorContaining("not a live mesh"));
    // Letting one user go must not take the mesh from the other, which the ray at x = 20 then
    // checks.
    scene->ReleaseActor(*first);
    RaycastHit hit;
    EXPECT_NE(nullptr, scene->RaycastClosestShape(Ray{{20.0f, 5.0f, 0.0f}, {0, -1, 0}}, kAllShapes, hit, ~0u, 10.0f));
    scene->ReleaseActor(*second);

    // Shapes without a mesh, or with another SDK's, are refused.
    output.errors.clear();
    TriangleMeshShapeDesc empty;
    EXPECT_EQ(nullptr, MakeStatic(empty));
    ConvexShapeDesc foreign;
    // The address of a local that is no mesh at all. It must be turned down by looking the address
    // up, because reading through it as a mesh would be undefined.
    foreign.convexMesh = reinterpret_cast<ConvexMesh*>(&hit);
    EXPECT_EQ(nullptr, MakeStatic(foreign));
    // One message for each of the two refusals, no more.
    EXPECT_EQ(2u, output.errors.size());
}

TEST_F(KitCookingTest, MeshOverlapsAreExactAndCompoundMeshPartsAreNamedByRaysAndContacts)
{
    const float points[] = {0, 0, 0, 4, 0, 0, 0, 0, 4};
    const std::uint32_t triangle[] = {0, 1, 2};
    TriangleMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = points;
    desc.triangles = triangle;
    TriangleMesh* mesh = CookTriangles(desc);
    ASSERT_NE(nullptr, mesh);

    // A static body of a box part and two mesh parts, the second one layer 5.
    TriangleMeshShapeDesc near, far;
    // Both parts use one mesh and differ only in pose and group, so a mix-up between them shows in
    // the checks below.
    near.triangleMesh = far.triangleMesh = mesh;
    far.localPose = At(10.0f, 0.0f, 0.0f);
    far.group = 5;
    const BoxShapeDesc box = Box(0.5f, 0.5f, 0.5f, At(-5.0f, 0.5f, 0.0f));
    ActorDesc actorDesc;
    // The list holds pointers to locals, which must live until CreateActor returns. Its order is
    // the order of GetShapes: 0 is the box, 1 the near part, 2 the far part.
    actorDesc.shapes = {&box, &near, &far};
    Actor* actor = scene->CreateActor(actorDesc);
    ASSERT_NE(nullptr, actor);
    Shape* const* shapes = actor->GetShapes();

    // Inside the triangle's bounds but past its long edge: no overlap.
    EXPECT_FALSE(shapes[1]->CheckOverlapSphere(PhysicsKit::Sphere{{3.0f, 0.2f, 3.0f}, 0.5f}));
    // Over the inside of the triangle at height 0.2, less than the radius of 0.5. The point (3, 3)
    // before it is about 1.41 from the long edge.
    EXPECT_TRUE(shapes[1]->CheckOverlapSphere(PhysicsKit::Sphere{{1.0f, 0.2f, 1.0f}, 0.5f}));
    // In the far part's own space this is the point (1, 1) again. The mask with bit 5 finds it,
    // and the one with only bit 0 must not.
    EXPECT_TRUE(scene->CheckOverlapSphere(PhysicsKit::Sphere{{11.0f, 0.2f, 1.0f}, 0.5f}, kAllShapes, 1u << 5));
    EXPECT_FALSE(scene->CheckOverlapSphere(PhysicsKit::Sphere{{11.0f, 0.2f, 1.0f}, 0.5f}, kAllShapes, 1u));

    RaycastHit hit;
    EXPECT_EQ(shapes[2], scene->RaycastClosestShape(Ray{{11.0f, 3.0f, 1.0f}, {0, -1, 0}}, kAllShapes, hit, ~0u, 10.0f));
    EXPECT_EQ(shapes[1], scene->RaycastClosestShape(Ray{{1.0f, 3.0f, 1.0f}, {0, -1, 0}}, kAllShapes, hit, ~0u, 10.0f));
    // The same ray as the first one, but the mask leaves out group 5, so the far part is passed
    // through.
    EXPECT_EQ(nullptr, scene->RaycastClosestShape(Ray{{11.0f, 3.0f, 1.0f}, {0, -1, 0}}, kAllShapes, hit, 1u, 10.0f));

    // A ball dropped on the far part reports that part as its shape, never another.
    ContactShapeRecorder recorder;
    // Takes the place of the report set before, so the contacts of the steps below go to this
    // recorder.
    scene->SetUserContactReport(&recorder);
    Actor* ball = MakeDynamic(Sphere(0.25f), At(11.0f, 1.0f, 1.0f));
    ASSERT_NE(nullptr, ball);
    Step(60);
    // Resting at its own radius means that the ball lies on the triangle and did not fall through.
    EXPECT_NEAR(0.25f, ball->GetGlobalPosition().y, 0.05f);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(recorder.shapes.empty());
    for (Shape* shape : recorder.shapes)
        EXPECT_TRUE(shape == shapes[2] || shape == ball->GetShapes()[0]);
}
} // namespace

// Platform/PhysicsKit/Tests/Fixtures/CookedMeshInputs holds the cooked-mesh fuzz target's seeds and
// every input it failed on; each must be refused or used without harm.
TEST(CookedMeshFuzzInputs, KeptInputsAreRefusedOrUsedWithoutHarmAndTheSeedsMakeMeshes)
{
    const std::string folder = SourceTreePath("Platform/PhysicsKit/Tests/Fixtures/CookedMeshInputs");
    DIR* directory = opendir(folder.c_str());
    // opendir gives null when the folder cannot be opened, and readdir must not be called with
    // that.
    ASSERT_NE(nullptr, directory);
    int count = 0;
    while (dirent* entry = readdir(directory))
    {
        // Skips the folder's own "." and ".." entries along with hidden files.
        if (entry->d_name[0] == '.')
            continue;
        SCOPED_TRACE(entry->d_name);
        std::ifstream file(folder + "/" + entry->d_name, std::ios::binary);
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The result is ignored because a kept input may be refused or accepted; what counts is
        // that the call comes back.
        RunCookedMeshInput(bytes.data(), bytes.size());
        ++count;
    }
    closedir(directory);
    // An empty folder would otherwise pass with nothing tried.
    EXPECT_GT(count, 0);
    const std::vector<std::vector<std::uint8_t>> seeds = CookedMeshSeeds();
    // The seeds are built in code, so they are checked even if the stored files change. Unlike the
    // stored inputs, each must give true.
    ASSERT_EQ(2u, seeds.size());
    for (const std::vector<std::uint8_t>& seed : seeds)
        EXPECT_TRUE(RunCookedMeshInput(seed.data(), seed.size()));
}
} // namespace PhysicsKitTest
