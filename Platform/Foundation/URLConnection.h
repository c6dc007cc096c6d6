#pragma once
// Asynchronous HTTP and HTTPS requests whose callbacks run on the main thread, between frames,
// inside PumpURLConnections. Server certificates are verified; credentials go only to the host.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct URLRequest
{
    std::string url;
    // A POST carries the body; every other request is a GET.
    bool post = false;
    std::vector<std::uint8_t> body;
    // Sent in this order; a later "Content-Length" replaces the computed one.
    std::vector<std::pair<std::string, std::string>> headers;
    // Answer authentication challenges of the request's own host and scheme with these.
    std::string user;
    std::string password;
};

// The receiver of one connection's events; every call happens inside PumpURLConnections.
class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() {}

    // The final response's headers have arrived. expectedLength is -1 when the server did not say;
    // statusLine is the response's status line without its line end ("HTTP/1.1 404 Not Found").
    virtual void DidReceiveResponse(std::int64_t expectedLength, int statusCode, const std::string& statusLine) = 0;
    // A piece of the body; answering false stops the connection without further calls.
    virtual bool DidReceiveData(const void* bytes, std::size_t size) = 0;
    virtual void DidFinishLoading() = 0;
    virtual void DidFailWithError(const std::string& description) = 0;
};

class URLConnection
{
public:
    // Starts the request; null (after logging) when the connection cannot be set up. The delegate
    // is not owned and must outlive the connection or cancel it.
    static URLConnection* Start(const URLRequest& request, URLConnectionDelegate* delegate);

    // Stops the transfer at once and frees the connection; the delegate hears nothing more. Also
    // allowed from inside the connection's own callbacks. Finished connections free themselves
    // after their last callback, so Cancel is only for connections that have not ended.
    void Cancel();

    struct Transfer;

private:
    explicit URLConnection(Transfer* transfer) : m_Transfer(transfer) {}
    ~URLConnection() {}
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    Transfer* m_Transfer;
    friend struct Transfer;
};

// Runs the transfers that can make progress and delivers their callbacks; waits at most
// waitSeconds for network activity first. Answers the number of connections still running.
int PumpURLConnections(double waitSeconds = 0.0);
int GetRunningURLConnectionCount();

// A PEM file of certificates trusted besides the system's (empty: the system's alone); applies to
// connections started afterwards.
void SetURLConnectionTrustedCertificateFile(const std::string& path);
