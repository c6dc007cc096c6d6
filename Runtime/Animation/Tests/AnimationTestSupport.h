#pragma once
// Test support for the animation tests: the engine set up once per test program, a component
// with animatable fields, clips built in memory, a hierarchy with an Animation component, a
// clock the tests move, recording rendering hooks, and the fixtures of the source tree.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationRenderingHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/SourceTree.h"

// A component whose fields curves can drive: floats, a bool, a byte marked boolean, an int that
// cannot be animated. It counts the re-validations (Awake with mode 0) the blend asks for.
class AnimatedTestComponent : public Component
{
    REGISTER_DERIVED_CLASS(AnimatedTestComponent, Component, 196)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnimatedTestComponent(BaseAllocator* allocator) : Component(allocator) {}
    void Awake(int awakeMode) override
    {
        if (awakeMode == 0)
            ++revalidations;
    }

    float m_Speed = 0.0f;
    float m_Other = 0.0f;
    bool m_Flag = false;
    std::uint8_t m_ByteFlag = 0;
    std::int32_t m_Count = 0;
    int revalidations = 0;
};

// Counts the "OnTransformChanged" messages its game object receives and keeps the last mask.
class TransformChangeCounter : public Component
{
    REGISTER_DERIVED_CLASS(TransformChangeCounter, Component, 197)
public:
    explicit TransformChangeCounter(BaseAllocator* allocator) : Component(allocator) {}

    int changes = 0;
    int lastMask = 0;
};

// The engine classes (with the test components), messages, class callbacks and the managers; once.
void InitializeAnimationTestEngine();
// Moves the time manager's clock.
void SetAnimationTestTime(double time);

// Keys of a float curve: (time, value) with slopes 0, or with the slopes given.
struct FloatKey
{
    float time;
    float value;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

// A clip made in memory and awoken as if loaded; destroyed by the scene that made it.
class ClipBuilder
{
public:
    explicit ClipBuilder(const char* name);
    ClipBuilder& Position(const std::string& path, std::vector<std::pair<float, Vector3f> > keys);
    ClipBuilder& Scale(const std::string& path, std::vector<std::pair<float, Vector3f> > keys);
    ClipBuilder& Rotation(const std::string& path, std::vector<std::pair<float, Quaternionf> > keys);
    ClipBuilder& Float(const std::string& path, int classID, const std::string& attribute, std::vector<FloatKey> keys);
    ClipBuilder& Event(float time, const std::string& function);
    ClipBuilder& WrapMode(int wrapMode);
    AnimationClip& Build();

private:
    AnimationClip* m_Clip;
};

// A root game object "Root" with children "A" and "A/B", every one with a transform; the root
// holds an Animation component and an AnimatedTestComponent (B holds another).
class AnimationScene
{
public:
    AnimationScene();
    ~AnimationScene();

    Transform& root() { return *m_Root; }
    Transform& a() { return *m_A; }
    Transform& b() { return *m_B; }
    Animation& animation() { return *m_Animation; }
    AnimatedTestComponent& fields() { return *m_Fields; }
    AnimatedTestComponent& childFields() { return *m_ChildFields; }

    // Adds clips to the component's list (the first becomes the default clip) and awakes it.
    void UseClips(std::vector<AnimationClip*> clips, bool playAutomatically = false);
    AnimationClip& Clip(ClipBuilder& builder);
    GameObject& NewChild(Transform& parent, const char* name);
    // Moves the clock and updates the component.
    void UpdateAt(double time);
private:
    std::vector<Object*> m_Made;
    std::vector<int> m_Clips;
    Transform* m_Root;
    Transform* m_A;
    Transform* m_B;
    Animation* m_Animation;
    AnimatedTestComponent* m_Fields;
    AnimatedTestComponent* m_ChildFields;
};

// Rendering hooks over test renderers: a visibility flag and one material per renderer; material
// writes are recorded as "property component value" lines.
class RecordingRenderingHooks : public AnimationRenderingHooks
{
public:
    RecordingRenderingHooks();
    ~RecordingRenderingHooks() override;

    Animation* GetCullingAnimation(Component& renderer) override;
    void SetCullingAnimation(Component& renderer, Animation* animation) override;
    bool IsVisibleInScene(Component& renderer) override;
    int GetMaterialCount(Component& renderer) override { return 1; }
    Object* GetAndAssignInstantiatedMaterial(Component& renderer, int index) override;
    void SetMaterialFloat(Object& material, int propertyID, float value) override;
    void SetMaterialColorComponent(Object& material, int propertyID, int component, float value) override;
    void SetMaterialTextureRotation(Object& material, int propertyID, float degrees) override;
    void SetMaterialTextureScaleOffset(Object& material, int propertyID, int component, float value) override;

    void SetVisible(Component& renderer, bool visible);
    std::vector<std::string> writes;

private:
    struct RendererRecord
    {
        Component* renderer;
        Animation* link;
        bool visible;
    };
    RendererRecord& Find(Component& renderer);
    std::vector<RendererRecord> m_Renderers;
    Object* m_Material;
};

// A file below the source tree's Runtime/Animation/Tests/Fixtures.
inline std::string AnimationFixturePath(const std::string& name)
{
    return SourceTreePath("Runtime/Animation/Tests/Fixtures/" + name);
}
