/*
 * Checks the order and content of a connection's callbacks against the local server. A delegate
 * logs what it is told, and a test starts a connection, pumps until its condition holds and
 * compares the log. The fixture clears the proxies before each test and afterwards expects no
 * running connection, so a test must let each one end or cancel it. Connections get a plain
 * pointer to a delegate on the test's stack, which has to outlive them.
 */
#include "Platform/Foundation/Tests/LocalHTTPServer.h"
#include "Platform/Foundation/URLConnection.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Logs a run of data callbacks as a single "data" event, so the expected lists do not depend on
// how the body was split into pieces.
class RecordingDelegate : public URLConnectionDelegate
{
public:
    std::vector<std::string> events;
    std::string data;
    std::int64_t expectedLength = -2;
    int statusCode = 0;
    std::string statusLine;
    std::string failure;
    bool ended = false;
    URLConnection* connection = nullptr;
    // Run inside the first data callback or at the end.
    std::function<void()> onFirstData;
    std::function<void()> onEnd;

    void DidReceiveResponse(std::int64_t length, int status, const std::string& line) override
    {
        events.push_back("response");
        expectedLength = length;
        statusCode = status;
        statusLine = line;
    }
    bool DidReceiveData(const void* bytes, std::size_t size) override
    {
        // back() needs an earlier event, so this relies on the response being reported before any
        // data.
        if (events.back() != "data")
            events.push_back("data");
        data.append(static_cast<const char*>(bytes), size);
        if (onFirstData)
        {
            // Moved out of the member before it runs: it fires once only, and what it does to
            // onFirstData cannot destroy the function being executed.
            auto run = onFirstData;
            onFirstData = nullptr;
            run();
        }
        return true;
    }
    void DidFinishLoading() override
    {
        events.push_back("finish");
        End();
    }
    void DidFailWithError(const std::string& description) override
    {
        events.push_back("fail");
        failure = description;
        End();
    }
    void End()
    {
        ended = true;
        // Cleared before onEnd runs, so that the callback may store a new connection here without
        // losing it.
        connection = nullptr;
        if (onEnd)
            onEnd();
    }
};

bool PumpUntil(const std::function<bool()>& condition)
{
    // The limit of 1000 turns makes a connection that never ends fail the test instead of hanging
    // it. The condition is asked once more after the last turn.
    for (int i = 0; i < 1000 && !condition(); ++i)
        PumpURLConnections(0.01);
    return condition();
}

URLRequest Get(const std::string& url)
{
    URLRequest request;
    request.url = url;
    return request;
}

class URLConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearProxyEnvironment(); }
    void TearDown() override { EXPECT_EQ(0, GetRunningURLConnectionCount()); }
};
}

TEST_F(URLConnectionTest, EventsArriveInOrderInsideThePump)
{
    LocalHTTPServer server([](const HTTPRequestRecord&) {
        HTTPResponse response;
        response.status = 201;
        response.reason = "Created";
        response.body = std::string(100000, 'z');
        return response;
    });
    RecordingDelegate delegate;
    delegate.connection = URLConnection::Start(Get(server.URL("/x")), &delegate);
    ASSERT_NE(nullptr, delegate.connection);
    // Nothing is delivered outside the pump.
    usleep(50000);
    // The 50 ms give the local reply time to arrive, so a callback made too early would show here.
    EXPECT_TRUE(delegate.events.empty());
    ASSERT_TRUE(PumpUntil([&] { return delegate.ended; }));
    EXPECT_EQ((std::vector<std::string>{"response", "data", "finish"}), delegate.events);
    EXPECT_EQ(100000, delegate.expectedLength);
    EXPECT_EQ(201, delegate.statusCode);
    EXPECT_EQ("HTTP/1.1 201 Created", delegate.statusLine);
    EXPECT_EQ(100000u, delegate.data.size());
}

TEST_F(URLConnectionTest, CallbacksMayCancelAndStartConnections)
{
    LocalHTTPServer server([](const HTTPRequestRecord&) {
        HTTPResponse response;
        response.body = std::string(20000, 'q');
        // 20000 bytes are announced but only 5000 sent, so neither connection can finish by itself
        // and only Cancel() ends it.
        response.stallAfter = 5000;
        return response;
    });
    RecordingDelegate first, second;
    // Cancels the connection from inside its own data callback and starts another there, while the
    // pump is still delivering.
    first.onFirstData = [&] {
        first.connection->Cancel();
        first.connection = nullptr;
        second.connection = URLConnection::Start(Get(server.URL("/second")), &second);
    };
    first.connection = URLConnection::Start(Get(server.URL("/first")), &first);
    ASSERT_TRUE(PumpUntil([&] { return second.data.size() == 5000; }));
    // The cancelled connection heard nothing after its first piece.
    EXPECT_EQ((std::vector<std::string>{"response", "data"}), first.events);
    EXPECT_FALSE(first.ended);
    // Still stalled at this point, so it has to be cancelled before its delegate goes out of
    // scope.
    second.connection->Cancel();
    EXPECT_EQ(0, GetRunningURLConnectionCount());
}

TEST_F(URLConnectionTest, OnlyHttpAndHttpsAreSpoken)
{
    LocalHTTPServer server([](const HTTPRequestRecord&) {
        HTTPResponse response;
        response.status = 302;
        response.reason = "Found";
        response.headers.push_back({"Location", "file:///etc/hostname"});
        return response;
    });
    // The first address asks for a file directly, the second is led to one by the server's
    // redirect; both must end with an error.
    for (std::string url : {std::string("file:///etc/hostname"), server.URL("/to-file")})
    {
        RecordingDelegate delegate;
        delegate.connection = URLConnection::Start(Get(url), &delegate);
        ASSERT_TRUE(PumpUntil([&] { return delegate.ended; })) << url;
        EXPECT_NE("", delegate.failure) << url;
        // The redirect has no body of its own, so a line end in the data would be a sign that the
        // file's text came through.
        EXPECT_EQ(std::string::npos, delegate.data.find('\n')) << url;
    }
}
