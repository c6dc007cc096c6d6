/*
 * Builds a basic shape from a table row that gives its object name, collider class and mesh file.
 * The order matters: components are created first, then the mesh is set, then the collider is
 * reset so that it can fit that mesh, and last the material goes into slot 0. Resource lookups and
 * stores go through the installed hooks, so replacing those changes what is assigned here.
 */
#include "Runtime/Misc/Primitives.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PrimitiveCreationHooks.h"
#include "Runtime/Shaders/Material.h"

#include <string>
#include <vector>

namespace
{
struct PrimitiveKind
{
    const char* name;
    const char* colliderClass;
    const char* meshFile;
};

// Indexed by PrimitiveType. The cylinder carries a capsule collider.
const PrimitiveKind kPrimitiveKinds[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
    {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
};
const int kPrimitiveKindCount = sizeof(kPrimitiveKinds) / sizeof(kPrimitiveKinds[0]);

const char* const kDefaultMaterialFile = "Default-Diffuse.mat";
}

GameObject* CreatePrimitive(int type)
{
    // The type indexes the table directly, so it is checked before anything is created: 5 returns
    // null and leaves no object behind.
    if (type < 0 || type >= kPrimitiveKindCount)
        return nullptr;
    const PrimitiveKind& kind = kPrimitiveKinds[type];
    PrimitiveCreationHooks& hooks = GetPrimitiveCreationHooks();

    // The mesh filter brings its transform first through the requirement rules.
    GameObject& go =
        CreateGameObjectWithComponents(kind.name, std::vector<std::string>{"MeshFilter", kind.colliderClass, "MeshRenderer"});

    const int mesh = hooks.GetBuiltinResource(Mesh::GetClassIDStatic(), kind.meshFile);
    if (MeshFilter* filter = go.QueryComponent<MeshFilter>())
        hooks.SetSharedMesh(*filter, mesh);

    // Resetting the collider now fits it to the mesh just given.
    if (Collider* collider = go.QueryComponent<Collider>())
        ResetComponentToDefaults(*collider);

    // A lookup that finds nothing gives 0, which is passed on as no material.
    const int material = hooks.GetBuiltinResource(Material::GetClassIDStatic(), kDefaultMaterialFile);
    if (Renderer* renderer = go.QueryComponent<Renderer>())
        hooks.SetMaterial(*renderer, material, 0);

    return &go;
}
