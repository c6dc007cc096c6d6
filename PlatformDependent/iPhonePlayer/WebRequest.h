#pragma once
// The platform download: one HTTP or HTTPS request over the URL connection layer, its answer kept
// in a growing buffer with progress, remaining-time estimate and error text.

#include "Platform/Foundation/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/WWW.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class iPhoneWWW;

// The state of one transfer and the receiver of its connection's events.
class ConnectionDelegate : public URLConnectionDelegate
{
public:
    explicit ConnectionDelegate(iPhoneWWW* www);
    ~ConnectionDelegate() override;

    void DidReceiveResponse(std::int64_t expectedLength, int statusCode, const std::string& statusLine) override;
    bool DidReceiveData(const void* bytes, std::size_t size) override;
    void DidFinishLoading() override;
    void DidFailWithError(const std::string& description) override;
    // Ends the transfer with an error (the connection is already stopped or is stopped by the caller).
    void Fail(const char* description);

    bool finished;
    bool uploadFinished;
    bool aborted;
    std::uint8_t* data;
    char* error;
    char user[256];
    char passwd[256];
    double eta;
    std::uint32_t estimated_size;
    std::uint32_t alloc_size;
    std::uint32_t size;
    double startTime;
    iPhoneWWW* www;
    URLConnection* connection;
};

class iPhoneWWW : public WWW
{
public:
    typedef std::map<std::string, std::string> HeaderMap;

    // postData null or postLength <= 0 makes a GET.
    iPhoneWWW(const char* url, const void* postData, int postLength, const HeaderMap& headers);
    ~iPhoneWWW() override;

    void Retain() override;
    // At zero the download is destroyed; an unfinished one is cancelled first.
    void Release() override;
    const std::uint8_t* GetData() override;
    const std::uint8_t* GetPartialData() override;
    int GetSize() override;
    int GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Stops the request at once; the download ends with "WWW request was cancelled".
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    const char* GetUrl() override;
    bool HasFinishedDownloading() override;
    void WaitForWebStream() override;

    int GetReferenceCount() { return m_References.GetCount(); }

private:
    friend class ConnectionDelegate;
    // Tells the web stream that no more bytes will come.
    void EndWebStreamData();

    ConnectionDelegate* m_Delegate;
    char* m_URL;
    RefCounter m_References;
};

// The scripting binding's download: post data null (length -1) for none; retained once.
WWW* CreateWWW(const char* url, const void* postData, int postLength, const std::vector<std::string>& namesAndValues);

// Cuts "user:password@" out of the URL's authority (the part after "://" up to the first '/',
// '?' or '#'); the URL is left as it is when its authority has no '@'.
void SplitURLCredentials(const std::string& url, std::string& strippedURL, std::string& user, std::string& password);

// Tests: the largest download the buffer may grow to (0 restores the int32 limit); a larger one
// fails as a failed allocation does.
void SetMaximumDownloadSizeForTesting(std::uint32_t bytes);

// Remaining seconds from received and expected bytes and the start time.
float EstimateRemainingDownloadTime(std::uint32_t received, std::uint32_t expected, double startTime, double now);
