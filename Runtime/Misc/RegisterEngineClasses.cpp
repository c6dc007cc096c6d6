/*
 * Holds the fixed list of engine classes and feeds it to the class registry. A row pairs a class
 * ID with the address of that class's registration wrapper; RegisterEngineClassTable sets the ID
 * limit, then walks the rows and calls the wrappers that exist. GetEngineClassTable reads the same
 * rows but uses just the IDs, so it works without anything having been registered. Adding a class
 * takes a wrapper declaration and a table row, with an ID inside the limit.
 */
#include "Runtime/Misc/RegisterEngineClasses.h"

#include "Runtime/BaseClasses/BaseObject.h"

// The registration wrappers that IMPLEMENT_CLASS defines beside each class.
DECLARE_REGISTER_CLASS(GameObject);
DECLARE_REGISTER_CLASS(Component);
DECLARE_REGISTER_CLASS(LevelGameManager);
DECLARE_REGISTER_CLASS(Transform);
DECLARE_REGISTER_CLASS(Behaviour);
DECLARE_REGISTER_CLASS(GameManager);
DECLARE_REGISTER_CLASS(ParticleAnimator);
DECLARE_REGISTER_CLASS(EllipsoidParticleEmitter);
DECLARE_REGISTER_CLASS(EditorExtension);
DECLARE_REGISTER_CLASS(Camera);
DECLARE_REGISTER_CLASS(Material);
DECLARE_REGISTER_CLASS(MeshRenderer);
DECLARE_REGISTER_CLASS(Renderer);
DECLARE_REGISTER_CLASS(ParticleRenderer);
DECLARE_REGISTER_CLASS(Texture);
DECLARE_REGISTER_CLASS(Texture2D);
DECLARE_REGISTER_CLASS(Scene);
DECLARE_REGISTER_CLASS(MeshFilter);
DECLARE_REGISTER_CLASS(Mesh);
DECLARE_REGISTER_CLASS(Shader);
DECLARE_REGISTER_CLASS(TextAsset);
DECLARE_REGISTER_CLASS(Rigidbody);
DECLARE_REGISTER_CLASS(Collider);
DECLARE_REGISTER_CLASS(MeshCollider);
DECLARE_REGISTER_CLASS(BoxCollider);
DECLARE_REGISTER_CLASS(RenderLayer);
DECLARE_REGISTER_CLASS(AnimationClip);
DECLARE_REGISTER_CLASS(AudioListener);
DECLARE_REGISTER_CLASS(AudioSource);
DECLARE_REGISTER_CLASS(AudioClip);
DECLARE_REGISTER_CLASS(ParticleEmitter);
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(RenderSettings);
DECLARE_REGISTER_CLASS(Light);
DECLARE_REGISTER_CLASS(Animation);
DECLARE_REGISTER_CLASS(FlareLayer);
DECLARE_REGISTER_CLASS(HaloManager);
DECLARE_REGISTER_CLASS(Font);
DECLARE_REGISTER_CLASS(NamedObject);
DECLARE_REGISTER_CLASS(GUIText);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(PhysicMaterial);
DECLARE_REGISTER_CLASS(SphereCollider);
DECLARE_REGISTER_CLASS(CapsuleCollider);
DECLARE_REGISTER_CLASS(SkinnedMeshRenderer);
DECLARE_REGISTER_CLASS(CharacterController);
DECLARE_REGISTER_CLASS(NetworkView);
DECLARE_REGISTER_CLASS(LightmapSettings);
DECLARE_REGISTER_CLASS(AudioBehaviour);
DECLARE_REGISTER_CLASS(PreloadData);
DECLARE_REGISTER_CLASS(Cubemap);
DECLARE_REGISTER_CLASS(NetworkManager);
DECLARE_REGISTER_CLASS(PhysicsManager);
DECLARE_REGISTER_CLASS(RenderTexture);
DECLARE_REGISTER_CLASS(TimeManager);
DECLARE_REGISTER_CLASS(AudioManager);
DECLARE_REGISTER_CLASS(InputManager);
DECLARE_REGISTER_CLASS(RenderManager);
DECLARE_REGISTER_CLASS(QualitySettings);
DECLARE_REGISTER_CLASS(NotificationManager);
DECLARE_REGISTER_CLASS(AnimationManager);
DECLARE_REGISTER_CLASS(TagManager);
DECLARE_REGISTER_CLASS(ScriptMapper);
DECLARE_REGISTER_CLASS(DelayedCallManager);
DECLARE_REGISTER_CLASS(PlayerSettings);
DECLARE_REGISTER_CLASS(BuildSettings);
DECLARE_REGISTER_CLASS(ResourceManager);
DECLARE_REGISTER_CLASS(MasterServerInterface);
DECLARE_REGISTER_CLASS(AssetBundle);
DECLARE_REGISTER_CLASS(ConstantForce);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(HingeJoint);
DECLARE_REGISTER_CLASS(Joint);
DECLARE_REGISTER_CLASS(LineRenderer);

// The script classes come with the scripting bridge; until it is linked into a build, their
// wrappers are absent and the table skips them.
void RegisterClass_MonoBehaviour() __attribute__((weak));
// An undefined weak function has a null address instead of failing the link. Without the
// attribute, a build that lacks the bridge would stop at the link step, since the table takes the
// address of all three wrappers.
void RegisterClass_MonoScript() __attribute__((weak));
void RegisterClass_MonoManager() __attribute__((weak));

namespace
{
// The bound has to cover the table's highest ID, which is 180 for AudioBehaviour. Raise it before
// adding a row that would go past it.
const int kMaxClassID = 200;

// The ID is written by hand next to the wrapper and is not passed to it, so it has to equal the ID
// the class declares for itself: ResourceManager declares 147 in its REGISTER_DERIVED_CLASS line
// and has 147 in its row.
struct ClassTableEntry
{
    int classID;
    void (*registerClass)();
};

// Rows are in registration order, not in ID order: 180 is followed by 150 and 89, and 5 comes
// after 84. Code that looks for an ID has to scan the list, not bisect it. Each ID appears once; a
// repeated row would have its wrapper called twice and its ID reported twice.
const ClassTableEntry kEngineClassTable[] = {
    {1, &RegisterClass_GameObject},
    {2, &RegisterClass_Component},
    {3, &RegisterClass_LevelGameManager},
    {4, &RegisterClass_Transform},
    {8, &RegisterClass_Behaviour},
    {9, &RegisterClass_GameManager},
    {12, &RegisterClass_ParticleAnimator},
    {15, &RegisterClass_EllipsoidParticleEmitter},
    {18, &RegisterClass_EditorExtension},
    {20, &RegisterClass_Camera},
    {21, &RegisterClass_Material},
    {23, &RegisterClass_MeshRenderer},
    {25, &RegisterClass_Renderer},
    {26, &RegisterClass_ParticleRenderer},
    {27, &RegisterClass_Texture},
    {28, &RegisterClass_Texture2D},
    {29, &RegisterClass_Scene},
    {33, &RegisterClass_MeshFilter},
    {43, &RegisterClass_Mesh},
    {48, &RegisterClass_Shader},
    {49, &RegisterClass_TextAsset},
    {54, &RegisterClass_Rigidbody},
    {56, &RegisterClass_Collider},
    {64, &RegisterClass_MeshCollider},
    {65, &RegisterClass_BoxCollider},
    {67, &RegisterClass_RenderLayer},
    {74, &RegisterClass_AnimationClip},
    {81, &RegisterClass_AudioListener},
    {82, &RegisterClass_AudioSource},
    {83, &RegisterClass_AudioClip},
    {88, &RegisterClass_ParticleEmitter},
    {92, &RegisterClass_GUILayer},
    {104, &RegisterClass_RenderSettings},
    {108, &RegisterClass_Light},
    {111, &RegisterClass_Animation},
    {114, &RegisterClass_MonoBehaviour},
    {115, &RegisterClass_MonoScript},
    {124, &RegisterClass_FlareLayer},
    {127, &RegisterClass_HaloManager},
    {128, &RegisterClass_Font},
    {130, &RegisterClass_NamedObject},
    {132, &RegisterClass_GUIText},
    {133, &RegisterClass_GUIElement},
    {134, &RegisterClass_PhysicMaterial},
    {135, &RegisterClass_SphereCollider},
    {136, &RegisterClass_CapsuleCollider},
    {137, &RegisterClass_SkinnedMeshRenderer},
    {143, &RegisterClass_CharacterController},
    {148, &RegisterClass_NetworkView},
    {157, &RegisterClass_LightmapSettings},
    {180, &RegisterClass_AudioBehaviour},
    {150, &RegisterClass_PreloadData},
    {89, &RegisterClass_Cubemap},
    {149, &RegisterClass_NetworkManager},
    {55, &RegisterClass_PhysicsManager},
    {84, &RegisterClass_RenderTexture},
    {5, &RegisterClass_TimeManager},
    {11, &RegisterClass_AudioManager},
    {13, &RegisterClass_InputManager},
    {30, &RegisterClass_RenderManager},
    {47, &RegisterClass_QualitySettings},
    {52, &RegisterClass_NotificationManager},
    {71, &RegisterClass_AnimationManager},
    {78, &RegisterClass_TagManager},
    {94, &RegisterClass_ScriptMapper},
    {98, &RegisterClass_DelayedCallManager},
    {116, &RegisterClass_MonoManager},
    {129, &RegisterClass_PlayerSettings},
    {141, &RegisterClass_BuildSettings},
    {147, &RegisterClass_ResourceManager},
    {155, &RegisterClass_MasterServerInterface},
    {142, &RegisterClass_AssetBundle},
    {75, &RegisterClass_ConstantForce},
    {131, &RegisterClass_GUITexture},
    {59, &RegisterClass_HingeJoint},
    {57, &RegisterClass_Joint},
    {120, &RegisterClass_LineRenderer},
};

// Worked out from the array, 77 rows at present, so the ID buffer below grows with the table.
const int kEngineClassCount = sizeof(kEngineClassTable) / sizeof(kEngineClassTable[0]);
// Filled by GetEngineClassTable and handed out by pointer, which stays valid for the life of the
// process; callers must not free it.
int gEngineClassIDs[kEngineClassCount];
} // namespace

void RegisterEngineClassTable()
{
    Object::SetMaxClassID(kMaxClassID);
    for (const ClassTableEntry& entry : kEngineClassTable)
    {
        // A null pointer here is an unlinked weak wrapper. Calling it would crash, while skipping
        // it leaves that one class unregistered and lets the loop go on to the next row.
        if (entry.registerClass != nullptr)
            entry.registerClass();
    }
}

// The count is written unconditionally, so its pointer must not be null. The returned array has no
// terminator; the count is what tells the caller where it ends.
const int* GetEngineClassTable(int* count)
{
    for (int i = 0; i < kEngineClassCount; ++i)
        gEngineClassIDs[i] = kEngineClassTable[i].classID;
    *count = kEngineClassCount;
    return gEngineClassIDs;
}
