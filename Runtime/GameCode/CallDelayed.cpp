/*
 * Schedules callbacks by game time and runs the due ones in order of time, then of registration.
 * CallDelayed files a call either in the ordered set m_Calls or, for a single run at the next
 * frame, in the queue m_NextFrameCalls; Update merges the two. Callbacks and cleanups may add or
 * cancel calls while Update runs, so m_NextIterator always holds the set position to continue
 * from, and finished queue entries are only marked with a null callback until Update ends. The
 * update counter keeps calls added during an Update out of that same Update.
 */
#include "Runtime/GameCode/CallDelayed.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

IMPLEMENT_CLASS(DelayedCallManager)

namespace
{
// A repeating call may catch up this many runs in one Update before it is rescheduled from now.
const int kMaxCatchUpRunsPerUpdate = 1000;
const std::uint32_t kCallNodeBubbleSize = 0x8000;

class ZeroTimeSource : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override { return 0.0; }
    int GetFrameCount() const override { return 0; }
};

const ZeroTimeSource gZeroTimeSource;
const DelayedCallTimeSource* gTimeSource = &gZeroTimeSource;
}

void SetDelayedCallTimeSource(const DelayedCallTimeSource* source)
{
    // Null falls back to the zero source, so gTimeSource can be dereferenced without a check. The
    // source is not owned and must stay alive while it is installed.
    gTimeSource = source != nullptr ? source : &gZeroTimeSource;
}

NodePool& GetDelayedCallNodePool()
{
    static NodePool* pool = new NodePool(true, "mempoolalloc", kCallNodeBubbleSize);
    return *pool;
}

// The header declares m_Calls before m_NextIterator, so the set is already built when its end() is
// taken here.
DelayedCallManager::DelayedCallManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator),
      m_Calls(std::less<Entry>(), MemoryPoolAllocator<Entry>(GetDelayedCallNodePool())),
      m_NextIterator(m_Calls.end()),
      m_NextFrameDeadCount(0),
      m_Updating(0),
      m_Sequence(0),
      m_UpdateCount(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

DelayedCallKey DelayedCallManager::CallDelayed(Callback* callback, PPtr<Object> object, float delay, void* userData,
                                               float repeatRate, CleanupCallback* cleanup, int mode)
{
    // A NaN time would break the ordering of the set, and every call added after it would never
    // come due. Scripts can pass one (WaitForSeconds(NaN)); it runs as if there were no delay. An
    // infinite delay means never: the call is kept, after every other, until it is cancelled.
    if (std::isnan(delay) || delay == -std::numeric_limits<float>::infinity())
    {
        WarningStringObject(FormatString("A delayed call was given a delay of %g seconds; it runs as if the delay "
                                         "were 0.",
                                         static_cast<double>(delay)),
                            object.GetInstanceID());
        delay = 0.0f;
    }
    if (!std::isfinite(repeatRate))
    {
        WarningStringObject(FormatString("A repeating delayed call was given a repeat rate of %g seconds; it runs "
                                         "once and does not repeat.",
                                         static_cast<double>(repeatRate)),
                            object.GetInstanceID());
        repeatRate = 0.0f;
    }

    // Update narrows the clock to float in the same way, so stored times and the current time are
    // compared at equal precision.
    const float now = static_cast<float>(gTimeSource->GetCurTime());
    Entry entry;
    // A zero delay is dated one second back: at time 10 the call gets 9, so it is already due and
    // sorts ahead of a call with delay 0.5, which gets 10.5.
    entry.time = (delay == 0.0f ? -1.0f : delay) + now;
    // Registered in frame 7, such a call stores 8, and Skips holds it while the frame count is
    // below 8.
    entry.frame = (mode & kWaitForNextFrame) ? gTimeSource->GetFrameCount() + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f;
    entry.userData = userData;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.object = object;
    entry.mode = mode;
    // Update raises the counter before it runs anything. A call registered between updates at
    // count 4 is eligible in update 5, while one registered by a callback inside update 5 stores 5
    // and is held until update 6.
    entry.registrationStamp = m_UpdateCount;
    entry.runUpdate = m_UpdateCount;
    entry.runCount = 0;
    entry.reportedStall = false;
    // Incrementing first makes the first sequence 1, which leaves 0 free to mean an unset key.
    entry.sequence = ++m_Sequence;
    // Registration order is time order for these as long as the clock does not go back.
    const bool nextFrameOnce = !entry.repeat && (mode & kWaitForNextFrame) != 0 && delay == 0.0f;
    // The queue must stay sorted by time. If the clock went back, say from 10 to 3, the new time 2
    // is below the last queued 9 and the call goes into the set instead. Equal times are accepted
    // because the sequence orders them.
    if (nextFrameOnce && (m_NextFrameCalls.empty() || !(entry.time < m_NextFrameCalls.back().time)))
        m_NextFrameCalls.push_back(entry);
    else
        m_Calls.insert(entry);
    DelayedCallKey key;
    key.time = entry.time;
    key.sequence = entry.sequence;
    return key;
}

void DelayedCallManager::Remove(Container::iterator it)
{
    // Update may be holding this element as its next position, so that position moves on before
    // erase invalidates it.
    if (m_NextIterator == it)
        ++m_NextIterator;
    // Copied out because the entry is gone after the erase. The cleanup runs last, when the set is
    // consistent again and can be changed from within it.
    CleanupCallback* cleanup = it->cleanup;
    void* userData = it->userData;
    m_Calls.erase(it);
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

template <class Predicate>
void DelayedCallManager::RemoveIf(Predicate predicate)
{
    // Unlink every match first: a cleanup may cancel further calls while it runs.
    std::vector<std::pair<CleanupCallback*, void*> > cleanups;
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        // Stepping past the element first keeps the walk valid when current is erased.
        Container::iterator current = it++;
        if (!predicate(*current))
            continue;
        if (m_NextIterator == current)
            ++m_NextIterator;
        if (current->cleanup != nullptr && current->userData != nullptr)
            cleanups.push_back(std::make_pair(current->cleanup, current->userData));
        m_Calls.erase(current);
    }
    for (size_t i = 0; i < m_NextFrameCalls.size(); ++i)
    {
        Entry& entry = m_NextFrameCalls[i];
        if (entry.callback == nullptr || !predicate(entry))
            continue;
        if (entry.cleanup != nullptr && entry.userData != nullptr)
            cleanups.push_back(std::make_pair(entry.cleanup, entry.userData));
        // Marked instead of erased, since Update addresses the queue by index and a removal would
        // shift the entries behind it.
        entry.callback = nullptr;
        ++m_NextFrameDeadCount;
    }
    DropFinishedNextFrameCalls();
    for (size_t i = 0; i < cleanups.size(); ++i)
        cleanups[i].first(cleanups[i].second);
}

void DelayedCallManager::DropFinishedNextFrameCalls()
{
    // While Update runs, its index into the queue must keep its meaning, so nothing is dropped
    // until the end.
    if (m_Updating)
        return;
    while (!m_NextFrameCalls.empty() && m_NextFrameCalls.front().callback == nullptr)
    {
        m_NextFrameCalls.pop_front();
        --m_NextFrameDeadCount;
    }
    // Finished entries behind a live front cannot be popped, so the queue is rebuilt once more
    // than half of it is finished: 3 of 5 gives 6 > 5 and rebuilds, 2 of 4 gives 4 > 4 and waits.
    // Copying in order keeps times and sequences ascending.
    if (m_NextFrameDeadCount * 2 > m_NextFrameCalls.size())
    {
        std::deque<Entry> live;
        for (size_t i = 0; i < m_NextFrameCalls.size(); ++i)
        {
            if (m_NextFrameCalls[i].callback != nullptr)
                live.push_back(m_NextFrameCalls[i]);
        }
        m_NextFrameCalls.swap(live);
        m_NextFrameDeadCount = 0;
    }
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, Callback* callback,
                                           ShouldCancelCallback* shouldCancel, void* cancelArgument)
{
    // shouldCancel is called in the middle of RemoveIf's walk, so it must not cancel calls itself.
    // The cleanups may, because they run after the walk.
    RemoveIf([&](const Entry& entry) {
        return entry.object == object && entry.callback == callback &&
               (shouldCancel == nullptr || shouldCancel(entry.userData, cancelArgument));
    });
}

void DelayedCallManager::CancelCallDelayedEither(PPtr<Object> object, Callback* callbackA, Callback* callbackB)
{
    RemoveIf([&](const Entry& entry) {
        return entry.object == object && (entry.callback == callbackA || entry.callback == callbackB);
    });
}

void DelayedCallManager::CancelAllCallDelayed(PPtr<Object> object)
{
    RemoveIf([&](const Entry& entry) { return entry.object == object; });
}

bool DelayedCallManager::CancelCall(const DelayedCallKey& key)
{
    if (!key.IsSet())
        return false;
    // Only time and sequence take part in the ordering, so the other fields of the probe can stay
    // zero. Sequences are unique, so at most one entry matches.
    Entry probe = Entry();
    probe.time = key.time;
    probe.sequence = key.sequence;
    Container::iterator found = m_Calls.find(probe);
    if (found != m_Calls.end())
    {
        Remove(found);
        return true;
    }
    // The key does not tell which container holds the call; a miss in the set leads to the queue.
    return CancelNextFrameCall(key.sequence);
}

bool DelayedCallManager::CancelNextFrameCall(std::uint64_t sequence)
{
    // The queue is in registration order, so sequences ascend along it.
    std::deque<Entry>::iterator found =
        std::lower_bound(m_NextFrameCalls.begin(), m_NextFrameCalls.end(), sequence,
                         [](const Entry& entry, std::uint64_t value) { return entry.sequence < value; });
    // The search yields the first sequence not below the wanted one, so equality must still be
    // checked. Finished entries keep their sequence, which keeps the search valid, and their null
    // callback makes a second cancel return false.
    if (found == m_NextFrameCalls.end() || found->sequence != sequence || found->callback == nullptr)
        return false;
    // Taken before DropFinishedNextFrameCalls, which may pop the entry or rebuild the queue and
    // leave found dangling.
    CleanupCallback* cleanup = found->cleanup;
    void* userData = found->userData;
    found->callback = nullptr;
    ++m_NextFrameDeadCount;
    DropFinishedNextFrameCalls();
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
    return true;
}

void DelayedCallManager::ClearAll()
{
    // Both containers are swapped out before any cleanup runs. A cleanup that cancels finds none
    // of the old calls, and one that schedules a call adds it to the emptied manager, where it
    // stays pending.
    Container pending(m_Calls.key_comp(), m_Calls.get_allocator());
    pending.swap(m_Calls);
    // The old position now belongs to the swapped-out set, so an Update in progress must continue
    // from the end of the new one.
    m_NextIterator = m_Calls.end();
    std::deque<Entry> pendingNextFrame;
    pendingNextFrame.swap(m_NextFrameCalls);
    m_NextFrameDeadCount = 0;
    for (Container::iterator it = pending.begin(); it != pending.end(); ++it)
    {
        if (it->cleanup != nullptr && it->userData != nullptr)
            it->cleanup(it->userData);
    }
    for (size_t i = 0; i < pendingNextFrame.size(); ++i)
    {
        const Entry& entry = pendingNextFrame[i];
        // A null callback means that whoever marked the entry also takes care of its cleanup, so
        // running it here would do it twice.
        if (entry.callback != nullptr && entry.cleanup != nullptr && entry.userData != nullptr)
            entry.cleanup(entry.userData);
    }
}

// A skipped call keeps its place in its container and is tested again in later updates. One shared
// bit between mode and mask is enough: mode 3 runs under mask 1 as well as mask 2.
bool DelayedCallManager::Skips(const Entry& entry, int mask, int frame) const
{
    // Calls added during this Update, also by its own callbacks, wait for a later one.
    return (entry.mode & mask) == 0 || entry.registrationStamp == m_UpdateCount || frame < entry.frame;
}

void DelayedCallManager::RunNextFrameCall(size_t index, int mask, int frame)
{
    Entry& entry = m_NextFrameCalls[index];
    if (Skips(entry, mask, frame))
        return;
    // Everything needed is read before the callback, which may clear the queue that entry refers
    // to.
    Object* object = entry.object.Resolve();
    Callback* callback = entry.callback;
    CleanupCallback* cleanup = entry.cleanup;
    void* userData = entry.userData;
    // Marked finished before the callback, so a cancel from inside it does not find this call and
    // its cleanup runs once.
    entry.callback = nullptr;
    ++m_NextFrameDeadCount;
    if (object != nullptr)
        callback(object, userData);
    // The cleanup runs even when the object no longer resolves and the callback was left out.
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

void DelayedCallManager::Update(int mask)
{
    // Time and frame are read once, so every call in this pass is judged against the same moment.
    const float now = static_cast<float>(gTimeSource->GetCurTime());
    const int frame = gTimeSource->GetFrameCount();
    ++m_UpdateCount;
    ++m_Updating;

    Container::iterator it = m_Calls.begin();
    size_t nextFrameIndex = 0;
    for (;;)
    {
        while (nextFrameIndex < m_NextFrameCalls.size() && m_NextFrameCalls[nextFrameIndex].callback == nullptr)
            ++nextFrameIndex;
        // Both containers are sorted by time, so a first entry that lies in the future means
        // nothing behind it is due either.
        const bool setDue = it != m_Calls.end() && it->time <= now;
        const bool queueDue = nextFrameIndex < m_NextFrameCalls.size() && m_NextFrameCalls[nextFrameIndex].time <= now;
        if (!setDue && !queueDue)
            break;
        // Equal times fall back to the sequence: with both at time 9, queue entry 4 runs before
        // set entry 7.
        if (queueDue && (!setDue || m_NextFrameCalls[nextFrameIndex].RunsBefore(*it)))
        {
            // The callback may remove the set's next call; m_NextIterator follows it.
            m_NextIterator = it;
            RunNextFrameCall(nextFrameIndex++, mask, frame);
            it = m_NextIterator;
            continue;
        }

        // The successor is fixed before the callback because the current entry gets erased; Remove
        // and RemoveIf push it on if that successor is cancelled meanwhile.
        m_NextIterator = it;
        ++m_NextIterator;

        const Entry& entry = *it;
        if (Skips(entry, mask, frame))
        {
            it = m_NextIterator;
            continue;
        }

        Object* object = entry.object.Resolve();
        if (object == nullptr)
        {
            // A call whose object is gone is removed with its cleanup, and a repeating one ends
            // here too.
            Remove(it);
            it = m_NextIterator;
            continue;
        }

        Callback* callback = entry.callback;
        void* userData = entry.userData;
        if (!entry.repeat)
        {
            CleanupCallback* cleanup = entry.cleanup;
            // Erased before the callback, so the call can neither find nor cancel itself. entry
            // dangles from here on, which is why its fields were copied.
            m_Calls.erase(it);
            callback(object, userData);
            if (cleanup != nullptr && userData != nullptr)
                cleanup(userData);
        }
        else
        {
            // The next run is a fresh entry with a new sequence, so a key for the current run
            // stops matching. It is inserted before the callback, which can therefore cancel the
            // repetition.
            Entry next = entry;
            next.sequence = ++m_Sequence;
            // Counts from the scheduled time, not from now, so lateness does not add up: due at 5
            // with rate 2 and run at 5.3, the next time is 7.
            next.time = entry.time + entry.repeatRate;
            if (next.mode & kWaitForNextFrame)
                next.frame = frame + 1;
            // The count restarts at 1 in each new update. The run that brings it to 1001 still
            // calls its callback, but its successor is treated as stalled.
            next.runCount = (entry.runUpdate == m_UpdateCount ? entry.runCount : 0) + 1;
            next.runUpdate = m_UpdateCount;

            // A rate too small to move the time, or a call far behind, would keep this Update
            // busy without end: run it again from now, in a later Update.
            const bool stalled = entry.repeatRate > 0.0f &&
                                 (!(next.time > entry.time) || next.runCount > kMaxCatchUpRunsPerUpdate);
            if (stalled)
            {
                // At time 16777216 a rate of 0.5 is lost in float rounding and next.time equals
                // entry.time, so the call would come due again forever.
                next.time = now + entry.repeatRate;
                // The current stamp makes Skips hold the copy even if now plus the rate rounds
                // back to now.
                next.registrationStamp = m_UpdateCount;
                if (!next.reportedStall)
                {
                    // The flag travels with each copy, so a repeating call warns once and not at
                    // every stall.
                    next.reportedStall = true;
                    WarningStringObject(FormatString("A repeating delayed call could not keep up with its repeat "
                                                     "rate of %g seconds; it now repeats from the current time.",
                                                     entry.repeatRate),
                                        entry.object.GetInstanceID());
                }
            }

            // With time 5, rate 1 and now 8, the call runs for 5, 6, 7 and 8 in this Update, and
            // the copy for 9 ends the catch-up. If another entry waits at 5.5, the copy for 6
            // sorts behind it and is reached by the normal walk.
            Container::iterator inserted = m_Calls.insert(next);
            // Catch-up: a copy that lands between this call and the next position comes next.
            if (!stalled && next.time > entry.time &&
                (m_NextIterator == m_Calls.end() || next.time < m_NextIterator->time))
                m_NextIterator = inserted;
            m_Calls.erase(it);
            callback(object, userData);
        }
        it = m_NextIterator;
    }
    // Must come before the drop, which does nothing while the counter is non-zero.
    --m_Updating;
    DropFinishedNextFrameCalls();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerFromTable(ManagerTable::kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
