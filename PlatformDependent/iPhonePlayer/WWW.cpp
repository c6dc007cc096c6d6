#include "PlatformDependent/iPhonePlayer/WWW.h"

#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Runtime/Threads/Thread.h"

void RefCounter::Retain()
{
    AutoLock lock(m_Mutex);
    ++m_Counter;
}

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
        m_WebStream->AddData(GetPartialData() + m_BytesFed, size - m_BytesFed, finished);
        m_BytesFed = size;
        UnlockPartialData();
    }
}
