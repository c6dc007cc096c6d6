#pragma once
// PhysicMaterial: the asset that gives colliders their friction and bounciness. Each awoken
// material owns one kit material in the main scene, which shapes name by its index; the physics
// manager's default material is copied into the scene's material 0, used by shapes without one.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeMacros.h"

#include <vector>

class PhysicMaterial : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicMaterial, NamedObject, 134)
    DECLARE_OBJECT_SERIALIZE()
public:
    // A material's kit values kept across a rebuild of the main scene.
    struct SavedMaterial
    {
        PhysicMaterial* material;
        PhysicsKit::MaterialDesc desc;
    };

    explicit PhysicMaterial(BaseAllocator* allocator);
    ~PhysicMaterial() override;

    // Object slots: (re)creates the kit material from the fields; the defaults.
    void Awake(int awakeMode) override;
    void Reset() override;

    void CopyToDefaultMaterial();
    // Saves and releases the kit material of every live material, in the object system's order;
    // materials that have none are left out and get one at their next awake.
    static void SaveAndReleaseAll(std::vector<SavedMaterial>& saved);
    // Creates the kit material again from saved values in the current main scene and awakes.
    void RestoreFromDesc(const PhysicsKit::MaterialDesc& desc);

    // The kit material's index, -1 before it exists.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    PhysicsKit::Material* GetKitMaterial() const { return m_KitMaterial; }

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    void SetBounciness(float value) { m_Bounciness = value; }
    void SetFrictionCombine(int mode) { m_FrictionCombine = mode; }
    void SetBounceCombine(int mode) { m_BounceCombine = mode; }
    void SetFrictionDirection2(const Vector3f& direction) { m_FrictionDirection2 = direction; }

private:
    PhysicsKit::MaterialDesc BuildDesc() const;
    void UpdateAnisotropy();
    void ReleaseKitMaterial();

    Vector3f m_FrictionDirection2;
    std::int32_t m_FrictionCombine;
    std::int32_t m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    std::int32_t m_MaterialIndex;
    PhysicsKit::Material* m_KitMaterial;
    PhysicsKit::Scene* m_KitScene;   // the scene the kit material lives in
};

DECLARE_REGISTER_CLASS(PhysicMaterial);
