#pragma once
// The outside services the network manager and its neighbours talk to: master server, NAT
// facilitator, connection tester and relay proxy, with the use-proxy flag and the proxy password.
// Scripts cannot change them; the environment can (VEMTA_MASTER_SERVER, VEMTA_FACILITATOR,
// VEMTA_CONNECTION_TESTER, VEMTA_PROXY as "host" or "host:port"; VEMTA_USE_PROXY "1";
// VEMTA_PROXY_PASSWORD).

#include <cstdint>
#include <string>

struct ServiceEndpoint
{
    std::string host;
    std::uint16_t port = 0;
};

struct NetworkServiceSettings
{
    ServiceEndpoint masterServer{"localhost", 23466};
    ServiceEndpoint facilitator{"localhost", 50005};
    ServiceEndpoint connectionTester{"localhost", 10737};
    ServiceEndpoint proxy{"localhost", 10746};
    bool useProxy = false;
    std::string proxyPassword;

    // The defaults above with the environment's overrides applied.
    static NetworkServiceSettings FromEnvironment();
};
