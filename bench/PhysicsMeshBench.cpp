// Mesh physics: cooking and ray casts over cooked meshes.
//
// Mesh_CreateKitMesh (a 20,000-triangle mesh cooked through the memory stream and made into a
// kit triangle mesh by Mesh::CreateKitMesh) against RawBullet_BuildBvh (Bullet's BVH mesh built
// from the same arrays): ratio at most 1.3.
// Manager_Raycast (100,000 rays through PhysicsManager::Raycast into 2,000 static boxes, spheres,
// capsules and mesh colliders) against RawBullet_Raycast (Bullet's closest-hit ray test through a
// collision world holding the same shapes): ratio at most 1.3. Both report their hits per pass;
// the engine's run also reports the rays on which the two sides disagree (it must be none).

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
const int kGrid = 100;        // 100 x 100 quads: 20,000 triangles
const int kObjects = 2000;
const int kRays = 100000;
const float kRayLength = 100.0f;

void InitializeEngineOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitializeEngine();
    InitializeEngineGraphics();
    ManagerTable& table = GetManagerTable();
    for (int slot : {ManagerTable::kTimeManager, ManagerTable::kPhysicsManager, ManagerTable::kTagManager})
    {
        if (table.managers[slot] == nullptr)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}

// A rolling height field of kGrid x kGrid quads.
struct Terrain
{
    Terrain()
    {
        for (int z = 0; z <= kGrid; ++z)
        {
            for (int x = 0; x <= kGrid; ++x)
                vertices.push_back(Vector3f(float(x), std::sin(x * 0.3f) * std::cos(z * 0.2f), float(z)));
        }
        for (int z = 0; z < kGrid; ++z)
        {
            for (int x = 0; x < kGrid; ++x)
            {
                const std::int32_t i = z * (kGrid + 1) + x;
                triangles.insert(triangles.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
            }
        }
    }
    std::vector<Vector3f> vertices;
    std::vector<std::int32_t> triangles;
};

const Terrain& TheTerrain()
{
    static const Terrain terrain;
    return terrain;
}

Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<std::int32_t>& triangles)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    mesh->Reset();
    mesh->Awake(4);
    mesh->SetUse16BitIndices(vertices.size() < 65536);
    mesh->SetVertices(vertices.data(), unsigned(vertices.size()));
    mesh->SetTriangles(triangles.data(), unsigned(triangles.size()), 0, false);
    return *mesh;
}

void Mesh_CreateKitMesh(benchmark::State& state)
{
    InitializeEngineOnce();
    Mesh& mesh = MakeMesh(TheTerrain().vertices, TheTerrain().triangles);
    for (auto _ : state)
    {
        const KitCollisionMesh kit = mesh.CreateKitMesh(false, Matrix4x4f::identity, 1);
        if (kit.triangleMesh == nullptr)
            state.SkipWithError("cooking failed");
        else
            GetPhysicsSDK()->ReleaseTriangleMesh(*kit.triangleMesh);
    }
    Object::DestroyAndDelete(&mesh);
}
BENCHMARK(Mesh_CreateKitMesh)->Unit(benchmark::kMillisecond);

void RawBullet_BuildBvh(benchmark::State& state)
{
    const Terrain& terrain = TheTerrain();
    for (auto _ : state)
    {
        btTriangleIndexVertexArray array(int(terrain.triangles.size() / 3), const_cast<int*>(terrain.triangles.data()),
                                         12, int(terrain.vertices.size()),
                                         const_cast<btScalar*>(&terrain.vertices[0].x), sizeof(Vector3f));
        btBvhTriangleMeshShape shape(&array, true);
        benchmark::DoNotOptimize(shape.getLocalAabbMax());
    }
}
BENCHMARK(RawBullet_BuildBvh)->Unit(benchmark::kMillisecond);

// ---- Rays ------------------------------------------------------------------------------------

// Object i: kind i % 4 (box, sphere, capsule, mesh), on a 50 x 40 grid with spacing 4.
Vector3f PlaceOf(int i)
{
    return Vector3f(4.0f * (i % 50), 0.0f, 4.0f * (i / 50));
}

// Ray i: straight down from above a point of the grid area, about a quarter of them onto an
// object, some along an edge or through a corner.
Ray RayOf(int i)
{
    const float x = std::fmod(i * 1.7f, 200.0f), z = std::fmod(i * 2.3f, 160.0f);
    return Ray(Vector3f(x, 20.0f, z), Vector3f(0.0f, -1.0f, 0.0f));
}


std::vector<Vector3f> PyramidVertices()
{
    return {Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 0, 1), Vector3f(-1, 0, 1), Vector3f(0, 1.5f, 0)};
}

std::vector<std::int32_t> PyramidTriangles()
{
    return {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
}

// The engine's side: one game object per object, its collider at the collider's defaults.
struct EngineRayScene
{
    EngineRayScene() : pyramid(MakeMesh(PyramidVertices(), PyramidTriangles()))
    {
        const char* kinds[4] = {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"};
        for (int i = 0; i < kObjects; ++i)
        {
            GameObject& go = CreateGameObjectWithComponents("Object", {"Transform", kinds[i % 4]});
            go.QueryComponent<Transform>()->SetPosition(PlaceOf(i));
            if (MeshCollider* collider = go.QueryComponent<MeshCollider>())
                collider->SetSharedMesh(PPtr<Mesh>(&pyramid));
            objectOf[go.QueryComponent<Collider>()] = i;
            objects.push_back(&go);
        }
    }
    ~EngineRayScene()
    {
        for (GameObject* go : objects)
            DestroyObjectNow(go, false);
        Object::DestroyAndDelete(&pyramid);
    }

    Mesh& pyramid;
    std::vector<GameObject*> objects;
    std::unordered_map<const Collider*, int> objectOf;
};

// The raw side: the same shapes at the same places in a collision world of Bullet's own, its
// bounds grown by the contact threshold as stepping a world grows them (as the engine's are), so
// that a ray grazing an edge meets the same candidates on both sides, and its tree of bounds rebuilt
// by Bullet's own optimisation, as the engine's is rebuilt after a scene was made.
struct RawRayWorld
{
    RawRayWorld()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &configuration),
          vertices(PyramidVertices()),
          triangles(PyramidTriangles()),
          array(int(triangles.size() / 3), triangles.data(), 12, int(vertices.size()), &vertices[0].x, sizeof(Vector3f)),
          pyramid(&array, true),
          box(btVector3(0.5f, 0.5f, 0.5f)),
          sphere(0.5f),
          // The capsule collider's defaults: radius 0.5, full height 1, so its cylinder part is
          // the engine's smallest length.
          capsule(0.5f, 0.00001f)
    {
        btCollisionShape* shapes[4] = {&box, &sphere, &capsule, &pyramid};
        for (int i = 0; i < kObjects; ++i)
        {
            objects.emplace_back(new btCollisionObject());
            objects.back()->setCollisionShape(shapes[i % 4]);
            objects.back()->setUserIndex(i);
            const Vector3f p = PlaceOf(i);
            objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(objects.back().get());
        }
        world.updateAabbs();
        broadphase.optimize();
    }
    ~RawRayWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }

    // The closest hit of ray i within 100: its object (-1: none) and distance.
    int Cast(int i, float& distance)
    {
        const Ray ray = RayOf(i);
        const btVector3 from(ray.GetOrigin().x, ray.GetOrigin().y, ray.GetOrigin().z);
        const btVector3 to = from + btVector3(0.0f, -kRayLength, 0.0f);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        world.rayTest(from, to, callback);
        if (!callback.hasHit())
            return -1;
        distance = callback.m_closestHitFraction * kRayLength;
        return callback.m_collisionObject->getUserIndex();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<Vector3f> vertices;
    std::vector<std::int32_t> triangles;
    btTriangleIndexVertexArray array;
    btBvhTriangleMeshShape pyramid;
    btBoxShape box;
    btSphereShape sphere;
    btCapsuleShape capsule;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Rays on which the two sides disagree: a hit on one side only, another object, or distances
// further apart than Bullet's convex ray test is precise (the engine refines its far hits).
int DisagreeingRays(EngineRayScene& scene, RawRayWorld& raw)
{
    const float kDistanceTolerance = 0.02f;
    int disagreeing = 0;
    for (int i = 0; i < kRays; ++i)
    {
        RaycastHit hit;
        const int engine = GetPhysicsManager().Raycast(RayOf(i), kRayLength, hit, -1) ? scene.objectOf.at(hit.collider) : -1;
        float distance = 0.0f;
        const int bullet = raw.Cast(i, distance);
        if (engine != bullet || (engine >= 0 && std::fabs(hit.distance - distance) > kDistanceTolerance))
        {
            if (disagreeing++ < 5)
                std::fprintf(stderr, "ray %d: engine object %d at %g, Bullet object %d at %g\n", i, engine,
                             engine >= 0 ? hit.distance : 0.0f, bullet, bullet >= 0 ? distance : 0.0f);
        }
    }
    return disagreeing;
}

void Manager_Raycast(benchmark::State& state)
{
    InitializeEngineOnce();
    EngineRayScene scene;
    PhysicsManager& manager = GetPhysicsManager();
    // The first query after the scene was made rebuilds its tree of bounds, as the raw side's is
    // built before it is timed.
    RaycastHit first;
    manager.Raycast(RayOf(0), kRayLength, first, -1);
    int hits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kRays; ++i)
        {
            RaycastHit hit;
            hits += manager.Raycast(RayOf(i), kRayLength, hit, -1) ? 1 : 0;
        }
    }
    state.counters["hits"] = hits / double(state.iterations());
    RawRayWorld raw;
    const int disagreeing = DisagreeingRays(scene, raw);
    state.counters["disagreeing"] = disagreeing;
    if (disagreeing != 0)
        state.SkipWithError("the engine and Bullet disagree on some rays");
}
BENCHMARK(Manager_Raycast)->Unit(benchmark::kMillisecond);

void RawBullet_Raycast(benchmark::State& state)
{
    RawRayWorld raw;
    int hits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kRays; ++i)
        {
            float distance = 0.0f;
            hits += raw.Cast(i, distance) >= 0 ? 1 : 0;
        }
    }
    state.counters["hits"] = hits / double(state.iterations());
}
BENCHMARK(RawBullet_Raycast)->Unit(benchmark::kMillisecond);
} // namespace
