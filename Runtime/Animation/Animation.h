#pragma once
// Animation: the component that plays keyframe clips on the hierarchy of its game object. It owns
// one animation state per clip of its clip list, lets scripts play, cross-fade, blend, queue, stop
// and rewind those states by name, advances them when the animation manager updates it, then
// samples the enabled states and blends them into the transforms, component fields and material
// properties their curves drive. It can skip all of that while no renderer of its hierarchy is
// visible, and can run in the fixed time step instead of once per frame.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/IntrusiveList.h"


class Animation : public Behaviour
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour, 111)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<PPtr<AnimationClip> > ClipList;
    typedef std::vector<AnimationState*> States;

    // Play mode 4 acts on every layer; any other value on the layer of the state played. Play by
    // name gives 1 a meaning of its own: queue the play.
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueued = 1,
        kStopAll = 4,
    };
    // Queue mode 0 waits until the layer (or with play mode 4 every layer) is idle.
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 1,
    };
    enum { kMaxBlendedStates = 32 };

    struct QueuedAnimation
    {
        int playMode;
        int queueMode;
        float fadeLength;
        AnimationState* state;
    };

    explicit Animation(BaseAllocator* allocator);
    ~Animation() override;

    // Object and component slots.
    void Awake(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    // The state list, built lazily from the clip list.
    void BuildAnimationStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateWithClip(AnimationClip* clip);
    AnimationState* FindState(AnimationState* state);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    const States& GetStates() const { return m_States; }

    // Playing. The by-name forms log an unknown name; Play by name always answers true.
    bool Play(const std::string& name, int playMode);
    void Play(AnimationState& state, int playMode);
    bool PlayDefaultClip(int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool clearQueue);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneState(AnimationState& state);
    void Stop();
    void StopNamed(const std::string& name);
    void Rewind(const std::string& name);
    bool IsPlaying() const;
    bool IsLayerPlaying(int layer) const;

    // Per update (from the animation manager) with the current time.
    void Update(double currentTime);
    void SampleAndBlend();

    // Visibility culling: renderers of the hierarchy report their visibility.
    void SetVisible(bool visible);
    void RecomputeVisibility();
    void RemoveContainedRenderer(Component& renderer);
    const std::vector<Component*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // Curve bindings (see AnimationBinding.h).
    void RebuildBindings();
    void ClearBindings();
    static void ClearBindingsCallback(Object* sender, void* animation);

    // Serialized settings.
    const ClipList& GetClips() const { return m_Animations; }
    void SetClips(const ClipList& clips) { m_Animations = clips; }
    AnimationClip* GetDefaultClip() const;
    void SetDefaultClip(AnimationClip* clip) { m_Animation = clip; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int wrapMode) { m_WrapMode = wrapMode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetAnimateOnlyIfVisible() const { return m_AnimateOnlyIfVisible; }
    void SetAnimateOnlyIfVisible(bool onlyIfVisible);
    bool IsVisible() const { return m_Visible; }
    bool IsInManagerList() const { return m_ManagerNode.IsInList(); }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }

    std::vector<BoundCurve>& GetBoundCurves() { return m_BoundCurves; }
    std::vector<BoundMaterial>& GetBoundMaterials() { return m_BoundMaterials; }
    AnimationState** GetBlendList() { return m_BlendList; }
    int& GetBlendListCount() { return m_BlendListCount; }

    static void InitializeClass();
    static void CleanupClass() {}

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void SortStates();
    void SetupCulling();
    void ClearCullingRenderers();
    void StopAllAndClearQueue();
    void DestroyState(int index);
    void LogStateNotFound(const std::string& name) const;
    void LogStateNotAttached(const AnimationState& state) const;
    // Tells the animated subtrees that their poses changed: drops their cached matrices directly
    // while no game object in them handles "OnTransformChanged", else sends the message.
    void NotifyTransformsChanged(int mask);

    // Serialized.
    PPtr<AnimationClip> m_Animation;
    ClipList m_Animations;
    std::int32_t m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    bool m_AnimateOnlyIfVisible;

    // Run time.
    bool m_Visible;
    std::vector<Transform*> m_TransformsToNotify;
    // Every transform of the subtrees above, valid while built and the hierarchy generation is the
    // one it was built in; empty when a game object in them handles the message.
    std::vector<Transform*> m_QuietSubtrees;
    std::uint64_t m_QuietSubtreesGeneration;
    bool m_QuietSubtreesBuilt;
    bool m_SubtreesHaveReceivers;
    std::uint32_t m_AnimatedChannels;
    std::vector<Component*> m_CullingRenderers;
    std::vector<BoundCurve> m_BoundCurves;
    std::vector<BoundMaterial> m_BoundMaterials;
    States m_States;
    AnimationState* m_BlendList[kMaxBlendedStates];
    std::int32_t m_BlendListCount;
    BlendPlan m_BlendPlan;
    std::uint32_t m_Dirty;
    ListNode<Animation> m_ManagerNode;
    std::vector<QueuedAnimation> m_Queue;

    friend class AnimationManager;
};

DECLARE_REGISTER_CLASS(Animation);
