/*
 * Brings up the class system for tests that create objects by class ID. Classes are registered
 * first, then the registry is built from them, messages are numbered, class callbacks run and
 * message handlers start; each stage uses what the one before it set up. A static flag turns later
 * calls into no-ops, so every test's set-up can call it.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"

void RegisterMeshTestClassesOnce()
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
    RegisterClass_MeshRenderer();
    RegisterClass_MeshFilter();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_Rigidbody();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_MeshCollider();
    RegisterClass_Mesh();
    RegisterClass_Material();
    Object::InitializeClassRegistry();
    // Messages are numbered before the classes register their handlers for them.
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
}

