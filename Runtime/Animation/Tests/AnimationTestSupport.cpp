/*
 * Starts an engine for the animation tests and supplies in-memory clips, a small hierarchy and
 * rendering hooks that log material writes. A test fills a ClipBuilder, hands it to
 * AnimationScene::Clip, which finishes the clip and notes its ID for cleanup, passes the clips to
 * UseClips and then steps time with UpdateAt. The scene's constructor starts the engine itself, so
 * no earlier setup is needed. The managers, the clock and the installed hooks are global state,
 * shared by whatever scenes and recorders are alive at the same time.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include <algorithm>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Support/GameObjectTestSupport.h"

// The byte field is a boolean stored as a byte; the int is no float and cannot be animated.
template <class TransferFunction>
void AnimatedTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Other, "m_Other");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.TransferWithTypeString(m_ByteFlag, "m_ByteFlag", "UInt8", 0x100);
    // The bool and the byte come before a four-byte integer, so the stream is aligned between
    // them; moving this call changes the serialized layout.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
}

IMPLEMENT_CLASS(AnimatedTestComponent)
IMPLEMENT_OBJECT_SERIALIZE(AnimatedTestComponent)
DECLARE_REGISTER_CLASS(AnimatedTestComponent);

IMPLEMENT_CLASS(TransformChangeCounter)
DECLARE_REGISTER_CLASS(TransformChangeCounter);

namespace
{
// The cast is unchecked: it holds because the handler is registered under TransformChangeCounter's
// class ID only. Reading an int matches the kIntParameterClass given at registration.
void CountTransformChange(Object* receiver, int, MessageData& data)
{
    TransformChangeCounter& counter = *static_cast<TransformChangeCounter*>(receiver);
    ++counter.changes;
    counter.lastMask = data.GetData<int>();
}
}

void InitializeAnimationTestEngine()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the work, so main and every later scene constructor can call this freely; only
    // the first call gets past the guard.
    initialized = true;
    // Both test classes are registered ahead of InitializeEngine, so the engine starts up with
    // them already known.
    RegisterClass_AnimatedTestComponent();
    RegisterClass_TransformChangeCounter();
    InitializeEngine();
    GameObject::RegisterMessageHandler(TransformChangeCounter::GetClassIDStatic(), kOnTransformChanged,
                                       &CountTransformChange, kIntParameterClass);
    InitializeEngineGraphics();
    ManagerTable& table = GetManagerTable();
    for (int slot : {ManagerTable::kTimeManager, ManagerTable::kAnimationManager, ManagerTable::kNotificationManager,
                     ManagerTable::kDelayedCallManager, ManagerTable::kTagManager})
    {
        // A manager that already exists is kept, and a slot whose class ID is -1 stays empty.
        if (table.managers[slot] == nullptr && table.managerClassIDs[slot] != -1)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}

void SetAnimationTestTime(double time)
{
    GetTimeManager().SetTime(time);
}

// ---- Clips ----------------------------------------------------------------------------------

ClipBuilder::ClipBuilder(const char* name)
    : m_Clip(static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID)))
{
    // The clip is only produced here; Build awakes it once its content is in place.
    m_Clip->SetName(name);
}

// Each call appends its own curve record. A second call with the same path adds a second curve and
// does not extend the first.
ClipBuilder& ClipBuilder::Position(const std::string& path, std::vector<std::pair<float, Vector3f> > keys)
{
    Vector3Curve record;
    record.path = path;
    for (const auto& key : keys)
        record.curve.AddKey(KeyframeTpl<Vector3f>::At(key.first, key.second));
    m_Clip->GetPositionCurves().push_back(record);
    return *this;
}

ClipBuilder& ClipBuilder::Scale(const std::string& path, std::vector<std::pair<float, Vector3f> > keys)
{
    Vector3Curve record;
    record.path = path;
    for (const auto& key : keys)
        record.curve.AddKey(KeyframeTpl<Vector3f>::At(key.first, key.second));
    m_Clip->GetScaleCurves().push_back(record);
    return *this;
}

ClipBuilder& ClipBuilder::Rotation(const std::string& path, std::vector<std::pair<float, Quaternionf> > keys)
{
    QuaternionCurve record;
    record.path = path;
    for (const auto& key : keys)
        record.curve.AddKey(KeyframeTpl<Quaternionf>::At(key.first, key.second));
    m_Clip->GetRotationCurves().push_back(record);
    return *this;
}

ClipBuilder& ClipBuilder::Float(const std::string& path, int classID, const std::string& attribute,
                                std::vector<FloatKey> keys)
{
    FloatCurve record;
    record.path = path;
    record.classID = classID;
    record.attribute = attribute;
    for (const FloatKey& key : keys)
    {
        // The slopes given replace those of the new key. A key {1, 5} gets slopes 0 from
        // FloatKey's defaults, while {1, 5, 2, 2} enters and leaves with slope 2.
        Keyframe frame = Keyframe::At(key.time, key.value);
        frame.inSlope = key.inSlope;
        frame.outSlope = key.outSlope;
        record.curve.AddKey(frame);
    }
    m_Clip->GetFloatCurves().push_back(record);
    return *this;
}

// Events are kept in the order of the calls; nothing here sorts them by time.
ClipBuilder& ClipBuilder::Event(float time, const std::string& function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    m_Clip->GetEvents().push_back(event);
    return *this;
}

ClipBuilder& ClipBuilder::WrapMode(int wrapMode)
{
    m_Clip->SetWrapMode(wrapMode);
    return *this;
}

AnimationClip& ClipBuilder::Build()
{
    // Awake follows all the setters so that it sees the finished clip. The builder never destroys
    // the clip; that falls to the scene whose Clip method received the builder.
    m_Clip->Awake(1);
    return *m_Clip;
}

// ---- Scene ----------------------------------------------------------------------------------

AnimationScene::AnimationScene()
{
    InitializeAnimationTestEngine();
    SetAnimationTestTime(0.0);
    m_Root = &ProduceTestGameObjectWithTransform("Root", m_Made);
    // A hangs below the root and B below A, so curves reach them with the paths "A" and "A/B".
    m_A = NewChild(*m_Root, "A").QueryComponent<Transform>();
    m_B = NewChild(*m_A, "B").QueryComponent<Transform>();

    m_Fields = static_cast<AnimatedTestComponent*>(Object::Produce(AnimatedTestComponent::kClassID));
    m_Root->GetGameObject().AddComponentInternal(*m_Fields);
    m_ChildFields = static_cast<AnimatedTestComponent*>(Object::Produce(AnimatedTestComponent::kClassID));
    m_B->GetGameObject().AddComponentInternal(*m_ChildFields);
    m_Animation = static_cast<Animation*>(Object::Produce(Animation::kClassID));
    // Switched off before the component is attached, so nothing plays until a test asks for it.
    m_Animation->SetPlayAutomatically(false);
    m_Root->GetGameObject().AddComponentInternal(*m_Animation);
}

AnimationScene::~AnimationScene()
{
    // The hierarchy (with the states) first, then the clips a test has not destroyed itself.
    DestroyGameObjectHierarchy(m_Root->GetGameObject());
    // Instance IDs are stored instead of pointers, so a clip the test has already destroyed is
    // simply not found and is skipped.
    for (int instanceID : m_Clips)
    {
        if (Object* clip = FindLoadedObject(instanceID))
            Object::DestroyAndDelete(clip);
    }
}

// The list of made objects is dropped because the parent takes over the cleanup: the child goes
// when the scene destroys its hierarchy. The parent must therefore belong to that hierarchy.
GameObject& AnimationScene::NewChild(Transform& parent, const char* name)
{
    std::vector<Object*> ignored;
    Transform& child = ProduceTestGameObjectWithTransform(name, ignored);
    child.SetParent(&parent);
    return child.GetGameObject();
}

AnimationClip& AnimationScene::Clip(ClipBuilder& builder)
{
    AnimationClip& clip = builder.Build();
    m_Clips.push_back(clip.GetInstanceID());
    return clip;
}

void AnimationScene::UseClips(std::vector<AnimationClip*> clips, bool playAutomatically)
{
    Animation::ClipList list;
    for (AnimationClip* clip : clips)
        list.push_back(PPtr<AnimationClip>(clip));
    m_Animation->SetClips(list);
    // An empty list leaves the default clip as it was.
    if (!clips.empty())
        m_Animation->SetDefaultClip(clips.front());
    m_Animation->SetPlayAutomatically(playAutomatically);
    // Awake comes last so that it finds the clip list, the default clip and the play flag already
    // set.
    m_Animation->Awake(kInstantiateOrCreateFromCodeAwake);
}

// The time is absolute, not a step: UpdateAt(0.5) followed by UpdateAt(1.0) advances by half a
// second. The clock moves first, so code that reads the time manager during the update sees the
// same time as the argument.
void AnimationScene::UpdateAt(double time)
{
    SetAnimationTestTime(time);
    m_Animation->Update(time);
}

// ---- Rendering hooks ------------------------------------------------------------------------

RecordingRenderingHooks::RecordingRenderingHooks()
    : m_Material(Object::Produce(Material::kClassID))
{
    SetAnimationRenderingHooks(this);
}

RecordingRenderingHooks::~RecordingRenderingHooks()
{
    // The hooks are cleared before the material goes, so the animation code cannot reach either
    // afterwards. They are reset to null, not to earlier hooks, so only one recorder should be
    // alive at a time.
    SetAnimationRenderingHooks(nullptr);
    Object::DestroyAndDelete(m_Material);
}

// Records are found by address and made on first use, even by a getter, with no link and not
// visible; a test must call SetVisible to show a renderer. The reference points into a vector, so
// use it before the next Find, which may move the records.
RecordingRenderingHooks::RendererRecord& RecordingRenderingHooks::Find(Component& renderer)
{
    for (RendererRecord& record : m_Renderers)
    {
        if (record.renderer == &renderer)
            return record;
    }
    m_Renderers.push_back(RendererRecord{&renderer, nullptr, false});
    return m_Renderers.back();
}

Animation* RecordingRenderingHooks::GetCullingAnimation(Component& renderer)
{
    return Find(renderer).link;
}

void RecordingRenderingHooks::SetCullingAnimation(Component& renderer, Animation* animation)
{
    Find(renderer).link = animation;
}

bool RecordingRenderingHooks::IsVisibleInScene(Component& renderer)
{
    return Find(renderer).visible;
}

void RecordingRenderingHooks::SetVisible(Component& renderer, bool visible)
{
    Find(renderer).visible = visible;
}

Object* RecordingRenderingHooks::GetAndAssignInstantiatedMaterial(Component&, int index)
{
    // All renderers share this one material. Index 0 is the only valid one, in step with
    // GetMaterialCount returning 1.
    return index == 0 ? m_Material : nullptr;
}

void RecordingRenderingHooks::SetMaterialFloat(Object&, int propertyID, float value)
{
    writes.push_back(FormatString("float %d %g", propertyID, value));
}

void RecordingRenderingHooks::SetMaterialColorComponent(Object&, int propertyID, int component, float value)
{
    writes.push_back(FormatString("color %d %d %g", propertyID, component, value));
}

void RecordingRenderingHooks::SetMaterialTextureRotation(Object&, int propertyID, float degrees)
{
    writes.push_back(FormatString("rotation %d %g", propertyID, degrees));
}

void RecordingRenderingHooks::SetMaterialTextureScaleOffset(Object&, int propertyID, int component, float value)
{
    writes.push_back(FormatString("scaleoffset %d %d %g", propertyID, component, value));
}
