#include "Platform/Foundation/URLConnection.h"
#include "Platform/Foundation/Tests/LocalHTTPServer.h"
#include "Tests/Support/TempFolder.h"
#include "PlatformDependent/iPhonePlayer/Tests/WebStreamFixture.h"
#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "PlatformDependent/iPhonePlayer/WebRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
const char kCredentials[] = "Basic dXNlcjpwYTU1"; // user:pa55

bool PumpUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (condition())
            return true;
        PumpURLConnections(0.01);
    }
    return condition();
}

std::string DataOf(iPhoneWWW& www)
{
    return std::string(reinterpret_cast<const char*>(www.GetData()), www.GetSize());
}

std::string ErrorOf(WWW& www)
{
    return www.GetError() != nullptr ? www.GetError() : "";
}

// Starts a download, retained once as the scripting binding does, and runs it to its end.
iPhoneWWW* Download(const std::string& url, const std::string& post = "", const iPhoneWWW::HeaderMap& headers = {})
{
    iPhoneWWW* www = new iPhoneWWW(url.c_str(), post.empty() ? nullptr : post.data(), int(post.size()), headers);
    www->Retain();
    EXPECT_TRUE(PumpUntil([&] { return www->IsDone(); })) << url;
    return www;
}

HTTPResponse Text(const std::string& body, int status = 200, const std::string& reason = "OK")
{
    HTTPResponse response;
    response.status = status;
    response.reason = reason;
    response.body = body;
    return response;
}

HTTPResponse Challenge()
{
    HTTPResponse response = Text("who are you?", 401, "Unauthorized");
    response.headers.push_back({"WWW-Authenticate", "Basic realm=\"vemta\""});
    return response;
}

class WebRequest : public ::testing::Test
{
protected:
    void SetUp() override { ClearProxyEnvironment(); }
    void TearDown() override { EXPECT_EQ(0, GetRunningURLConnectionCount()); }
};
}

TEST_F(WebRequest, GetAndPostCarryBodyAndHeadersInNameOrder)
{
    LocalHTTPServer server([](const HTTPRequestRecord& request) { return Text("answer to " + request.method); });
    iPhoneWWW::HeaderMap headers = {{"X-Zeta", "last"}, {"X-Alpha", "first"}};

    iPhoneWWW* get = Download(server.URL("/get"), "", headers);
    EXPECT_EQ("", ErrorOf(*get));
    EXPECT_EQ("answer to GET", DataOf(*get));
    EXPECT_EQ(1.0f, get->GetProgress());
    EXPECT_EQ(1.0f, get->GetUploadProgress());
    EXPECT_EQ(0.0, get->GetETA());
    EXPECT_TRUE(get->HasFinishedDownloading());
    get->Release();

    iPhoneWWW* post = Download(server.URL("/post"), "name=vemta&score=7", headers);
    EXPECT_EQ("answer to POST", DataOf(*post));
    post->Release();

    // Post data of length 0 makes a GET.
    iPhoneWWW* empty = new iPhoneWWW(server.URL("/empty").c_str(), "", 0, headers);
    empty->Retain();
    ASSERT_TRUE(PumpUntil([&] { return empty->IsDone(); }));
    empty->Release();

    std::vector<HTTPRequestRecord> requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/get", requests[0].target);
    EXPECT_EQ("POST", requests[1].method);
    EXPECT_EQ("name=vemta&score=7", requests[1].body);
    EXPECT_EQ("18", requests[1].Header("content-length"));
    EXPECT_EQ("GET", requests[2].method);
    EXPECT_EQ("", requests[2].body);
    for (const HTTPRequestRecord& request : requests)
    {
        EXPECT_EQ("first", request.Header("x-alpha")) << request.target;
        EXPECT_EQ("last", request.Header("x-zeta")) << request.target;
        size_t alpha = 0, zeta = 0;
        for (size_t i = 0; i < request.headers.size(); ++i)
        {
            alpha = request.headers[i].first == "x-alpha" ? i : alpha;
            zeta = request.headers[i].first == "x-zeta" ? i : zeta;
        }
        EXPECT_LT(alpha, zeta) << request.target;
    }
}

TEST_F(WebRequest, CredentialsFromTheURLAnswerTheHostsChallenge)
{
    LocalHTTPServer server([](const HTTPRequestRecord& request) {
        return request.Header("authorization") == kCredentials ? Text("secret") : Challenge();
    });
    std::string url = "http://user:pa55@127.0.0.1:" + std::to_string(server.Port()) + "/private";
    iPhoneWWW* www = Download(url);
    EXPECT_EQ("", ErrorOf(*www));
    EXPECT_EQ("secret", DataOf(*www));
    EXPECT_EQ(server.URL("/private"), www->GetUrl());
    www->Release();
}

TEST_F(WebRequest, CredentialsDoNotFollowARedirectToAnotherServer)
{
    LocalHTTPServer other([](const HTTPRequestRecord& request) { return Challenge(); });
    std::string target = other.URL("/elsewhere");
    LocalHTTPServer origin([&](const HTTPRequestRecord& request) {
        if (request.Header("authorization") != kCredentials)
            return Challenge();
        HTTPResponse redirect = Text("moved", 302, "Found");
        redirect.headers.push_back({"Location", target});
        return redirect;
    });
    std::string url = "http://user:pa55@127.0.0.1:" + std::to_string(origin.Port()) + "/start";
    iPhoneWWW* www = Download(url);
    EXPECT_EQ("401 Unauthorized", ErrorOf(*www));
    EXPECT_EQ("who are you?", DataOf(*www));
    www->Release();

    ASSERT_FALSE(other.Requests().empty());
    for (const HTTPRequestRecord& request : other.Requests())
        EXPECT_FALSE(request.HasHeader("authorization"));
}

TEST_F(WebRequest, OnlyTheAuthorityIsSearchedForCredentials)
{
    LocalHTTPServer wrongHost([](const HTTPRequestRecord&) { return Text("wrong host"); });
    LocalHTTPServer host([](const HTTPRequestRecord&) { return Text("right host"); });
    // Cutting up to the query's '@' would send this request to the second server.
    std::string url = host.URL("/?q=x@127.0.0.1:" + std::to_string(wrongHost.Port()) + "/");
    iPhoneWWW* www = Download(url);
    EXPECT_EQ("right host", DataOf(*www));
    EXPECT_EQ(url, www->GetUrl());
    www->Release();
    EXPECT_TRUE(wrongHost.Requests().empty());
    ASSERT_EQ(1u, host.Requests().size());
    EXPECT_FALSE(host.Requests()[0].HasHeader("authorization"));

    struct Case
    {
        const char* url;
        const char* stripped;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"http://user:pw@a.example/x", "http://a.example/x", "user", "pw"},
        {"http://a.example/?q=x@b.example/", "http://a.example/?q=x@b.example/", "", ""},
        {"http://a.example#frag@b", "http://a.example#frag@b", "", ""},
        {"http://name@a.example", "http://a.example", "name", ""},
        {"https://u:p@ss@a.example:8080/p", "https://a.example:8080/p", "u", "p@ss"},
        {"mail@a.example/no-scheme", "mail@a.example/no-scheme", "", ""},
    };
    for (const Case& c : cases)
    {
        std::string stripped, user, password;
        SplitURLCredentials(c.url, stripped, user, password);
        EXPECT_EQ(c.stripped, stripped) << c.url;
        EXPECT_EQ(c.user, user) << c.url;
        EXPECT_EQ(c.password, password) << c.url;
    }
}

TEST_F(WebRequest, FailuresSetTheErrorText)
{
    LocalHTTPServer server([](const HTTPRequestRecord& request) {
        if (request.target == "/missing")
            return Text("no such page", 404, "Not Found");
        HTTPResponse cut = Text("only part of it");
        cut.announcedLength = 1000;
        return cut;
    });

    // A server error keeps its page readable.
    iPhoneWWW* missing = Download(server.URL("/missing"));
    EXPECT_EQ("404 Not Found", ErrorOf(*missing));
    EXPECT_EQ("no such page", DataOf(*missing));
    missing->Release();

    iPhoneWWW* cut = Download(server.URL("/cut"));
    EXPECT_NE("", ErrorOf(*cut));
    EXPECT_EQ("only part of it", DataOf(*cut));
    cut->Release();

    // Nothing listens on the port of a server that has gone.
    std::string closedURL;
    {
        LocalHTTPServer gone([](const HTTPRequestRecord&) { return Text(""); });
        closedURL = gone.URL("/");
    }
    iPhoneWWW* refused = Download(closedURL);
    EXPECT_NE("", ErrorOf(*refused));
    EXPECT_EQ(0, refused->GetSize());
    EXPECT_TRUE(refused->IsDone());
    refused->Release();
}

TEST_F(WebRequest, ProgressAndEstimateFollowTheReceivedBytes)
{
    LocalHTTPServer server([](const HTTPRequestRecord& request) {
        HTTPResponse response = Text(std::string(40000, 'x'));
        response.stallAfter = 10000;
        response.sendLength = request.target == "/known";
        return response;
    });

    iPhoneWWW* known = new iPhoneWWW(server.URL("/known").c_str(), nullptr, 0, {});
    known->Retain();
    EXPECT_EQ(0.0f, known->GetProgress());
    EXPECT_EQ(0.0f, known->GetUploadProgress());
    ASSERT_TRUE(PumpUntil([&] { return known->GetSize() == 10000; }));
    EXPECT_FLOAT_EQ(0.25f, known->GetProgress());
    EXPECT_EQ(1.0f, known->GetUploadProgress());
    EXPECT_GT(known->GetETA(), 0.0);
    EXPECT_TRUE(std::isfinite(known->GetETA()));
    EXPECT_FALSE(known->IsDone());
    known->Release();

    // Without a length the expected size is 2^32 - 1, so progress stays near 0 until the end.
    iPhoneWWW* unknown = new iPhoneWWW(server.URL("/unknown").c_str(), nullptr, 0, {});
    unknown->Retain();
    ASSERT_TRUE(PumpUntil([&] { return unknown->GetSize() == 10000; }));
    EXPECT_LT(unknown->GetProgress(), 0.0001f);
    unknown->Release();

    // 20000 bytes left at 5000 bytes a second; elapsed time counts as at least 0.1 s.
    EXPECT_FLOAT_EQ(4.0f, EstimateRemainingDownloadTime(10000, 30000, 0.0, 2.0));
    EXPECT_FLOAT_EQ(0.1f, EstimateRemainingDownloadTime(100, 200, 5.0, 5.0));
    EXPECT_EQ(0.0f, EstimateRemainingDownloadTime(5000, 1000, 0.0, 1.0));
}

TEST_F(WebRequest, CancelAndReleaseStopAnUnfinishedDownloadAtOnce)
{
    LocalHTTPServer server([](const HTTPRequestRecord&) {
        HTTPResponse response = Text(std::string(50000, 'y'));
        response.stallAfter = 1000;
        return response;
    });

    iPhoneWWW* cancelled = new iPhoneWWW(server.URL("/a").c_str(), nullptr, 0, {});
    cancelled->Retain();
    ASSERT_TRUE(PumpUntil([&] { return cancelled->GetSize() == 1000; }));
    cancelled->Cancel();
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_EQ("WWW request was cancelled", ErrorOf(*cancelled));
    EXPECT_EQ(0, GetRunningURLConnectionCount());
    EXPECT_EQ(1000, cancelled->GetSize());
    cancelled->Release();

    // The last release of a running download closes its connection without waiting for data.
    iPhoneWWW* released = new iPhoneWWW(server.URL("/b").c_str(), nullptr, 0, {});
    released->Retain();
    ASSERT_TRUE(PumpUntil([&] { return released->GetSize() == 1000; }));
    released->Release();
    EXPECT_EQ(0, GetRunningURLConnectionCount());
    for (int i = 0; i < 500 && server.ClientDisconnects() < 2; ++i)
        usleep(10000);
    EXPECT_EQ(2, server.ClientDisconnects());
}

TEST_F(WebRequest, LargeAnswersGrowTheBufferIntact)
{
    std::vector<std::uint8_t> bytes = RandomBytes(3 * 1024 * 1024 + 17, 5);
    std::string payload(bytes.begin(), bytes.end());
    LocalHTTPServer server([&](const HTTPRequestRecord&) { return Text(payload); });
    iPhoneWWW* www = Download(server.URL("/big"));
    EXPECT_EQ("", ErrorOf(*www));
    EXPECT_TRUE(DataOf(*www) == payload);
    www->Release();
}

TEST_F(WebRequest, ABufferThatCannotGrowFailsTheDownload)
{
    LocalHTTPServer server([](const HTTPRequestRecord&) { return Text(std::string(300000, 'g')); });
    SetMaximumDownloadSizeForTesting(100000);
    iPhoneWWW* www = Download(server.URL("/too-big"));
    SetMaximumDownloadSizeForTesting(0);
    EXPECT_EQ("Out of memory while receiving the download", ErrorOf(*www));
    EXPECT_TRUE(www->IsDone());
    EXPECT_LE(www->GetSize(), 100000);
    EXPECT_EQ(std::string(www->GetSize(), 'g'), DataOf(*www));
    www->Release();
}

TEST_F(WebRequest, StreamedDataIsDecompressedAndAFailedDownloadEndsItsStream)
{
    WebStreamFixture fixture;
    fixture.files.push_back({"level0", RandomBytes(200000, 9)});
    std::vector<std::uint8_t> file = fixture.Build();
    std::string whole(file.begin(), file.end());
    LocalHTTPServer server([&](const HTTPRequestRecord& request) {
        HTTPResponse response = Text(whole);
        if (request.target == "/broken")
        {
            response.body = whole.substr(0, whole.size() / 2);
            response.announcedLength = (long)whole.size();
        }
        return response;
    });

    iPhoneWWW* www = Download(server.URL("/stream"));
    ASSERT_NE(nullptr, www->GetWebStream());
    www->WaitForWebStream();
    EXPECT_EQ(nullptr, www->GetWebStream()->GetError());
    EXPECT_EQ(1, www->GetWebStream()->GetReadyLevels());
    www->Release();

    iPhoneWWW* broken = Download(server.URL("/broken"));
    EXPECT_NE("", ErrorOf(*broken));
    ASSERT_NE(nullptr, broken->GetWebStream());
    // The stream heard that no more bytes come, so its thread ends instead of polling forever.
    broken->WaitForWebStream();
    EXPECT_TRUE(broken->GetWebStream()->IsDecompressionEnded());
    EXPECT_STREQ("Bad file length.", broken->GetWebStream()->GetError());
    broken->Release();
}

class SecureWebRequest : public WebRequest
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new TempFolder();
        s_Certificate = s_Folder->Path() + "/cert.pem";
        s_Key = s_Folder->Path() + "/key.pem";
        std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                              " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              s_Key + "' -out '" + s_Certificate + "' >/dev/null 2>&1";
        s_Made = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        SetURLConnectionTrustedCertificateFile("");
        delete s_Folder;
    }

    static TempFolder* s_Folder;
    static std::string s_Certificate;
    static std::string s_Key;
    static bool s_Made;
};
TempFolder* SecureWebRequest::s_Folder = nullptr;
std::string SecureWebRequest::s_Certificate;
std::string SecureWebRequest::s_Key;
bool SecureWebRequest::s_Made = false;

TEST_F(SecureWebRequest, ServerCertificatesAreVerified)
{
    ASSERT_TRUE(s_Made) << "openssl could not make a test certificate";
    LocalHTTPServer server([](const HTTPRequestRecord& request) {
        return request.Header("authorization") == kCredentials ? Text("over tls " + request.method) : Challenge();
    }, s_Certificate, s_Key);
    std::string url = "https://user:pa55@127.0.0.1:" + std::to_string(server.Port()) + "/secure";

    SetURLConnectionTrustedCertificateFile("");
    iPhoneWWW* untrusted = Download(url);
    EXPECT_NE("", ErrorOf(*untrusted));
    EXPECT_EQ(0, untrusted->GetSize());
    untrusted->Release();
    for (const HTTPRequestRecord& request : server.Requests())
        EXPECT_FALSE(request.HasHeader("authorization"));

    SetURLConnectionTrustedCertificateFile(s_Certificate);
    iPhoneWWW* trusted = Download(url, "k=v", {{"X-Token", "t1"}});
    EXPECT_EQ("", ErrorOf(*trusted));
    EXPECT_EQ("over tls POST", DataOf(*trusted));
    trusted->Release();
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ("t1", server.Requests().back().Header("x-token"));
    EXPECT_EQ("k=v", server.Requests().back().body);
}
