#pragma once
// DelayedCallManager: runs callbacks bound to an object at a given game time, once or repeatedly,
// at the points of the frame whose mask matches the call's mode (script Start, delayed and
// repeating calls, coroutine waits, delayed destruction, delayed audio start).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/DelayedCallKey.h"
#include "Runtime/Utilities/MemoryPoolAllocator.h"

#include <cstdint>
#include <deque>
#include <set>

// Where the delayed calls read the game time and the frame count. The time manager installs its
// own; without one both are 0.
class DelayedCallTimeSource
{
public:
    virtual ~DelayedCallTimeSource() {}
    virtual double GetCurTime() const = 0;
    virtual int GetFrameCount() const = 0;
};
// Null restores the default source.
void SetDelayedCallTimeSource(const DelayedCallTimeSource* source);

class DelayedCallManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DelayedCallManager, GlobalGameManager, 98)
public:
    typedef void Callback(Object* object, void* userData);
    typedef void CleanupCallback(void* userData);
    typedef bool ShouldCancelCallback(void* userData, void* cancelArgument);

    // Mode bits: when a call may run. The player loop passes one point per Update.
    enum
    {
        kRunFixedFrameRate = 1,       // after each fixed step
        kRunDynamicFrameRate = 2,     // after the Update pass and after the LateUpdate pass
        kRunStartupFrame = 4,         // at the start of the frame
        kWaitForNextFrame = 8,        // not a point: not before the next frame
        kAfterLoadingCompleted = 16,  // after a level has been loaded
        kEndOfFrame = 32,             // after rendering
    };

    explicit DelayedCallManager(BaseAllocator* allocator);
    // Runs the cleanup of every pending call.
    ~DelayedCallManager() override;

    DelayedCallKey CallDelayed(Callback* callback, PPtr<Object> object, float delay, void* userData, float repeatRate,
                               CleanupCallback* cleanup, int mode);
    // Runs the due calls whose mode matches the mask.
    virtual void Update(int mask);
    // Removes every call of the object with that callback for which the predicate answers true
    // (all of them without a predicate).
    void CancelCallDelayed(PPtr<Object> object, Callback* callback, ShouldCancelCallback* shouldCancel,
                           void* cancelArgument);
    void CancelCallDelayedEither(PPtr<Object> object, Callback* callbackA, Callback* callbackB);
    void CancelAllCallDelayed(PPtr<Object> object);
    // Removes the one call the key names, running its cleanup; false when it names no pending call.
    // Logarithmic in the number of pending calls.
    bool CancelCall(const DelayedCallKey& key);
    void ClearAll();

    size_t GetPendingCallCount() const { return m_Calls.size() + m_NextFrameCalls.size() - m_NextFrameDeadCount; }

private:
    struct Entry
    {
        float time;
        std::int32_t frame;           // -1, or the first frame count at which the call may run
        float repeatRate;
        bool repeat;
        void* userData;
        Callback* callback;
        CleanupCallback* cleanup;
        PPtr<Object> object;
        std::int32_t mode;
        std::int32_t registrationStamp;
        // Catch-up bookkeeping: how often the call ran in the update named by runUpdate.
        std::int32_t runUpdate;
        std::int32_t runCount;
        bool reportedStall;
        // Registration order: the order of calls of equal time.
        std::uint64_t sequence;

        // Sequences only grow, so ordering equal times by sequence keeps them in insertion order,
        // and a key finds its call without walking the calls of the same time.
        bool RunsBefore(const Entry& other) const
        {
            return time < other.time || (time == other.time && sequence < other.sequence);
        }
        bool operator<(const Entry& other) const { return RunsBefore(other); }
    };
    typedef std::multiset<Entry, std::less<Entry>, MemoryPoolAllocator<Entry> > Container;

    void Remove(Container::iterator it);
    template <class Predicate>
    void RemoveIf(Predicate predicate);
    bool Skips(const Entry& entry, int mask, int frame) const;
    void RunNextFrameCall(size_t index, int mask, int frame);
    void DropFinishedNextFrameCalls();
    bool CancelNextFrameCall(std::uint64_t sequence);

    Container m_Calls;
    Container::iterator m_NextIterator;
    // Calls that run once, as soon as possible from the next frame on (coroutines resuming every
    // frame): kept in registration order, which is also time order, instead of in the set. Update
    // merges them with the set by time and registration order, so they run exactly where the set
    // would have run them. A run or cancelled call is marked by a null callback until Update ends.
    std::deque<Entry> m_NextFrameCalls;
    size_t m_NextFrameDeadCount;
    int m_Updating;
    std::uint64_t m_Sequence;
    std::int32_t m_UpdateCount;
};

// The process-wide pool ("mempoolalloc") of the delayed calls' set nodes, shared by every manager;
// its block size is the set node's, fixed by the first node it serves. Made by the load-time
// globals step, or on first use; never destroyed.
NodePool& GetDelayedCallNodePool();

// Manager-table entry 9; GetDelayedCallManager requires it to exist.
DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

DECLARE_REGISTER_CLASS(DelayedCallManager);
