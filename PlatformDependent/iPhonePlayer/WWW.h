#pragma once
// The engine's download: one request whose answer arrives piece by piece and can be read while it
// grows. The base recognises streamed web data files in the bytes and hands them to a web stream.

#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A reference count guarded by its own lock.
class RefCounter
{
public:
    RefCounter() : m_Counter(0) {}
    void Retain();
    // True when the count reached zero.
    bool Release();
    int GetCount();

private:
    int m_Counter;
    Mutex m_Mutex;
};

class VemtaWebStream;

class WWW
{
public:
    WWW();
    virtual ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual void Retain() = 0;
    virtual void Release() = 0;
    virtual const std::uint8_t* GetData() = 0;
    virtual const std::uint8_t* GetPartialData() = 0;
    virtual int GetSize() = 0;
    virtual int GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError() = 0;
    // The requested URL without user name and password.
    virtual const char* GetUrl() = 0;
    virtual std::string GetStoredUrl();
    virtual bool HasFinishedDownloading() = 0;
    // Only after the download has finished: waits for the web stream's thread, then updates it.
    virtual void WaitForWebStream() = 0;
    virtual VemtaWebStream* GetWebStream();
    virtual void SetThreadPriority(int priority);

    // Called by the platform download after every received piece and once at its end.
    void FeedWebStream(bool finished);
    // Decompress a streamed web data file into the disk cache instead of memory.
    void SetUseCache(bool useCache, int cacheVersion);

protected:
    VemtaWebStream* m_WebStream;
    bool m_StreamDecided;
    int m_BytesFed;
    bool m_UseCache;
    int m_CacheVersion;
    int m_ThreadPriority;
    std::string m_StoredUrl;
};

// What the scripting binding does with downloads (the platform's CreateWWW makes them).
typedef std::map<std::string, std::string> WWWHeaderMap;
// Alternating names and values; a later pair with the same name wins, an odd last element is ignored.
WWWHeaderMap MakeWWWHeaderMap(const std::vector<std::string>& namesAndValues);
// Cancels when asked, releases the binding's reference and forgets the download.
void DestroyWWW(WWW*& www, bool cancel);
// The download's error, or "WWW request was cancelled" when none is attached.
const char* GetWWWError(WWW* www);

class Object;
typedef void WWWContinuation(Object* owner, void* data);
typedef void WWWCleanup(void* data);
// Lets a coroutine wait: continuation(owner, data) runs once, after the scripts' updates of the
// first frame in which the download is done; then the download is released and cleanup(data) runs.
void WaitForDownload(WWW* download, WWWContinuation* continuation, Object* owner, void* data, WWWCleanup* cleanup);
// Ends every wait of that owner without continuing it (each cleanup runs).
void CancelDownloadWaits(Object* owner);
