/*
 * Mirrors friction and bounce settings into a material of the current physics scene. Awake creates
 * or updates the kit material from BuildDesc, sets its anisotropy and, for the manager's default
 * material, copies it onto the scene's material 0. m_KitScene records the scene the kit material
 * belongs to, so that one from a replaced scene is forgotten and not used. SaveAndReleaseAll and
 * RestoreFromDesc carry the materials from one scene to the next.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

namespace
{
const float kAnisotropyMinimumLength = 0.1f;
}

PhysicMaterial::PhysicMaterial(BaseAllocator* allocator)
    : NamedObject(allocator),
      m_FrictionDirection2(0.0f, 0.0f, 0.0f),
      m_FrictionCombine(0),
      m_BounceCombine(0),
      m_DynamicFriction(0.4f),
      m_StaticFriction(0.4f),
      m_Bounciness(0.0f),
      m_DynamicFriction2(0.0f),
      m_StaticFriction2(0.0f),
      m_MaterialIndex(-1),
      m_KitMaterial(nullptr),
      m_KitScene(nullptr)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

// Only the fields go back to their defaults; the kit material takes them over at the next Awake.
void PhysicMaterial::Reset()
{
    NamedObject::Reset();
    m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

void PhysicMaterial::ReleaseKitMaterial()
{
    // A material of a scene that was rebuilt without it went with that scene.
    if (m_KitMaterial != nullptr && m_KitScene == GetPhysicsScene() && m_KitScene != nullptr)
        m_KitScene->ReleaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
    m_KitScene = nullptr;
}

PhysicsKit::MaterialDesc PhysicMaterial::BuildDesc() const
{
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // Bounciness is held to 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0; the order of the
    // arguments also turns a NaN into 0. The friction values pass as they are.
    desc.restitution = std::min(1.0f, std::max(0.0f, m_Bounciness));
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.frictionCombineMode = m_FrictionCombine;
    desc.restitutionCombineMode = m_BounceCombine;
    return desc;
}

void PhysicMaterial::Awake(int awakeMode)
{
    NamedObject::Awake(awakeMode);
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // The old scene took its material with it, so the pointer is dropped without a call on it and
    // a new material is made below.
    if (m_KitMaterial != nullptr && m_KitScene != scene)
        m_KitMaterial = nullptr;
    const PhysicsKit::MaterialDesc desc = BuildDesc();
    if (m_KitMaterial == nullptr)
    {
        m_KitMaterial = scene->CreateMaterial(desc);
        if (m_KitMaterial == nullptr)
            return;
        m_KitScene = scene;
        // The index is assigned by the scene, so it is read again after each creation.
        m_MaterialIndex = m_KitMaterial->GetMaterialIndex();
    }
    else
    {
        m_KitMaterial->LoadFromDesc(desc);
    }
    UpdateAnisotropy();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Comes after the kit material is up to date, because the copy is taken from the kit material
    // and not from the fields.
    if (manager != nullptr && manager->GetDefaultMaterial() == this)
        CopyToDefaultMaterial();
}

void PhysicMaterial::UpdateAnisotropy()
{
    const float length = Magnitude(m_FrictionDirection2);
    // The negated test also catches a NaN, and the second one an infinite length, so the division
    // below gets a usable length. A direction of (0.05,0,0) is too short and switches anisotropy
    // off; (0,0,2) becomes (0,0,1) and switches it on.
    if (!(length >= kAnisotropyMinimumLength) || !std::isfinite(length))
    {
        m_KitMaterial->SetDirOfAnisotropy(PhysicsKit::Vec3{0.0f, 0.0f, 0.0f});
        m_KitMaterial->SetFlags(m_KitMaterial->GetFlags() & ~PhysicsKit::kMaterialAnisotropic);
        return;
    }
    m_KitMaterial->SetDirOfAnisotropy(ToKit(m_FrictionDirection2 / length));
    // Only the anisotropy bit changes; the material's other flags are kept.
    m_KitMaterial->SetFlags(m_KitMaterial->GetFlags() | PhysicsKit::kMaterialAnisotropic);
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr || m_KitMaterial == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    m_KitMaterial->SaveToDesc(desc);
    if (PhysicsKit::Material* defaultMaterial = scene->GetMaterialFromIndex(0))
        defaultMaterial->LoadFromDesc(desc);
}

void PhysicMaterial::SaveAndReleaseAll(std::vector<SavedMaterial>& saved)
{
    std::vector<Object*> materials;
    Object::FindObjectsDerivedFrom(kClassID, &materials);
    saved.clear();
    for (Object* object : materials)
    {
        PhysicMaterial& material = *static_cast<PhysicMaterial*>(object);
        // Materials without a kit material get no entry, so the list holds just those that were
        // live in the scene.
        if (material.m_KitMaterial == nullptr)
            continue;
        SavedMaterial entry{&material, PhysicsKit::MaterialDesc()};
        // The description must be read before the release, after which the kit material is gone.
        // The entry points at the material object itself, which has to exist until it is restored.
        material.m_KitMaterial->SaveToDesc(entry.desc);
        material.ReleaseKitMaterial();
        saved.push_back(entry);
    }
}

void PhysicMaterial::RestoreFromDesc(const PhysicsKit::MaterialDesc& desc)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // Expects the earlier kit material to have been released, as the pointer is overwritten.
    m_KitMaterial = scene->CreateMaterial(desc);
    if (m_KitMaterial != nullptr)
    {
        m_KitScene = scene;
        m_MaterialIndex = m_KitMaterial->GetMaterialIndex();
    }
    // Awake loads the object's own fields over the saved description, sets the anisotropy and
    // refreshes the default material. If the creation above failed and no kit material is held, it
    // tries once more.
    Awake(0);
}

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the settings are transferred. The kit material, its scene and its index are left out,
    // as they have meaning only in the running scene.
    transfer.Transfer(m_DynamicFriction, "dynamicFriction");
    transfer.Transfer(m_StaticFriction, "staticFriction");
    transfer.Transfer(m_Bounciness, "bounciness");
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

IMPLEMENT_CLASS(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
