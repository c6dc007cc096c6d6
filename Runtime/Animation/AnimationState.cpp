/*
 * Plays one clip: advances its time, fires the events passed on the way and fades its weight.
 * UpdateTime adds the step to the unwrapped time, has FireEventsForWrapMode work out the new clip
 * position and walk the events, and stores that position if no handler interfered. UpdateFading
 * follows and may stop the state. The event index remembers the next event to fire. Changing the
 * time or the sign of the speed resets it, which also tells a running walk that a handler
 * interrupted it. Clip changes arrive through the clip's list of users, which Init joins.
 */
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/object.h>

namespace
{

double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

double RepeatTimeDouble(double t, double length)
{
    if (!(length > 0.0))
        return 0.0;
    // Rounding down makes negative times wrap from the end: -0.5 with length 2 gives -0.5 + 2 =
    // 1.5.
    return t - length * std::floor(t / length);
}

// The ping-pong cycle a time lies in: whole lengths from the start, a negative quotient counted
// down; a range without length is one cycle.
long long PingPongCycle(double time, float start, float length)
{
    if (!(length > 0.0f))
        return 0;
    double quotient = (time - start) / length;
    // The cast below cuts towards zero, so negative quotients are first moved down by almost 1.
    // With length 2 and start 0, time -0.5 gives -0.25, then about -1.25, hence cycle -1. Time -2
    // gives exactly -1, then just above -2, and is still cycle -1.
    if (quotient < 0.0)
        quotient -= 0.99999994;
    // Casting a NaN or a value outside the integer's range is undefined, so both give cycle 0.
    if (!(quotient > -9.0e18 && quotient < 9.0e18))
        return 0;
    return static_cast<long long>(quotient);
}
}  // namespace

float WrapAnimationTime(float time, float start, float end, int wrapMode)
{
    // The end is not part of the range: in a clip from 0 to 2, time 2 loops to 0, while the once
    // and clamp modes hold it at 2.
    if (start <= time && time < end)
        return time;
    switch (wrapMode)
    {
    case kWrapLoop:
        return start + RepeatTime(time - start, end - start);
    case kWrapOnce:
    case kWrapClampForever:
        return time >= end ? end : start;
    case kWrapPingPong:
        return start + PingPongTime(time - start, end - start);
    default:
        // Other modes do not wrap: the time runs on beyond the clip.
        return time;
    }
}

// The range is empty and there is no clip until Init is called.
AnimationState::AnimationState()
    : m_ScriptWrapper(0), m_Curves(nullptr), m_CurveCount(0), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0),
      m_LastGlobalTime(0.0), m_Layer(0), m_Speed(1.0f), m_EffectiveSpeed(1.0f), m_StopTime(kInfinity),
      m_AutoFadeLength(0.0f), m_FadeTarget(0.0f), m_Flags(0), m_CloneFlags(0), m_EventIndex(kLookUpEventIndex),
      m_Dirty(0), m_WrapMode(0), m_BlendMode(kBlendNormal), m_FadeSpeed(0.0f), m_SavedWrappedTime(0.0f),
      m_SavedWeight(0.0f), m_ClipStart(0.0f), m_ClipEnd(0.0f), m_Clip(nullptr), m_ClipUsersNode(this)
{
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    ReleaseCurves();
    // The clip must not keep a node of a dead state in its list of users.
    m_ClipUsersNode.RemoveFromList();
    if (m_ScriptWrapper != 0)
    {
        // A script may hold the wrapper longer than the state lives, so its native pointer is
        // cleared before the handle is freed. The target is null if the wrapper has already been
        // collected.
        if (MonoObject* wrapper = mono_gchandle_get_target(m_ScriptWrapper))
            SetScriptingNativeHandle(wrapper, nullptr);
        mono_gchandle_free(m_ScriptWrapper);
        m_ScriptWrapper = 0;
    }
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode, bool isClone)
{
    m_CloneFlags = isClone ? 1 : 0;
    m_Clip = clip;
    m_Flags &= ~kClipHasEvents;
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_ClipStart = range.first;
        m_ClipEnd = range.second;
        clip->GetUsers().PushBack(m_ClipUsersNode);
        m_Name = name;
        if (clip->HasEvents())
            m_Flags |= kClipHasEvents;
    }
    m_BlendMode = kBlendNormal;
    m_EventIndex = kLookUpEventIndex;
    m_Layer = 0;
    m_Time = 0.0;
    m_Weight = 0.0f;
    m_LastGlobalTime = currentTime;
    m_AutoFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_Speed = m_EffectiveSpeed = 1.0f;
    // Drops the flags of an earlier use and keeps the event flag set just above.
    m_Flags &= kClipHasEvents;
    // Comes after the range and the speed are set, since the stop time is derived from both.
    SetWrapMode(wrapMode);
    // Zero is wrapped into the clip as well: a clamped clip from 1 to 3 starts at position 1.
    SetTime(0.0f);
    m_Dirty = kRebindCurves | kResortStates;
}

// ---- Clock, speed, wrap mode ------------------------------------------------------------------

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapAnimationTime(time, m_ClipStart, m_ClipEnd, m_WrapMode);
    // The next walk looks its first event up from the new position. A walk that is running when a
    // handler calls this sees the reset and ends.
    m_EventIndex = kLookUpEventIndex;
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    // Wraps again from the unwrapped time, not from the old position. At time 5 in a clip from 0
    // to 2, going from once to loop moves the position from 2 to 1.
    m_WrappedTime = WrapAnimationTime(static_cast<float>(m_Time), m_ClipStart, m_ClipEnd, m_WrapMode);
    UpdateStopTime();
}

void AnimationState::UpdateStopTime()
{
    // The stop time is the clip end that play moves towards: for a clip from 1 to 3 it is 3 at
    // speed 1 and 1 at speed -1. The other modes get an infinity they do not reach.
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? m_ClipEnd : m_ClipStart;
    else
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

bool AnimationState::IsUsableValue(float value, const char* what) const
{
    // An infinite or NaN factor would spread into the time through the step, so the setters keep
    // their old value instead.
    if (std::isfinite(value))
        return true;
    ErrorString(FormatString("The animation state %s refuses the %s %g: it is not a finite number.", m_Name.c_str(),
                             what, static_cast<double>(value)));
    return false;
}

void AnimationState::SetSpeed(float speed)
{
    if (!IsUsableValue(speed, "speed"))
        return;
    const float old = m_Speed;
    m_Speed = m_EffectiveSpeed = speed;
    // After a turn the next event lies on the other side of the position. Zero counts as not
    // positive here, so going from 1 to 0 resets the index too.
    if ((speed > 0.0f) != (old > 0.0f))
        m_EventIndex = kLookUpEventIndex;
    UpdateStopTime();
}

void AnimationState::SetNormalizedSpeed(float speed)
{
    // The product is checked as well, because two finite factors can overflow.
    if (!IsUsableValue(speed, "normalized speed") || !IsUsableValue(speed * m_ClipEnd, "speed"))
        return;
    // The value scales with the clip's end time: 0.5 with an end at 2 gives speed 1.
    m_Speed = m_EffectiveSpeed = speed * m_ClipEnd;
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_Dirty |= kResortStates;
}

// ---- Enabling, stopping, fading -------------------------------------------------------------

void AnimationState::SetEnabled(bool enabled)
{
    // The first update after enabling advances by the time since now, not since the last update.
    if (enabled && !IsEnabled())
        m_LastGlobalTime = CurrentTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~kEnabled;
}

void AnimationState::Stop()
{
    // Tested before the enabled flag is cleared, so a queued clone is marked when it actually
    // stops, not when it was already off. It is marked and not deleted, since the caller may still
    // be using it.
    if ((m_Flags & kEnabled) && (m_Flags & kQueuedClone))
        m_Flags |= kDestroyAtUpdate;
    m_Flags &= ~kEnabled;
    // Rewinds, and also resets the event index, so that a walk whose handler stopped the state
    // ends.
    SetTime(0.0f);
    m_Flags &= ~(kFading | kStopWhenFaded);
}

void AnimationState::SetupFade(float targetWeight, float length, bool stopWhenFaded)
{
    // Weight per second: from 0.2 to 1 in 0.4 seconds is a speed of 2. Lengths of 0.001 or less
    // are treated as one millisecond, which avoids dividing by zero.
    const float speed = length > 0.001f ? (targetWeight - m_Weight) / length : (targetWeight - m_Weight) * 1000.0f;
    // A fade already running faster towards the same target keeps its speed.
    const bool keep = (m_Flags & kFading) && std::fabs(m_FadeTarget - targetWeight) < 0.0001f &&
                      std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keep)
        m_FadeSpeed = speed;
    m_FadeTarget = targetWeight;
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    m_Flags &= ~kAutoFadeStarted;
    // With a speed near 0 the weight would hardly pass its target and the fade would not end. This
    // speed carries it past at the next step of time, where it is set to the target.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 1000.0f;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    // A running fade would overwrite the weight just set.
    m_Flags &= ~(kFading | kAutoFadeStarted);
}

// Returns true when a fade has just ended by stopping the state, which is when there is a saved
// position for a final sample.
bool AnimationState::UpdateFading(float elapsed)
{
    if (!(m_Flags & kAutoFadeStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // With the stop time at 2 and a fade length of 0.3, forward play starts fading once the
        // time passes 1.7.
        const bool nearStop = m_Speed >= 0.0f ? m_Time > static_cast<double>(m_StopTime - m_AutoFadeLength)
                                              : m_Time < static_cast<double>(m_StopTime + m_AutoFadeLength);
        if (nearStop)
        {
            SetupFade(0.0f, m_AutoFadeLength, true);
            // Set after SetupFade, which clears it. Without it the fade would be set up again at
            // every update near the end.
            m_Flags |= kAutoFadeStarted;
        }
    }
    if (m_Flags & kFading)
    {
        m_Weight += elapsed * m_FadeSpeed;
        // Passing the target ends the fade. Landing exactly on it leaves the fade running until a
        // later update.
        const bool arrived = m_FadeSpeed > 0.0f ? m_Weight > m_FadeTarget : m_Weight < m_FadeTarget;
        if (arrived)
        {
            m_Weight = m_FadeTarget;
            m_Flags &= ~(kFading | kAutoFadeStarted);
            if (m_Flags & kStopWhenFaded)
            {
                // Saved before Stop rewinds the position, so that BeginFinalSample can return to
                // it.
                m_SavedWrappedTime = m_WrappedTime;
                Stop();
                return true;
            }
        }
    }
    return false;
}

// Puts a state that has stopped back at its saved position, enabled and with a small weight above
// 0, so it can be sampled once more. EndFinalSample must follow, as it swaps the positions back
// and restores the weight.
void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_SavedWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_SavedWrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= ~kEnabled;
}

// ---- Advancing the clock and firing events --------------------------------------------------

int AnimationState::EventCount() const
{
    return m_Clip != nullptr ? static_cast<int>(m_Clip->GetEvents().size()) : 0;
}

bool AnimationState::UpdateTime(double currentTime, Animation& owner)
{
    // Subtracted in double and narrowed afterwards, so a short step keeps its precision late in a
    // long run.
    const float elapsed = static_cast<float>(currentTime - m_LastGlobalTime);
    m_LastGlobalTime = currentTime;
    const float delta = elapsed * m_EffectiveSpeed;
    // A step too large for a float (a huge speed or a jump of the clock) would leave the time
    // infinite and every later time NaN: the clock stands still for it instead.
    if (delta != 0.0f && std::isfinite(delta))
    {
        // Must come before the events, because FireEventsForWrapMode takes the time as already
        // advanced.
        m_Time += delta;
        const float candidate = m_WrappedTime + delta;
        const float previous = m_WrappedTime;
        float newWrapped = candidate;
        const bool completed = FireEventsForWrapMode(candidate, previous, newWrapped, owner);
        // A handler that moved the state (set the time, turned the speed, stopped it) keeps what
        // it set.
        if (completed && m_WrappedTime == previous)
            m_WrappedTime = newWrapped;
    }
    // Fading gets the elapsed time without the speed, so a fade lasts equally long at any speed.
    // It also goes on while the clock stands still.
    return UpdateFading(elapsed);
}

// Works out the position after the step in newWrapped and fires the events between. Returns false
// when a handler interrupted the walk, and the caller then drops newWrapped.
bool AnimationState::FireEventsForWrapMode(float candidate, float previous, float& newWrapped, Animation& owner)
{
    const bool events = (m_Flags & kClipHasEvents) != 0 && m_Clip != nullptr;
    const bool forward = m_EffectiveSpeed >= 0.0f;
    const float length = m_ClipEnd - m_ClipStart;
    const double timeBefore = m_Time - (candidate - previous);
    // The unwrapped time at a wrapped position of the first window, which starts at previous.
    const auto firstWindowTime = [&](float target, bool windowForward) {
        // The clock and the position can run in opposite directions on a ping-pong way back. In a
        // clip from 0 to 2 at time 3.5 the position is 0.5. Reaching 0 there gives 3.5 - (0 - 0.5)
        // = 4.
        const double sign = (windowForward == forward) ? 1.0 : -1.0;
        return timeBefore + sign * (target - previous);
    };

    if (m_WrapMode == kWrapLoop)
    {
        if (candidate >= m_ClipEnd || candidate < m_ClipStart)
        {
            // At 1.5 in a clip from 0 to 2, a step of 1 leads to 0.5. Events up to 2 fire first,
            // then those from 0 to 0.5.
            newWrapped = static_cast<float>(m_ClipStart + RepeatTimeDouble(m_Time - m_ClipStart, length));
            if (!events)
                return true;
            const bool pastEnd = candidate >= m_ClipEnd;
            const float edge = pastEnd ? m_ClipEnd : m_ClipStart;
            if (!FireEvents(edge, forward, firstWindowTime(edge, forward), owner))
                return false;
            // Set by hand, because the stored position is still the one before the step and a
            // lookup would search from there.
            m_EventIndex = pastEnd ? 0 : EventCount() - 1;
            return FireEvents(newWrapped, forward, m_Time, owner);
        }
        newWrapped = candidate;
        return !events || FireEvents(candidate, forward, m_Time, owner);
    }
    if (m_WrapMode == kWrapOnce || m_WrapMode == kWrapClampForever)
    {
        // The position is held inside the clip while the unwrapped time runs on.
        newWrapped = static_cast<float>(std::min<double>(std::max<double>(m_Time, m_ClipStart), m_ClipEnd));
        return !events || FireEvents(static_cast<float>(m_Time), forward, m_Time, owner);
    }
    if (m_WrapMode == kWrapDefault)
    {
        // This mode does not hold the position at the clip's end. The fade started near the stop
        // time is what stops the state.
        newWrapped = candidate;
        return !events || FireEvents(candidate, forward, m_Time, owner);
    }

    // Ping-pong: the direction of play flips with every cycle.
    newWrapped = m_ClipStart + PingPongTime(static_cast<float>(m_Time) - m_ClipStart, length);
    if (!events)
        return true;
    const long long cycleBefore = PingPongCycle(timeBefore, m_ClipStart, length);
    const long long cycleAfter = PingPongCycle(m_Time, m_ClipStart, length);
    const bool oddCycle = (cycleAfter & 1) != 0;
    // Even cycles follow the sign of the speed and odd ones run against it. In a clip from 0 to 2,
    // time 2.5 is in cycle 1, so forward play moves down. The low bit is right for negative cycles
    // too: -1 is odd.
    const bool nowForward = forward != oddCycle;
    if (cycleBefore == cycleAfter)
        return FireEvents(newWrapped, nowForward, m_Time, owner);

    const AnimationClip::Events& clipEvents = m_Clip->GetEvents();
    const int count = EventCount();
    if (nowForward)
    {
        // Bounced off the start: finish the way down, then go up from the start; an event right
        // at the start fires once.
        if (!FireEvents(m_ClipStart, false, firstWindowTime(m_ClipStart, false), owner))
            return false;
        m_EventIndex = (count > 0 && clipEvents.front().time == m_ClipStart) ? 1 : 0;
        return FireEvents(newWrapped, true, m_Time, owner);
    }
    if (!FireEvents(m_ClipEnd, true, firstWindowTime(m_ClipEnd, true), owner))
        return false;
    // The mirror case at the end: an event exactly there has fired on the way up, so the way down
    // begins with the one before it. With three events that is index 1.
    m_EventIndex = (count > 0 && clipEvents.back().time == m_ClipEnd) ? count - 2 : count - 1;
    return FireEvents(newWrapped, false, m_Time, owner);
}

// Fires events from the remembered index up to and including target, in the direction given.
// targetTime is the unwrapped time that belongs to target. Returns false if a handler interrupted
// the walk.
bool AnimationState::FireEvents(float target, bool forward, double targetTime, Animation& owner)
{
    if (m_Clip == nullptr)
        return true;
    // The search relies on the events being sorted by time. An event exactly at the current
    // position is found in either direction.
    if (m_EventIndex == kLookUpEventIndex)
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        const int count = static_cast<int>(events.size());
        m_EventIndex = kNoEventLeft;
        if (forward)
        {
            for (int i = 0; i < count; ++i)
            {
                if (events[i].time >= m_WrappedTime)
                {
                    m_EventIndex = i;
                    break;
                }
            }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
            {
                if (events[i].time <= m_WrappedTime)
                {
                    m_EventIndex = i;
                    break;
                }
            }
        }
    }

    const bool speedPositive = m_EffectiveSpeed > 0.0f;
    const float wrappedBefore = m_WrappedTime;
    // The clip's event list is read afresh each round: a handler may have changed the clip.
    while (m_Clip != nullptr && m_EventIndex >= 0 && m_EventIndex < EventCount())
    {
        const int fired = m_EventIndex;
        AnimationEvent& event = m_Clip->GetEvents()[fired];
        // The next event lies beyond the target. The index stays on it, so the next update carries
        // on without a search.
        if (forward ? event.time > target : event.time < target)
            return true;
        // Copied before the call, since the handler may change the clip's events.
        const float eventTime = event.time;
        FireAnimationEvent(event, *this, owner);

        if (m_EventIndex < 0)
        {
            // Interrupted. A handler that only turned the speed round leaves the state on the
            // event, ready to walk the other way from it.
            if ((m_EffectiveSpeed > 0.0f) != speedPositive && m_WrappedTime == wrappedBefore)
            {
                m_WrappedTime = eventTime;
                // Moves the unwrapped time back to the event. With target 1.5 at time 5.5 and the
                // event at 1.25, forward play gives 5.25. The two signs cover ping-pong ways that
                // run against the clock.
                m_Time = targetTime - (forward ? 1.0 : -1.0) * (speedPositive ? 1.0 : -1.0) * (target - eventTime);
                // Starts with the neighbour on the other side, so the event just fired does not
                // fire again at once. At speed 0 there is no direction yet, and the lookup stays
                // pending.
                if (m_EffectiveSpeed != 0.0f)
                    m_EventIndex = fired + (forward ? -1 : 1);
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return true;
}

// ---- Mixing transforms and curves -----------------------------------------------------------

void AnimationState::AddMixingTransform(Transform* transform, bool recursive)
{
    const int instanceID = transform != nullptr ? transform->GetInstanceID() : 0;
    m_MixingTransforms.insert(std::make_pair(instanceID, recursive));
    m_Dirty = kRebindCurves;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // Without mixing transforms the state animates everything.
    if (m_MixingTransforms.empty())
        return true;
    for (const std::pair<const int, bool>& entry : m_MixingTransforms)
    {
        if (entry.second)
        {
            // Entries hold instance IDs, so one whose transform no longer resolves matches
            // nothing.
            Transform* mixing = PPtr<Transform>::FromInstanceID(entry.first).Resolve();
            if (mixing != nullptr && transform.IsChildOf(mixing))
                return true;
        }
        else if (entry.first == transform.GetInstanceID())
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(int count)
{
    // The old array goes first, so a count of 0 or less leaves the state without curves.
    ReleaseCurves();
    if (count <= 0)
        return;
    // The parentheses start the entries out value-initialized.
    m_Curves = new BoundStateCurve[count]();
    m_CurveCount = count;
}

void AnimationState::ReleaseCurves()
{
    delete[] m_Curves;
    m_Curves = nullptr;
    m_CurveCount = 0;
}

void AnimationState::CopyCurves(const AnimationState& source)
{
    // The state gets an array of its own, which its destructor deletes. The source must be another
    // state, as the old array is released before the copy.
    AllocateCurves(source.m_CurveCount);
    if (m_Curves != nullptr)
        std::copy(source.m_Curves, source.m_Curves + m_CurveCount, m_Curves);
}

// ---- Clip changes ---------------------------------------------------------------------------

void AnimationState::OnClipChanged(AnimationClip* clip, IntrusiveList& users, int awakeMode)
{
    for (IntrusiveListNode* node = users.Begin(); node != users.End(); node = node->GetNext())
    {
        // The list does not know its element type, so the cast needs each node in it to belong to
        // an AnimationState.
        AnimationState& state = *static_cast<ListNode<AnimationState>*>(node)->GetOwner();
        if (clip != nullptr)
        {
            const std::pair<float, float> range = clip->GetRange();
            state.m_ClipStart = range.first;
            state.m_ClipEnd = range.second;
            if (clip->HasEvents())
                state.m_Flags |= kClipHasEvents;
            else
                state.m_Flags &= ~kClipHasEvents;
            // The stop time is taken from the range and would otherwise keep the old clip's end.
            state.UpdateStopTime();
        }
        else
        {
            // The clip is going away: without the pointer the state has no events left to fire,
            // and its last range stays.
            state.m_Clip = nullptr;
            state.m_Flags &= ~kClipHasEvents;
        }
        state.m_Dirty |= kRebindCurves;
    }
    // Done after the loop, which still follows the links of the nodes. When the clip has merely
    // changed, the states stay listed for the next change.
    if (clip == nullptr)
        users.Clear();
}

void AnimationState::InstallClipChangedHook()
{
    AnimationClip::SetClipUsersHook(&AnimationState::OnClipChanged);
}
