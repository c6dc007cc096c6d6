/*
 * Holds the shared part of a download and the waits that resume a coroutine when one is done. As
 * bytes arrive, FeedWebStream tries to parse them as a streamed web data header; once that
 * succeeds, it creates a web stream and passes the bytes on from the very first. A wait retains
 * its download, is polled through the delayed call manager, and ends in ReleaseDownloadWait
 * whether it continued or was cancelled.
 */
#include "PlatformDependent/iPhonePlayer/WWW.h"

#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Threads/Thread.h"

void RefCounter::Retain()
{
    AutoLock lock(m_Mutex);
    ++m_Counter;
}

// The test against zero happens under the same lock as the decrement, so of several threads
// releasing at once only one gets true. The count starts at 0, so the first owner must call Retain
// too.
bool RefCounter::Release()
{
    AutoLock lock(m_Mutex);
    return --m_Counter == 0;
}

int RefCounter::GetCount()
{
    AutoLock lock(m_Mutex);
    return m_Counter;
}

WWW::WWW()
    : m_WebStream(nullptr)
    , m_StreamDecided(false)
    , m_BytesFed(0)
    , m_UseCache(false)
    , m_CacheVersion(0)
    , m_ThreadPriority(Thread::kNormalPriority)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

std::string WWW::GetStoredUrl()
{
    return m_StoredUrl;
}

VemtaWebStream* WWW::GetWebStream()
{
    return m_WebStream;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

void WWW::SetUseCache(bool useCache, int cacheVersion)
{
    m_UseCache = useCache;
    m_CacheVersion = cacheVersion;
}

// A header that needs more data leaves m_StreamDecided false, so the next piece parses the buffer
// again from its start. An invalid header ends the attempts and leaves an ordinary download.
void WWW::FeedWebStream(bool finished)
{
    if (!m_StreamDecided)
    {
        LockPartialData();
        WebStreamHeader header;
        const std::uint8_t* data = GetPartialData();
        int result = ParseWebStreamHeader(header, data, data + GetPartialSize());
        UnlockPartialData();
        if (result == kWebStreamHeaderComplete)
        {
            m_WebStream = new VemtaWebStream(m_UseCache ? GetUrl() : nullptr, m_CacheVersion);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_StreamDecided = true;
        }
        else if (result == kWebStreamHeaderInvalid)
            m_StreamDecided = true;
    }
    if (m_WebStream != nullptr)
    {
        LockPartialData();
        int size = GetPartialSize();
        // m_BytesFed is still 0 on the first call, so the header bytes go to the stream too. With
        // 1000 bytes fed and 1500 received, this passes 500 bytes from offset 1000.
        m_WebStream->AddData(GetPartialData() + m_BytesFed, size - m_BytesFed, finished);
        m_BytesFed = size;
        UnlockPartialData();
    }
}

WWWHeaderMap MakeWWWHeaderMap(const std::vector<std::string>& namesAndValues)
{
    WWWHeaderMap headers;
    for (size_t i = 0; i + 1 < namesAndValues.size(); i += 2)
        headers[namesAndValues[i]] = namesAndValues[i + 1];
    return headers;
}

void DestroyWWW(WWW*& www, bool cancel)
{
    if (www == nullptr)
        return;
    if (cancel)
        www->Cancel();
    www->Release();
    www = nullptr;
}

const char* GetWWWError(WWW* www)
{
    return www != nullptr ? www->GetError() : "WWW request was cancelled";
}

namespace
{
struct DownloadWait
{
    WWW* download;
    WWWContinuation* continuation;
    PPtr<Object> owner;
    void* data;
    WWWCleanup* cleanup;
    // The continuation may cancel this very wait (a coroutine that stops every coroutine of its
    // behaviour); the wait then outlives its release until the continuation has returned.
    bool continuing;
    bool released;
};

// One owner can have several waits; comparing addresses picks out a single one.
bool IsThisWait(void* userData, void* wait)
{
    return userData == wait;
}

void CheckDownloadWait(Object* owner, void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    if (!wait->download->IsDone())
        return;
    // If the continuation cancels this wait, ReleaseDownloadWait must not free the object still in
    // use here, so it only sets released and the delete follows below.
    wait->continuing = true;
    wait->continuation(owner, wait->data);
    wait->continuing = false;
    if (wait->released)
        delete wait;
    else
        GetDelayedCallManager().CancelCallDelayed(wait->owner, CheckDownloadWait, IsThisWait, wait);
}

void ReleaseDownloadWait(void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    wait->download->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->data);
    if (wait->continuing)
        wait->released = true;
    else
        delete wait;
}
}

void WaitForDownload(WWW* download, WWWContinuation* continuation, Object* owner, void* data, WWWCleanup* cleanup)
{
    // Balanced in ReleaseDownloadWait, so the download stays alive for the wait even if its other
    // holders let go.
    download->Retain();
    DownloadWait* wait = new DownloadWait{download, continuation, PPtr<Object>(owner), data, cleanup, false, false};
    GetDelayedCallManager().CallDelayed(CheckDownloadWait, wait->owner, 0.0f, wait, -1.0f, ReleaseDownloadWait,
                                        DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
}

void CancelDownloadWaits(Object* owner)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(owner), CheckDownloadWait, nullptr, nullptr);
}
