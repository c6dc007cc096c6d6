// Primitive creation: each of the five shapes gets its name, the transform, mesh filter, its
// collider and mesh renderer in that order, its built-in mesh in the mesh filter and the default
// material in renderer slot 0 (0 for a missing built-in resource); other types create nothing.

#include "Runtime/Misc/Primitives.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PrimitiveCreationHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/GameObjectTestSupport.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Built-in resources from a table, and every call the creation makes, as
// "<operation>:<game object>/<component class>:<argument>..." or "<operation>:<class>:<file>".
class RecordingPrimitiveHooks : public PrimitiveCreationHooks
{
public:
    int GetBuiltinResource(int classID, const std::string& fileName) override
    {
        // Recorded before the lookup, so a request for a missing resource shows in the list too.
        calls.push_back("GetBuiltinResource:" + Object::ClassIDToString(classID) + ":" + fileName);
        auto found = resources.find(std::make_pair(classID, fileName));
        return found != resources.end() ? found->second : 0;
    }
    void SetSharedMesh(MeshFilter& filter, int meshInstanceID) override
    {
        calls.push_back("SetSharedMesh:" + Owner(filter) + ":" + std::to_string(meshInstanceID));
        // Unless a test asks for it, the call is only recorded and the filter keeps whatever mesh
        // it had.
        if (storeForReal)
            PrimitiveCreationHooks::SetSharedMesh(filter, meshInstanceID);
    }
    void SetMaterial(Renderer& renderer, int materialInstanceID, int index) override
    {
        calls.push_back("SetMaterial:" + Owner(renderer) + ":" + std::to_string(materialInstanceID) + ":" +
                        std::to_string(index));
        if (storeForReal)
            PrimitiveCreationHooks::SetMaterial(renderer, materialInstanceID, index);
    }

    // Names the component through its game object, so a recorded call also shows that the
    // component was already attached, and the object already named, when the hook ran. A component
    // without a game object gives "none".
    static std::string Owner(Component& component)
    {
        return std::string(component.GetGameObjectPtr() != nullptr ? component.GetGameObjectPtr()->GetName() : "none") +
               "/" + component.GetClassName();
    }

    // Keyed by class ID and file name together, so asking for the right file under the wrong class
    // finds nothing and yields 0.
    std::map<std::pair<int, std::string>, int> resources;
    bool storeForReal = false;
    std::vector<std::string> calls;
};

// Installs the recording hooks around each test and owns what the test makes. Game objects must
// come from Create and assets from AddBuiltin so that TearDown can destroy them; the live count
// taken in SetUp then reveals any game object left behind.
class PrimitiveCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMeshTestClassesOnce();
        // The creation code keeps a pointer to a member of this fixture, so TearDown has to take
        // it out again before the fixture is destroyed.
        SetPrimitiveCreationHooks(&m_Hooks);
        m_GameObjectsBefore = LiveGameObjectCount();
    }

    void TearDown() override
    {
        // Game objects go before the assets, because their filters and renderers may refer to
        // those meshes and materials.
        for (GameObject* go : m_Created)
            DestroyGameObjectHierarchy(*go);
        for (Object* asset : m_Assets)
            Object::DestroyAndDelete(asset);
        SetPrimitiveCreationHooks(nullptr);
        // Compared last, once everything the test registered is gone: a higher count means
        // creation made a game object it did not return.
        EXPECT_EQ(m_GameObjectsBefore, LiveGameObjectCount());
    }

    // A built-in resource of that class and file name; answers its instance ID.
    int AddBuiltin(int classID, const char* fileName)
    {
        Object* asset = Object::Produce(classID);
        asset->SetName(fileName);
        m_Assets.push_back(asset);
        // The table holds the instance ID and not the pointer, since that is what the hook answers
        // with; the asset itself stays owned by m_Assets.
        m_Hooks.resources[std::make_pair(classID, std::string(fileName))] = asset->GetInstanceID();
        return asset->GetInstanceID();
    }

    GameObject* Create(int type)
    {
        GameObject* go = CreatePrimitive(type);
        // Null is passed on to the test but not kept, as TearDown dereferences each entry.
        if (go != nullptr)
            m_Created.push_back(go);
        return go;
    }

    RecordingPrimitiveHooks m_Hooks;
    std::vector<GameObject*> m_Created;
    std::vector<Object*> m_Assets;
    int m_GameObjectsBefore = 0;
};

// One row of expectations: the type to create, the name of its game object, the class of its
// collider and the file of its built-in mesh.
struct PrimitiveCase
{
    int type;
    const char* name;
    const char* collider;
    const char* mesh;
};
}

TEST_F(PrimitiveCreationTest, EveryTypeGetsItsComponentsMeshAndDefaultMaterial)
{
    const PrimitiveCase cases[] = {
        {kPrimitiveSphere, "Sphere", "SphereCollider", "New-Sphere.fbx"},
        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", "New-Capsule.fbx"},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
        {kPrimitiveCube, "Cube", "BoxCollider", "Cube.fbx"},
        {kPrimitivePlane, "Plane", "MeshCollider", "New-Plane.fbx"},
    };
    std::map<std::string, int> meshes;
    // All five meshes are registered before anything is created, so a shape that asks for another
    // shape's file gets a different ID and fails, rather than getting 0.
    for (const PrimitiveCase& c : cases)
        meshes[c.mesh] = AddBuiltin(Mesh::GetClassIDStatic(), c.mesh);
    const int material = AddBuiltin(Material::GetClassIDStatic(), "Default-Diffuse.mat");

    for (const PrimitiveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hooks last for the whole test, so without this the second shape would be compared
        // against the calls of the first as well.
        m_Hooks.calls.clear();
        ScopedLogCapture log;
        GameObject* go = Create(c.type);
        ASSERT_NE(nullptr, go);
        EXPECT_STREQ(c.name, go->GetName());
        EXPECT_TRUE(go->IsActive());
        EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}), ComponentClasses(*go));
        const std::string prefix = std::string(c.name) + "/";
        // The order is part of the check: the mesh is looked up and set before the material is
        // looked up. For the cube the second entry reads "SetSharedMesh:Cube/MeshFilter:" followed
        // by the ID of Cube.fbx.
        EXPECT_EQ((std::vector<std::string>{
                      std::string("GetBuiltinResource:Mesh:") + c.mesh,
                      "SetSharedMesh:" + prefix + "MeshFilter:" + std::to_string(meshes[c.mesh]),
                      "GetBuiltinResource:Material:Default-Diffuse.mat",
                      "SetMaterial:" + prefix + "MeshRenderer:" + std::to_string(material) + ":0",
                  }),
                  m_Hooks.calls);
        EXPECT_EQ(0u, log.Count());
    }
}

TEST_F(PrimitiveCreationTest, TypesOutsideTheTableCreateNothing)
{
    for (int type : {-1, 5, 1000})
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(nullptr, Create(type));
        // Checked per type as well as in TearDown, so that a leaked object is reported with the
        // type that caused it.
        EXPECT_EQ(m_GameObjectsBefore, LiveGameObjectCount());
        // The type has to be rejected before any resource is requested.
        EXPECT_TRUE(m_Hooks.calls.empty());
    }
}

TEST_F(PrimitiveCreationTest, MissingBuiltinResourcesLeaveTheMeshAndMaterialEmpty)
{
    // Nothing was registered, so both lookups answer 0.
    GameObject* go = Create(kPrimitiveCylinder);
    ASSERT_NE(nullptr, go);
    EXPECT_STREQ("Cylinder", go->GetName());
    EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", "CapsuleCollider", "MeshRenderer"}),
              ComponentClasses(*go));
    // The setters are still called, with 0 as the instance ID: a missing resource neither skips a
    // step nor stops the creation.
    EXPECT_EQ((std::vector<std::string>{
                  "GetBuiltinResource:Mesh:New-Cylinder.fbx",
                  "SetSharedMesh:Cylinder/MeshFilter:0",
                  "GetBuiltinResource:Material:Default-Diffuse.mat",
                  "SetMaterial:Cylinder/MeshRenderer:0:0",
              }),
              m_Hooks.calls);
}

TEST_F(PrimitiveCreationTest, TheDefaultSettersGiveTheFilterItsMeshAndTheRendererItsMaterial)
{
    // Must be set before Create, because the setters run during the creation.
    m_Hooks.storeForReal = true;
    const int mesh = AddBuiltin(Mesh::GetClassIDStatic(), "Cube.fbx");
    const int material = AddBuiltin(Material::GetClassIDStatic(), "Default-Diffuse.mat");
    GameObject* go = Create(kPrimitiveCube);
    ASSERT_NE(nullptr, go);
    EXPECT_EQ(go->QueryComponent<MeshFilter>()->GetSharedMesh().GetInstanceID(), mesh);
    // Asked for by the base class, which finds the MeshRenderer.
    Renderer* renderer = go->QueryComponent<Renderer>();
    // Fatal, so that slot 0 is not read when the renderer has no materials.
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), material);
}

TEST_F(PrimitiveCreationTest, WorksWithTheDefaultHooks)
{
    // Null takes the recording hooks out, so this test can look only at the components and not at
    // the recorded calls. TearDown passing null again changes nothing.
    SetPrimitiveCreationHooks(nullptr);
    GameObject* go = Create(kPrimitiveCube);
    ASSERT_NE(nullptr, go);
    EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", "BoxCollider", "MeshRenderer"}), ComponentClasses(*go));
}
