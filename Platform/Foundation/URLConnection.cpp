/*
 * Runs HTTP and HTTPS transfers on one shared libcurl multi handle and passes their events to
 * delegates. Start builds and configures a Transfer; each pump then lets libcurl call the write
 * and header callbacks, reports the ended transfers and frees the stopped ones. Callbacks may
 * start or cancel connections, so while a pump runs such requests are only recorded, in the
 * pending list or the stopped flag, and carried out after libcurl has returned. The shared state
 * has no lock, so the calls belong on one thread.
 */
#include "Platform/Foundation/URLConnection.h"

#include "Runtime/Utilities/LogAssert.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

// Owns the easy handle, the header list and the public URLConnection, so deleting it ends all
// three. libcurl keeps pointers to it and to errorText, so it must stay at one address while the
// handle lives.
struct URLConnection::Transfer
{
    URLConnection* connection = nullptr;
    URLConnectionDelegate* delegate = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    bool added = false;
    bool responseDelivered = false;
    // Set by Cancel or by a delegate that refuses data; the pump frees the transfer.
    bool stopped = false;

    ~Transfer()
    {
        // The handle goes before the header list because it still refers to that list.
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (headers != nullptr)
            curl_slist_free_all(headers);
        delete connection;
    }
};

typedef URLConnection::Transfer Transfer;

namespace
{
const long kMaximumRedirects = 16;
const char kSystemCertificateFolder[] = "/etc/ssl/certs";

CURLM* gMulti = nullptr;
std::vector<Transfer*> gTransfers;
// Transfers started from inside a callback wait here until the running pump returns.
std::vector<Transfer*> gPendingStarts;
// True while libcurl or DeliverCompletions may be calling delegates; handles must not be added,
// removed or freed then.
bool gPumping = false;
std::string gTrustedCertificateFile;

CURLM* GetMulti()
{
    if (gMulti == nullptr)
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        gMulti = curl_multi_init();
    }
    return gMulti;
}

// Called for each piece of the body and again at the end, but the flag lets only the first call
// through. The length stays -1 when libcurl does not know it.
void DeliverResponse(Transfer& transfer)
{
    if (transfer.responseDelivered)
        return;
    transfer.responseDelivered = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.delegate->DidReceiveResponse(length, (int)status, transfer.statusLine);
}

// Any answer other than the full byte count makes libcurl abort the transfer. The stopped flag is
// already set by then, so DeliverCompletions does not report that abort as an error.
size_t WriteCallback(char* data, size_t size, size_t count, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer.stopped)
        return 0;
    DeliverResponse(transfer);
    // The delegate may have cancelled inside DidReceiveResponse.
    if (transfer.stopped)
        return 0;
    if (bytes != 0 && !transfer.delegate->DidReceiveData(data, bytes))
        transfer.stopped = true;
    return transfer.stopped ? 0 : bytes;
}

// Keeps the status line of the latest response; after redirects and challenges that is the final one.
size_t HeaderCallback(char* data, size_t size, size_t count, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // The data has no terminating zero, so the length is checked before the comparison.
    if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
    {
        std::string line(data, bytes);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        transfer.statusLine = line;
    }
    return bytes;
}

bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the settings gathered in ok decide the result; on false the caller deletes the transfer,
// along with any headers added so far.
bool Configure(Transfer& transfer, const URLRequest& request)
{
    CURL* easy = transfer.easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    // Credentials follow a redirect only to the same host, port and scheme (libcurl's default,
    // stated here so nobody turns it on by accident).
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!gTrustedCertificateFile.empty())
    {
        ok = ok && curl_easy_setopt(easy, CURLOPT_CAINFO, gTrustedCertificateFile.c_str()) == CURLE_OK;
        // CAINFO replaces libcurl's default bundle; the folder keeps the system's certificates in
        // use beside the given file.
        if (IsFolder(kSystemCertificateFolder))
            curl_easy_setopt(easy, CURLOPT_CAPATH, kSystemCertificateFolder);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

    if (request.post)
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which would otherwise measure the body as a
        // string and cut it at its first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.body.size());
        ok = ok && curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS,
                                    request.body.empty() ? "" : (const char*)request.body.data()) == CURLE_OK;
    }

    bool hasExpect = false;
    for (const auto& header : request.headers)
    {
        // "Name;" is libcurl's way to send a header with an empty value.
        std::string line = header.first + (header.second.empty() ? ";" : ": " + header.second);
        hasExpect = hasExpect || strcasecmp(header.first.c_str(), "Expect") == 0;
        // A failed append returns null and leaves the old list intact, so the member is replaced
        // only on success and the destructor can still free it.
        curl_slist* list = curl_slist_append(transfer.headers, line.c_str());
        if (list == nullptr)
            return false;
        transfer.headers = list;
    }
    // No wait for a "100 Continue" before the body unless the caller asked for one.
    if (request.post && !hasExpect)
    {
        curl_slist* list = curl_slist_append(transfer.headers, "Expect:");
        if (list == nullptr)
            return false;
        transfer.headers = list;
    }
    if (transfer.headers != nullptr)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

    if (!request.user.empty() || !request.password.empty())
    {
        ok = ok && curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str()) == CURLE_OK;
        // libcurl asks without credentials first, then picks a method from those the server
        // offers.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    return ok;
}

bool AddToMulti(Transfer& transfer)
{
    if (curl_multi_add_handle(GetMulti(), transfer.easy) != CURLM_OK)
        return false;
    transfer.added = true;
    gTransfers.push_back(&transfer);
    return true;
}

// The handle must leave the multi handle before the destructor cleans it up.
void Free(Transfer* transfer)
{
    if (transfer->added)
        curl_multi_remove_handle(gMulti, transfer->easy);
    gTransfers.erase(std::remove(gTransfers.begin(), gTransfers.end(), transfer), gTransfers.end());
    gPendingStarts.erase(std::remove(gPendingStarts.begin(), gPendingStarts.end(), transfer), gPendingStarts.end());
    delete transfer;
}

void FreeStoppedTransfers()
{
    // Collected first because Free erases from gTransfers, which would upset a loop over it.
    std::vector<Transfer*> stopped;
    for (Transfer* transfer : gTransfers)
        if (transfer->stopped)
            stopped.push_back(transfer);
    for (Transfer* transfer : stopped)
        Free(transfer);
}

Transfer* FindTransfer(CURL* easy)
{
    for (Transfer* transfer : gTransfers)
        if (transfer->easy == easy)
            return transfer;
    return nullptr;
}

void DeliverCompletions()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(gMulti, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = FindTransfer(message->easy_handle);
        if (transfer == nullptr || transfer->stopped)
            continue;
        // Nothing more may reach the delegate once it has heard the end.
        transfer->stopped = true;
        CURLcode result = message->data.result;
        // An HTTP error status such as 404 is still CURLE_OK here and ends in DidFinishLoading.
        if (result == CURLE_OK)
        {
            // A response without a body never reaches WriteCallback, so its headers are reported
            // here.
            DeliverResponse(*transfer);
            transfer->delegate->DidFinishLoading();
        }
        else
        {
            std::string description = transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(result);
            transfer->delegate->DidFailWithError(description);
        }
    }
}
}

URLConnection* URLConnection::Start(const URLRequest& request, URLConnectionDelegate* delegate)
{
    if (GetMulti() == nullptr)
    {
        ErrorString("Could not set up the URL connection layer");
        return nullptr;
    }
    Transfer* transfer = new Transfer();
    transfer->delegate = delegate;
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr || !Configure(*transfer, request))
    {
        ErrorString("Could not set up a connection to " + request.url);
        delete transfer;
        return nullptr;
    }
    transfer->connection = new URLConnection(transfer);
    // A start made inside a callback cannot fail here; a later failure reaches the delegate
    // through DidFailWithError.
    if (gPumping)
        gPendingStarts.push_back(transfer);
    else if (!AddToMulti(*transfer))
    {
        ErrorString("Could not start a connection to " + request.url);
        delete transfer;
        return nullptr;
    }
    return transfer->connection;
}

void URLConnection::Cancel()
{
    // Held in a local because deleting the transfer also deletes this object; no member may be
    // used after that.
    Transfer* transfer = m_Transfer;
    transfer->stopped = true;
    auto pending = std::find(gPendingStarts.begin(), gPendingStarts.end(), transfer);
    if (pending != gPendingStarts.end())
    {
        gPendingStarts.erase(pending);
        delete transfer;
        return;
    }
    // Inside a callback libcurl still uses the handle; the running pump frees it afterwards.
    if (!gPumping)
        Free(transfer);
}

int PumpURLConnections(double waitSeconds)
{
    // A pump called from a callback only answers the count, since libcurl cannot be re-entered.
    if (gPumping || gMulti == nullptr)
        return GetRunningURLConnectionCount();
    // With no transfers the poll would just sleep. The wait is cut to whole milliseconds: 0.016
    // gives 16, and 0.0005 gives 0, which does not wait.
    if (waitSeconds > 0.0 && !gTransfers.empty())
        curl_multi_poll(gMulti, nullptr, 0, (int)(waitSeconds * 1000.0), nullptr);

    gPumping = true;
    int running = 0;
    curl_multi_perform(gMulti, &running);
    DeliverCompletions();
    gPumping = false;

    FreeStoppedTransfers();
    std::vector<Transfer*> starts;
    // Transfers added here make their first progress in the next pump.
    starts.swap(gPendingStarts);
    for (Transfer* transfer : starts)
    {
        if (!AddToMulti(*transfer))
        {
            transfer->stopped = true;
            transfer->delegate->DidFailWithError("Could not start the connection");
            delete transfer;
        }
    }
    return GetRunningURLConnectionCount();
}

// Transfers stopped inside a callback still count until the pump frees them.
int GetRunningURLConnectionCount()
{
    return (int)(gTransfers.size() + gPendingStarts.size());
}

void SetURLConnectionTrustedCertificateFile(const std::string& path)
{
    gTrustedCertificateFile = path;
}
