/*
 * Runs one thread that accepts and one more for each client, so a test's handler is called off the
 * test's own thread, perhaps by several threads at once. A connection goes through the TLS
 * handshake if there is a context, then ReadRequest, the recorded list, the handler, Respond and
 * Close. The threads share the stop flag, the request list under its mutex and the count of
 * disconnects. Idle waits poll in steps of 20 ms to notice the flag; the destructor relies on this
 * when it joins the threads before freeing what they use.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests, with TLS through libssl when given
// a certificate. Every connection is answered once and closed; requests are recorded.

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HTTPRequestRecord
{
    std::string method;
    std::string target;
    // Names in lower case, in the order received.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Names are compared exactly, so the caller must pass lower case. The first of several equal
    // headers wins, and a missing one reads as empty, which HasHeader tells apart from an empty
    // value.
    std::string Header(const std::string& lowerName) const
    {
        for (const auto& header : headers)
            if (header.first == lowerName)
                return header.second;
        return "";
    }
    bool HasHeader(const std::string& lowerName) const
    {
        for (const auto& header : headers)
            if (header.first == lowerName)
                return true;
        return false;
    }
};

// What a handler returns. The defaults send a plain 200 with the body's real length; the last
// three fields make replies that break off or lie. A body of 20000 bytes with stallAfter 5000
// announces 20000, sends 5000 and then goes quiet.
struct HTTPResponse
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Without a length the body ends when the connection closes.
    bool sendLength = true;
    // A length to announce instead of the body's.
    long announcedLength = -1;
    // Send this many body bytes, then wait until the server stops or the client goes away.
    long stallAfter = -1;
};

class LocalHTTPServer
{
public:
    typedef std::function<HTTPResponse(const HTTPRequestRecord&)> Handler;

    // With certificate and key files the server speaks TLS.
    explicit LocalHTTPServer(Handler handler, const std::string& certificateFile = "", const std::string& keyFile = "")
        : m_Handler(handler)
    {
        // If the certificate or key does not load, the constructor returns before there is a
        // socket or thread, and the port stays 0.
        if (!certificateFile.empty())
        {
            m_Context = SSL_CTX_new(TLS_server_method());
            if (m_Context == nullptr || SSL_CTX_use_certificate_file(m_Context, certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
                SSL_CTX_use_PrivateKey_file(m_Context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
                return;
        }
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname reads back below, so
        // servers running at the same time do not collide.
        address.sin_port = 0;
        if (bind(m_Listener, (sockaddr*)&address, sizeof(address)) != 0 || listen(m_Listener, 16) != 0)
            return;
        socklen_t length = sizeof(address);
        getsockname(m_Listener, (sockaddr*)&address, &length);
        m_Port = ntohs(address.sin_port);
        // Started last, since the new thread uses the listener and the context at once.
        m_Thread = std::thread([this] { AcceptLoop(); });
    }

    // The order matters: the accepting thread is the only one that adds to m_Connections, so it
    // must end before the list is walked. The listener and the context go last, when no thread
    // uses them any more.
    ~LocalHTTPServer()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        for (std::thread& thread : m_Connections)
            thread.join();
        if (m_Listener >= 0)
            close(m_Listener);
        if (m_Context != nullptr)
            SSL_CTX_free(m_Context);
    }

    int Port() const { return m_Port; }
    std::string URL(const std::string& path) const
    {
        return std::string(m_Context != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    std::vector<HTTPRequestRecord> Requests()
    {
        // Returns a copy made under the lock, because connection threads may still be appending.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }
    // Connections whose client went away while the server was stalling.
    int ClientDisconnects() const { return m_ClientDisconnects.load(); }

private:
    // One client's stream, plain when ssl is null and TLS otherwise. It owns nothing by itself:
    // Close() frees both parts.
    struct Connection
    {
        int socket;
        SSL* ssl;
        int Read(char* buffer, int size) { return ssl != nullptr ? SSL_read(ssl, buffer, size) : (int)recv(socket, buffer, size, 0); }
        bool Write(const std::string& data)
        {
            // One call may take only part of the data, so the rest is offered again from this
            // offset.
            size_t sent = 0;
            while (sent < data.size())
            {
                // MSG_NOSIGNAL makes a plain send to a client that has gone return an error
                // instead of raising SIGPIPE, which would end the test process.
                int n = ssl != nullptr ? SSL_write(ssl, data.data() + sent, (int)(data.size() - sent))
                                       : (int)send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += (size_t)n;
            }
            return true;
        }
    };

    void AcceptLoop()
    {
        while (!m_Stop)
        {
            pollfd listener = {m_Listener, POLLIN, 0};
            if (poll(&listener, 1, 20) <= 0)
                continue;
            int client = accept(m_Listener, nullptr, nullptr);
            // Finished threads stay in the list until the destructor joins them.
            if (client >= 0)
                m_Connections.emplace_back([this, client] { Serve(client); });
        }
    }

    bool WaitReadable(int socket)
    {
        // 500 turns of 20 ms let a silent client hold its thread for about 10 seconds, or less
        // once the server stops. A hang-up also counts as readable, and the read that follows
        // reports it.
        for (int i = 0; i < 500 && !m_Stop; ++i)
        {
            pollfd readable = {socket, POLLIN, 0};
            if (poll(&readable, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void Serve(int client)
    {
        Connection connection = {client, nullptr};
        if (m_Context != nullptr)
        {
            connection.ssl = SSL_new(m_Context);
            SSL_set_fd(connection.ssl, client);
            // The wait comes first because SSL_accept blocks until the client speaks, without
            // looking at the stop flag.
            if (!WaitReadable(client) || SSL_accept(connection.ssl) != 1)
            {
                Close(connection);
                return;
            }
        }
        std::string received;
        HTTPRequestRecord request;
        if (ReadRequest(connection, received, request))
        {
            {
                // Recorded before the answer goes out, so a test that has its reply also finds the
                // request. The lock ends before the handler runs, which may therefore call
                // Requests() itself.
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Requests.push_back(request);
            }
            Respond(connection, m_Handler(request));
        }
        Close(connection);
    }

    bool ReadRequest(Connection& connection, std::string& received, HTTPRequestRecord& request)
    {
        char buffer[16384];
        size_t headerEnd;
        while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos)
        {
            // Bytes that libssl has already decrypted no longer show on the socket, so polling
            // then could wait for data that is in hand. The body loop below needs the same test.
            if ((connection.ssl == nullptr || SSL_pending(connection.ssl) == 0) && !WaitReadable(connection.socket))
                return false;
            int n = connection.Read(buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            received.append(buffer, n);
        }
        std::string head = received.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // In "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target starts at 4 and is 6 - 3 -
        // 1 = 2 characters long.
        size_t space1 = requestLine.find(' '), space2 = requestLine.rfind(' ');
        request.method = requestLine.substr(0, space1);
        request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
        // A request without headers has no line end in head; starting at its size skips the loop.
        size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (position < head.size())
        {
            size_t end = head.find("\r\n", position);
            // head was cut before the blank line, so its last header has no line end of its own.
            if (end == std::string::npos)
                end = head.size();
            std::string line = head.substr(position, end - position);
            size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                std::string name = line.substr(0, colon);
                for (char& c : name)
                    c = (char)std::tolower((unsigned char)c);
                size_t valueStart = line.find_first_not_of(' ', colon + 1);
                request.headers.push_back({name, valueStart == std::string::npos ? "" : line.substr(valueStart)});
            }
            position = end + 2;
        }
        // A missing header reads as "", which atol turns into 0, so a request without a length has
        // no body to wait for.
        size_t bodyLength = (size_t)std::atol(request.Header("content-length").c_str());
        // The reads above may have run past the headers; what follows the 4 bytes of the blank
        // line is already body.
        request.body = received.substr(headerEnd + 4);
        while (request.body.size() < bodyLength)
        {
            if ((connection.ssl == nullptr || SSL_pending(connection.ssl) == 0) && !WaitReadable(connection.socket))
                return false;
            int n = connection.Read(buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            request.body.append(buffer, n);
        }
        return true;
    }

    void Respond(Connection& connection, const HTTPResponse& response)
    {
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        for (const auto& header : response.headers)
            head += header.first + ": " + header.second + "\r\n";
        // Any length from 0 up is announced as given; a negative one stands for the body's own
        // size.
        if (response.sendLength)
            head += "Content-Length: " + std::to_string(response.announcedLength >= 0 ? (size_t)response.announcedLength : response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (response.stallAfter < 0)
        {
            connection.Write(head + response.body);
            return;
        }
        // substr stops at the body's end, so a stall point beyond it sends the whole body and then
        // waits.
        if (!connection.Write(head + response.body.substr(0, (size_t)response.stallAfter)))
            return;
        // Wait until the client closes (a read of 0) or the server stops.
        char buffer[256];
        while (!m_Stop)
        {
            pollfd readable = {connection.socket, POLLIN, 0};
            if (poll(&readable, 1, 20) > 0)
            {
                // Bytes the client still sends are read and dropped. Only a closed or failed
                // connection is counted; a stop of the server ends the loop without counting.
                int n = connection.Read(buffer, sizeof(buffer));
                if (n <= 0)
                {
                    ++m_ClientDisconnects;
                    return;
                }
            }
        }
    }

    void Close(Connection& connection)
    {
        if (connection.ssl != nullptr)
        {
            // The TLS goodbye needs the socket, so it goes first. SSL_set_fd leaves the descriptor
            // to its caller, which is why it is closed below in both cases.
            SSL_shutdown(connection.ssl);
            SSL_free(connection.ssl);
        }
        close(connection.socket);
    }

    Handler m_Handler;
    SSL_CTX* m_Context = nullptr;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::vector<std::thread> m_Connections;
    std::mutex m_Mutex;
    std::vector<HTTPRequestRecord> m_Requests;
    std::atomic<int> m_ClientDisconnects{0};
};

// Keeps every request of the test process on this machine: no proxy from the environment.
inline void ClearProxyEnvironment()
{
    // Changing the environment is not safe beside threads that read it, so call this before
    // starting servers or connections.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    setenv("no_proxy", "*", 1);
}
