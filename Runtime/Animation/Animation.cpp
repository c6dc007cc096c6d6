/*
 * Plays, cross-fades, queues and blends animation clips on a game object's hierarchy. Clip
 * references turn into AnimationState objects on the first lookup. The play calls set weights,
 * fades and queue entries on those states; Update then advances them, deletes the ones flagged for
 * destruction, starts queued clones whose turn has come and samples the result into the bound
 * curves. m_States owns the states, clones included, while m_Queue merely points at some of them.
 * Changes gather as bits in m_Dirty and are settled just before sampling. AddToManager decides
 * from activity, visibility and state count whether the manager lists this component.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <utility>

#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationRenderingHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The clip references are not walked by the editor's reference tools.
const TransferMetaFlags kClipReferenceFlags = 0x800;
// Awake modes that play the default clip: read from a file, made by code, activated.
const int kPlayAutomaticallyAwakeMask = 0xd;
// Appended to the source name, so a clone of "Run" is called "Run - Queued Clone" and an exact
// lookup of "Run" does not match it.
const char* const kQueuedCloneSuffix = " - Queued Clone";

// Falls back to 0.0 when no time manager exists, so states can still be created then.
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Sorts higher layers first and, within a layer, names in descending order: layer 2 comes before
// layer 0, and "Walk" before "Run". Two states equal in both compare false either way, as
// std::sort requires.
bool StateOrder(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName() > b->GetName();
}
}  // namespace

IMPLEMENT_CLASS_HAS_INIT(Animation)

void Animation::InitializeClass()
{
    AnimationState::InstallClipChangedHook();
}

Animation::Animation(BaseAllocator* allocator)
    : Behaviour(allocator), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false),
      m_AnimateOnlyIfVisible(false), m_Visible(false), m_QuietSubtreesGeneration(0),
      m_QuietSubtreesBuilt(false), m_SubtreesHaveReceivers(false), m_AnimatedChannels(0), m_BlendList(),
      m_BlendListCount(0),
      m_Dirty(0), m_ManagerNode(this)
{
}

Animation::~Animation()
{
    // The renderers hold a pointer back to this component, so they are released before anything
    // else is torn down.
    ClearCullingRenderers();
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    ClearBindings();
    // The queue entries point at clones that were deleted with m_States above, so they are dropped
    // without a second delete.
    m_Queue.clear();
    m_ManagerNode.RemoveFromList();
}

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Animation, "m_Animation", kClipReferenceFlags);
    transfer.Transfer(m_Animations, "m_Animations", kClipReferenceFlags);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kClipReferenceFlags);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Transfer(m_AnimateOnlyIfVisible, "m_AnimateOnlyIfVisible");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

// ---- Life cycle -----------------------------------------------------------------------------

void Animation::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    if (!m_States.empty())
        SetupCulling();
    if (m_PlayAutomatically && (awakeMode & kPlayAutomaticallyAwakeMask) != 0 && IsActive())
        PlayDefaultClip(kStopAll);
}

void Animation::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // When the whole scene is about to go, resetting states and bindings is skipped; the
    // destructor releases them.
    if (deactivateMode == kWillUnloadSceneDeactivate)
        return;
    StopAllAndClearQueue();
    ClearBindings();
}

// Can be called at any time to re-evaluate membership: the node is unlinked first and linked again
// only if the component is enabled, active, has states and is not waiting to become visible. A
// component that fails one of these tests therefore ends up in no list.
void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    const bool waitingForVisibility = m_AnimateOnlyIfVisible && !m_Visible;
    if (!GetEnabled() || waitingForVisibility || !IsActive() || m_States.empty())
        return;
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    // The two lists are exclusive; the unlinking at the top is what lets a changed physics setting
    // move the node from one to the other.
    if (m_AnimatePhysics)
        manager->GetPhysicsList().PushBack(m_ManagerNode);
    else
        manager->GetNormalList().PushBack(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    // Relinking moves a listed component to the other list. An unlisted one needs nothing, because
    // AddToManager reads the flag when it is next called.
    if (m_ManagerNode.IsInList())
        AddToManager();
}

// The request may not stick: SetupCulling resets the flag to false if another component already
// culls by one of the renderers. Without states the value is just stored, and BuildAnimationStates
// applies it later.
void Animation::SetAnimateOnlyIfVisible(bool onlyIfVisible)
{
    m_AnimateOnlyIfVisible = onlyIfVisible;
    if (!m_States.empty())
        SetupCulling();
}

AnimationClip* Animation::GetDefaultClip() const
{
    return m_Animation.Resolve();
}

// ---- States ---------------------------------------------------------------------------------

void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double now = CurrentTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (clip == nullptr)
            continue;
        AnimationState* state = new AnimationState();
        m_States.push_back(state);
        // A clip's own wrap mode wins unless it is 0, in which case the component's is used: clip
        // 0 with component 2 gives 2, clip 1 with component 2 gives 1.
        state->Init(clip->GetName(), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    }
    SetupCulling();
    // New states have no bound curves yet; the flag makes the next SampleAndBlend call
    // RebuildBindings before it blends.
    m_Dirty |= AnimationState::kRebindCurves;
    // AddToManager refuses a component without states, so membership is evaluated again now that
    // there may be some.
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
    {
        if (state->GetName() == name)
            return state;
    }
    return nullptr;
}

AnimationState* Animation::GetStateWithClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() == clip)
            return state;
    }
    return nullptr;
}

// Tests whether a state belongs to this component. Pointers are compared and the argument is never
// dereferenced, so a state of another component simply yields null.
AnimationState* Animation::FindState(AnimationState* wanted)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
    {
        if (state == wanted)
            return state;
    }
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return static_cast<int>(m_States.size());
}

// Indices are positions in the current order, which changes when SortStates runs or a state is
// destroyed; an index outside the range yields null.
AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    if (index < 0 || index >= static_cast<int>(m_States.size()))
        return nullptr;
    return m_States[index];
}

void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(), StateOrder);
}

// The index must be valid. Later states move down by one, so a caller walking the list has to look
// at the same index again, as Update does.
void Animation::DestroyState(int index)
{
    AnimationState* state = m_States[index];
    m_States.erase(m_States.begin() + index);
    delete state;
}

void Animation::LogStateNotFound(const std::string& name) const
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it couldn't be found!\n"
                                   "Please attach an animation clip with the name '%s' or call this function only "
                                   "for existing animations.",
                                   name.c_str(), name.c_str()),
                      GetInstanceID());
}

void Animation::LogStateNotAttached(const AnimationState& state) const
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it is not attached to the "
                                   "animation component!\nYou have to provide an animation state that is attached to "
                                   "the same animation component.",
                                   state.GetName().c_str()),
                      GetInstanceID());
}

// ---- Playing --------------------------------------------------------------------------------

bool Animation::Play(const std::string& name, int playMode)
{
    // kPlayQueued is not passed on as a play mode: it becomes a queue entry that waits for its
    // layer to fall silent and then stops only that layer.
    if (playMode == kPlayQueued)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

void Animation::Play(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueued)
        QueueCrossFade(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0f, playMode, true);
}

// Returns false if no default clip resolves or if that clip has no state, which happens when it is
// absent from the attached list.
bool Animation::PlayDefaultClip(int playMode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    AnimationState* state = GetStateWithClip(clip);
    if (state == nullptr)
    {
        LogStringObject("Default clip could not be found in attached animations list.", GetInstanceID());
        return false;
    }
    Play(*state, playMode);
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return;
    }
    CrossFade(*state, fadeLength, playMode, true);
}

// All immediate playback ends up here. The played state heads for weight 1 and the others, in its
// layer or in every layer with kStopAll, head for 0. With a fade length of 0.3 both sides move
// over 0.3; at 0.001 or less the switch is immediate. States in other layers are left alone unless
// kStopAll is given.
void Animation::CrossFade(AnimationState& played, float fadeLength, int playMode, bool clearQueue)
{
    if (!played.IsUsableValue(fadeLength, "fade length"))
        return;
    const int layer = played.GetLayer();
    const bool fades = fadeLength > 0.001f;
    bool found = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState& state = *m_States[i];
        if (&state == &played)
        {
            found = true;
            state.SetEnabled(true);
            if (fades)
                state.SetupFade(1.0f, fadeLength, false);
            else
                state.SetWeightImmediate(1.0f, false);
            state.SetAutoFadeLength(fadeLength);
        }
        else if (playMode == kStopAll || state.GetLayer() == layer)
        {
            if (fades)
                state.SetupFade(0.0f, fadeLength, true);
            else
            {
                state.Stop();
                state.SetWeight(0.0f);
            }
        }
    }

    // Playing something directly cancels the queued clones it would displace. Update passes false
    // when it starts a queued entry, since the entries behind it must keep their turn.
    if (clearQueue)
    {
        for (size_t q = 0; q < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[q].state;
            if (playMode == kStopAll || clone->GetLayer() == layer)
            {
                clone->Stop();
                // The clone stays in m_States and is only flagged here; Update does the deleting,
                // so no state vanishes under a caller that is walking the list.
                clone->MarkForDestruction();
                // Erasing brings the next entry to position q, hence q advances only in the other
                // branch.
                m_Queue.erase(m_Queue.begin() + q);
            }
            else
                ++q;
        }
    }
    if (!found)
        LogStateNotAttached(played);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return;
    }
    Blend(*state, targetWeight, fadeLength);
}

// Unlike CrossFade, this touches no other state: blending "Wave" to 0.5 leaves a playing "Run" at
// its weight, and the queue is not cleared.
void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    // Membership is checked before anything is changed, so a foreign state is logged and left
    // untouched.
    if (FindState(&state) == nullptr)
    {
        LogStateNotAttached(state);
        return;
    }
    if (!state.IsUsableValue(targetWeight, "target weight") || !state.IsUsableValue(fadeLength, "fade length"))
        return;
    state.SetEnabled(true);
    state.SetupFade(targetWeight, fadeLength, false);
    state.SetAutoFadeLength(fadeLength);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

// Works on a clone, so the source can go on playing while its copy waits or fades in. The returned
// pointer remains owned by this component and is good only until Update destroys the clone; null
// means a rejected fade length or a foreign state.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    if (!state.IsUsableValue(fadeLength, "fade length"))
        return nullptr;
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
    {
        LogStateNotAttached(state);
        return nullptr;
    }
    clone->MarkAsQueuedClone();
    // Any mode other than kCompleteOthers starts the clone right away and clears competing queue
    // entries; with kCompleteOthers it waits for Update.
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedAnimation{playMode, 0, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CloneState(AnimationState& source)
{
    if (FindState(&source) == nullptr)
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), CurrentTime(), source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->CopyCurves(source);
    // Update merges each state's dirty bits into m_Dirty. Since the curves were copied from the
    // source, the bits are cleared so that the clone asks for a resort, set below, and not for a
    // rebind.
    clone->SetDirty(0);
    m_States.push_back(clone);
    m_Dirty |= AnimationState::kResortStates;
    return clone;
}

void Animation::StopAllAndClearQueue()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // Clones waiting in the queue are disabled: nothing else would ever remove them.
    for (QueuedAnimation& entry : m_Queue)
        entry.state->MarkForDestruction();
    m_Queue.clear();
}

void Animation::Stop()
{
    StopAllAndClearQueue();
}

// Clones are matched by their parent's name, so stopping "Run" also stops "Run - Queued Clone" and
// cancels its waiting copies. States are not built here, as ones that do not exist cannot be
// playing.
void Animation::StopNamed(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        const std::string& compared = state->IsClone() ? state->GetParentName() : state->GetName();
        if (compared == name)
            state->Stop();
    }
    for (size_t q = 0; q < m_Queue.size();)
    {
        if (m_Queue[q].state->GetParentName() == name)
        {
            m_Queue[q].state->MarkForDestruction();
            m_Queue.erase(m_Queue.begin() + q);
        }
        else
            ++q;
    }
}

// Rewinds only the first state with exactly this name; clones keep their time, and an unknown name
// does nothing.
void Animation::Rewind(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        if (state->GetName() == name)
        {
            state->SetTime(0.0f);
            return;
        }
    }
}

// Counts a state as playing as soon as it is enabled, whatever its weight, so one that is still
// fading out holds back a queued entry.
bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
    {
        if (state->IsEnabled())
            return true;
    }
    return false;
}

bool Animation::IsLayerPlaying(int layer) const
{
    for (const AnimationState* state : m_States)
    {
        if (state->IsEnabled() && state->GetLayer() == layer)
            return true;
    }
    return false;
}

// ---- Update and sampling --------------------------------------------------------------------

void Animation::Update(double currentTime)
{
    // States whose fade stopped them sample once more at the time they stopped. Event handlers
    // may add states while the walk runs, so the list is re-read and the scratch list grows.
    std::vector<AnimationState*> stopped;
    bool sample = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState& state = *m_States[i];
        if (state.IsEnabled())
        {
            // A state about to be destroyed is kept out of the scratch list, because it is deleted
            // a few lines below and its pointer would dangle.
            if (state.UpdateTime(currentTime, *this) && !state.HasFlag(AnimationState::kDestroyAtUpdate))
                stopped.push_back(&state);
        }
        // Tested after UpdateTime, which may have changed weight or enabled state. If nothing
        // enabled weighs more than 0.0001, no clone starts and no state has just stopped, the
        // whole sampling pass is skipped.
        if (state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > 0.0001f)
            sample = true;
        m_Dirty |= state.TakeDirty();
        if (state.HasFlag(AnimationState::kDestroyAtUpdate))
        {
            DestroyState(static_cast<int>(i));
            m_Dirty |= AnimationState::kResortStates;
            // The blend list was built from a state list that included the deleted state, so it is
            // emptied to keep it from being reused.
            m_BlendListCount = 0;
        }
        else
            ++i;
    }

    for (size_t q = 0; q < m_Queue.size();)
    {
        // Copied by value because the entry is erased before its fields are used.
        const QueuedAnimation entry = m_Queue[q];
        // With kStopAll the entry waits until nothing plays at all, otherwise only for its own
        // layer. Two entries on layer 0 do not start together: once the first is enabled by
        // CrossFade, the test finds the layer busy for the second.
        const bool layerBusy = entry.playMode == kStopAll ? IsPlaying() : IsLayerPlaying(entry.state->GetLayer());
        if (layerBusy)
        {
            ++q;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + q);
        CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
        sample = true;
    }

    if (!stopped.empty())
    {
        // These states were already stopped by UpdateTime; the begin and end calls bracket one
        // sampling pass so that their last pose is still applied. The pass covers the other
        // playing states too, so no second one is needed.
        for (AnimationState* state : stopped)
            state->BeginFinalSample();
        SampleAndBlend();
        for (AnimationState* state : stopped)
            state->EndFinalSample();
    }
    else if (sample)
        SampleAndBlend();
}

void Animation::SampleAndBlend()
{
    // Both kinds of pending change are settled before blending, because the blend functions rely
    // on the bound curves and on the order of the states.
    if (m_Dirty & AnimationState::kRebindCurves)
        RebuildBindings();
    if (m_Dirty & AnimationState::kResortStates)
    {
        SortStates();
        m_Dirty &= ~AnimationState::kResortStates;
        m_BlendListCount = 0;
    }
    if (m_BoundCurves.empty())
        return;

    // If a blend list can be built, only its entries are blended, and an empty one means there is
    // nothing to do in this stage; otherwise every state is handed over. Additive blending follows
    // in either case.
    if (BuildBlendList(m_States, m_BoundCurves, m_BlendList, m_BlendListCount, m_BlendPlan))
    {
        if (m_BlendListCount != 0)
            BlendMasked(m_BlendList, m_BlendListCount, m_BoundCurves, m_BoundMaterials, m_BlendPlan);
    }
    else
        BlendAllStates(m_States, m_BoundCurves, m_BoundMaterials);
    BlendAdditive(m_States, m_BoundCurves);

    NotifyTransformsChanged(
        static_cast<int>(m_AnimatedChannels | (m_AnimatePhysics ? std::uint32_t(kAnimatedInFixedStep) : 0u)));
}

// Tells the animated transforms that they moved. If no subtree contains a receiver, a cached flat
// list is enough and each entry merely drops its matrix; otherwise the full notification with the
// mask is sent.
void Animation::NotifyTransformsChanged(int mask)
{
    const std::uint64_t generation = Transform::GetHierarchyGeneration();
    // The cached list holds only for one hierarchy generation. The separate built flag is needed
    // because the stored generation starts at 0, which alone could not tell a fresh component from
    // an up-to-date one.
    if (!m_QuietSubtreesBuilt || generation != m_QuietSubtreesGeneration)
    {
        m_QuietSubtrees.clear();
        m_SubtreesHaveReceivers = false;
        for (Transform* transform : m_TransformsToNotify)
        {
            if (!transform->CollectSubtreeWithoutReceivers(m_QuietSubtrees))
                m_SubtreesHaveReceivers = true;
        }
        // A single subtree with receivers sends all of them down the full path, so the partly
        // collected list is of no use.
        if (m_SubtreesHaveReceivers)
            m_QuietSubtrees.clear();
        m_QuietSubtreesGeneration = generation;
        m_QuietSubtreesBuilt = true;
    }
    if (m_SubtreesHaveReceivers)
    {
        // A receiver may change the hierarchy: the walk reads it afresh for every subtree.
        for (Transform* transform : m_TransformsToNotify)
            transform->SendTransformChanged(mask);
        return;
    }
    for (Transform* transform : m_QuietSubtrees)
        transform->DropCachedMatrix();
}

// ---- Visibility culling ---------------------------------------------------------------------

void Animation::ClearCullingRenderers()
{
    AnimationRenderingHooks& hooks = GetAnimationRenderingHooks();
    for (Component* renderer : m_CullingRenderers)
        hooks.SetCullingAnimation(*renderer, nullptr);
    m_CullingRenderers.clear();
}

void Animation::SetupCulling()
{
    // Own registrations must go first: the walk treats any renderer that already has a culling
    // component as a conflict, and would otherwise trip over this one's.
    ClearCullingRenderers();
    bool conflict = false;
    Transform* root = GetGameObjectPtr() != nullptr ? QueryComponent<Transform>() : nullptr;
    if (m_AnimateOnlyIfVisible && root != nullptr)
    {
        AnimationRenderingHooks& hooks = GetAnimationRenderingHooks();
        // Depth first, children in order; a renderer that already serves another component ends
        // culling and its subtree is not visited.
        std::vector<Transform*> pending(1, root);
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            GameObject* go = transform->GetGameObjectPtr();
            Component* renderer = go != nullptr ? go->QueryComponentByClassID(kRendererClassID) : nullptr;
            if (renderer != nullptr)
            {
                if (hooks.GetCullingAnimation(*renderer) != nullptr)
                {
                    conflict = true;
                    m_AnimateOnlyIfVisible = false;
                    continue;
                }
                m_CullingRenderers.push_back(renderer);
                hooks.SetCullingAnimation(*renderer, this);
            }
            // Pushed last to first, because the stack hands back the latest entry first; child 0
            // is thus visited before child 1.
            for (int child = transform->GetChildrenCount() - 1; child >= 0; --child)
            {
                if (Transform* next = transform->GetChild(child))
                    pending.push_back(next);
            }
        }
    }

    if (m_AnimateOnlyIfVisible)
    {
        RecomputeVisibility();
        return;
    }
    // After a conflict some renderers may already be claimed, including ones visited after it, so
    // they are all released again.
    ClearCullingRenderers();
    if (conflict)
    {
        LogStringObject(FormatString("Multiple visibility culling animations in the same hierarchy, animation culling "
                                     "for animation component in %s will be turned off.",
                                     GetName()),
                        GetInstanceID());
    }
    // With culling off, visibility no longer holds the component back, so its membership is
    // evaluated again.
    AddToManager();
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    // Taken before AddToManager relinks the node, so that only a change from unlisted to listed
    // triggers the extra Update; repeated calls with true do not sample again.
    const bool wasUpdated = m_ManagerNode.IsInList();
    AddToManager();
    // A hierarchy that comes into view shows the current pose at once.
    if (m_ManagerNode.IsInList() && !wasUpdated)
        Update(CurrentTime());
}

// One visible renderer is enough. With no renderers the result is false, which keeps a culled
// component out of the update lists.
void Animation::RecomputeVisibility()
{
    AnimationRenderingHooks& hooks = GetAnimationRenderingHooks();
    bool visible = false;
    for (Component* renderer : m_CullingRenderers)
        visible = visible || hooks.IsVisibleInScene(*renderer);
    SetVisible(visible);
}

// The last element fills the gap, which avoids shifting the rest; the order of renderers carries
// no meaning. An unknown renderer is ignored.
void Animation::RemoveContainedRenderer(Component& renderer)
{
    std::vector<Component*>::iterator found = std::find(m_CullingRenderers.begin(), m_CullingRenderers.end(), &renderer);
    if (found == m_CullingRenderers.end())
        return;
    *found = m_CullingRenderers.back();
    m_CullingRenderers.pop_back();
}
