/*
 * Starts a connection for a URL with optional post data and headers, and gathers the answer in
 * memory. iPhoneWWW builds the request and answers its callers from the state its
 * ConnectionDelegate holds, while the connection drives that delegate through its events. Received
 * bytes go into the delegate's buffer first, then the web stream is told to take them. The
 * finished flag closes a transfer: after it is set, Cancel changes nothing and further data is
 * refused. The delegate's connection pointer is cleared when the transfer ends, so the destructor
 * does not cancel a connection that is already over.
 */
#include "PlatformDependent/iPhonePlayer/WebRequest.h"

#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
const char kCancelledError[] = "WWW request was cancelled";
const char kOutOfMemoryError[] = "Out of memory while receiving the download";
const std::uint32_t kInitialCapacity = 2;
// With its terminator, a text of this length just fills the 256-byte user and passwd arrays of
// ConnectionDelegate.
const size_t kMaximumCredentialLength = 255;
// Sizes are reported as int32.
const std::uint64_t kMaximumDownloadSize = 0x7fffffff;
std::uint64_t gMaximumDownloadSize = kMaximumDownloadSize;

// The copy comes from malloc, so its owner must release it with free; null when the allocation
// fails.
char* CopyText(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// "404 Not Found" from "HTTP/1.1 404 Not Found".
std::string StatusErrorText(int statusCode, const std::string& statusLine)
{
    size_t space = statusLine.find(' ');
    if (space != std::string::npos && space + 1 < statusLine.size())
        return statusLine.substr(space + 1);
    // A status line with nothing after its first space still gives an error text, the bare number
    // such as "404".
    return FormatString("%d", statusCode);
}
}

void SplitURLCredentials(const std::string& url, std::string& strippedURL, std::string& user, std::string& password)
{
    strippedURL = url;
    size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return;
    size_t authorityStart = scheme + 3;
    size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos)
        authorityEnd = url.size();
    // The search runs backwards from the authority's end: an '@' in the path or query is not
    // taken, and of several the last one splits, so "a@b@host" gives the user "a@b".
    size_t at = url.rfind('@', authorityEnd - 1);
    if (at == std::string::npos || at < authorityStart || authorityEnd == authorityStart)
        return;
    std::string userInfo = url.substr(authorityStart, at - authorityStart);
    size_t colon = userInfo.find(':');
    // Without a colon, npos loses to the length limit and the whole user info becomes the user
    // name.
    user = userInfo.substr(0, std::min(colon, kMaximumCredentialLength));
    if (colon != std::string::npos)
        password = userInfo.substr(colon + 1, kMaximumCredentialLength);
    strippedURL = url.substr(0, authorityStart) + url.substr(at + 1);
}

void SetMaximumDownloadSizeForTesting(std::uint32_t bytes)
{
    gMaximumDownloadSize = bytes != 0 ? std::min<std::uint64_t>(bytes, kMaximumDownloadSize) : kMaximumDownloadSize;
}

WWW* CreateWWW(const char* url, const void* postData, int postLength, const std::vector<std::string>& namesAndValues)
{
    WWW* www = new iPhoneWWW(url, postData, postLength, MakeWWWHeaderMap(namesAndValues));
    www->Retain();
    return www;
}

// 1000 of 5000 bytes after 2 seconds make a rate of 500 per second and 8 seconds to go. An
// expected size of 0 makes the signed difference negative, which counts as nothing remaining.
float EstimateRemainingDownloadTime(std::uint32_t received, std::uint32_t expected, double startTime, double now)
{
    std::int32_t remaining = (std::int32_t)(expected - received);
    if (remaining < 0)
        remaining = 0;
    // The floor of 0.1 seconds keeps a first chunk that arrives at once from dividing by zero.
    double elapsed = std::max(now - startTime, 0.1);
    float rate = (float)(received / elapsed);
    return (float)remaining / rate;
}

// ---------------------------------------------------------------------------------------------
// ConnectionDelegate

ConnectionDelegate::ConnectionDelegate(iPhoneWWW* owner)
    : finished(false)
    , uploadFinished(false)
    , aborted(false)
    , data(static_cast<std::uint8_t*>(std::calloc(kInitialCapacity, 1)))
    , error(nullptr)
    , user()
    , passwd()
    , eta(std::numeric_limits<double>::infinity())
    , estimated_size(0)
    , alloc_size(kInitialCapacity)
    , size(0)
    , startTime(GetRealTimeSeconds())
    , www(owner)
    , connection(nullptr)
{
}

ConnectionDelegate::~ConnectionDelegate()
{
    // The connection is stopped before the buffer that its data event writes to is freed.
    if (connection != nullptr)
        connection->Cancel();
    std::free(data);
    std::free(error);
}

void ConnectionDelegate::DidReceiveResponse(std::int64_t expectedLength, int statusCode, const std::string& statusLine)
{
    estimated_size = (std::uint32_t)expectedLength;
    uploadFinished = true;
    // An error page stays readable as data, but the download reports the failure.
    if (statusCode >= 400 && error == nullptr)
        error = CopyText(StatusErrorText(statusCode, statusLine).c_str());
}

bool ConnectionDelegate::DidReceiveData(const void* bytes, std::size_t n)
{
    if (bytes == nullptr || finished)
        return !finished;
    if (std::uint64_t(size) + n > alloc_size)
    {
        // Growing to the chunk plus twice the old capacity keeps reallocations rare: from 2 bytes,
        // a chunk of 1000 gives 1004, and a second one gives 1000 + 2008 = 3008.
        std::uint64_t capacity = std::max<std::uint64_t>(std::uint64_t(n) + 2 * std::uint64_t(alloc_size), std::uint64_t(size) + n);
        capacity = std::min(capacity, gMaximumDownloadSize);
        // A total above the limit takes the same path as a failed realloc. In both cases the old
        // block stays valid in data, so the bytes received so far remain readable.
        std::uint8_t* grown = std::uint64_t(size) + n <= capacity ? static_cast<std::uint8_t*>(std::realloc(data, capacity)) : nullptr;
        if (grown == nullptr)
        {
            connection = nullptr;
            Fail(kOutOfMemoryError);
            return false;
        }
        data = grown;
        alloc_size = (std::uint32_t)capacity;
    }
    std::memcpy(data + size, bytes, n);
    size += (std::uint32_t)n;
    eta = EstimateRemainingDownloadTime(size, estimated_size, startTime, GetRealTimeSeconds());
    www->FeedWebStream(false);
    // The flag is read after the feed, so a Cancel made during it also answers false.
    return !aborted;
}

void ConnectionDelegate::DidFinishLoading()
{
    connection = nullptr;
    finished = true;
    www->FeedWebStream(true);
}

void ConnectionDelegate::DidFailWithError(const std::string& description)
{
    connection = nullptr;
    Fail(description.c_str());
}

void ConnectionDelegate::Fail(const char* description)
{
    // Replaces an earlier error, such as the status text of a 404. The description must not point
    // into error itself, as that is freed before the copy is made.
    std::free(error);
    error = CopyText(description);
    finished = true;
    www->EndWebStreamData();
}

// ---------------------------------------------------------------------------------------------
// iPhoneWWW

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength, const HeaderMap& headers)
    : m_Delegate(new ConnectionDelegate(this)), m_URL(nullptr)
{
    URLRequest request;
    std::string stripped, user, password;
    SplitURLCredentials(url, stripped, user, password);
    m_URL = CopyText(stripped.c_str());
    // The arrays were zeroed by the delegate's constructor and the last byte is never written
    // here, so the text stays terminated even at full length.
    std::strncpy(m_Delegate->user, user.c_str(), sizeof(m_Delegate->user) - 1);
    std::strncpy(m_Delegate->passwd, password.c_str(), sizeof(m_Delegate->passwd) - 1);

    request.url = stripped;
    request.user = user;
    request.password = password;
    if (postData != nullptr && postLength > 0)
    {
        request.post = true;
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(postData);
        request.body.assign(bytes, bytes + postLength);
    }
    // The map is ordered by name, so the headers go out in ascending byte order of their names.
    for (const auto& header : headers)
        request.headers.push_back(header);

    m_Delegate->connection = URLConnection::Start(request, m_Delegate);
    if (m_Delegate->connection == nullptr)
        m_Delegate->Fail("Could not start the request");
}

iPhoneWWW::~iPhoneWWW()
{
    delete m_Delegate;
    std::free(m_URL);
}

void iPhoneWWW::Retain()
{
    m_References.Retain();
}

void iPhoneWWW::Release()
{
    if (!m_References.Release())
        return;
    // Cancelling first ends an unfinished transfer the usual way, so the web stream hears that no
    // more bytes come before the object goes away.
    Cancel();
    delete this;
}

const std::uint8_t* iPhoneWWW::GetData()
{
    // The pointer holds only until the next chunk that makes the buffer grow, since realloc may
    // move it.
    return m_Delegate->data;
}

const std::uint8_t* iPhoneWWW::GetPartialData()
{
    return m_Delegate->data;
}

int iPhoneWWW::GetSize()
{
    return (int)m_Delegate->size;
}

int iPhoneWWW::GetPartialSize()
{
    return (int)m_Delegate->size;
}

double iPhoneWWW::GetETA()
{
    // Infinity until the first data arrives, and 0 after any ending, a failed one included.
    return m_Delegate->finished ? 0.0 : m_Delegate->eta;
}

void iPhoneWWW::Cancel()
{
    if (m_Delegate->finished)
        return;
    m_Delegate->aborted = true;
    if (URLConnection* connection = m_Delegate->connection)
    {
        // The pointer is cleared before the call, so the delegate's destructor will not cancel the
        // same connection again.
        m_Delegate->connection = nullptr;
        connection->Cancel();
    }
    m_Delegate->Fail(kCancelledError);
}

bool iPhoneWWW::IsDone()
{
    return m_Delegate->finished;
}

float iPhoneWWW::GetProgress()
{
    if (m_Delegate->finished)
        return 1.0f;
    if (m_Delegate->estimated_size == 0)
        return 0.0f;
    // Capped because a body can turn out longer than announced; 300 of 400 bytes give 0.75.
    return std::min(1.0f, (float)m_Delegate->size / (float)m_Delegate->estimated_size);
}

float iPhoneWWW::GetUploadProgress()
{
    return m_Delegate->uploadFinished ? 1.0f : 0.0f;
}

const char* iPhoneWWW::GetError()
{
    return m_Delegate->error;
}

const char* iPhoneWWW::GetUrl()
{
    return m_URL;
}

bool iPhoneWWW::HasFinishedDownloading()
{
    return m_Delegate->finished;
}

void iPhoneWWW::WaitForWebStream()
{
    if (VemtaWebStream* stream = GetWebStream())
    {
        stream->WaitForThreadExit();
        stream->UpdateWebStream();
    }
}

void iPhoneWWW::EndWebStreamData()
{
    if (m_WebStream != nullptr)
        m_WebStream->AddData(nullptr, 0, true);
}
