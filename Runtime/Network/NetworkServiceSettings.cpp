/*
 * Builds the settings for the outside network services by starting from the defaults and letting
 * environment variables replace them one at a time, with a malformed endpoint logged and its
 * default kept.
 */
#include "Runtime/Network/NetworkServiceSettings.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstdlib>

namespace
{
void Override(const char* variable, ServiceEndpoint& endpoint)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == 0)
        return;
    std::string text(value);
    const std::size_t colon = text.rfind(':');
    // A bare host keeps the default port: "relay" for the proxy gives relay:10746.
    if (colon == std::string::npos)
    {
        endpoint.host = text;
        return;
    }
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    // Host and port are written only after this check, so a bad value cannot leave the endpoint
    // half changed. "relay:" has no digits, "relay:80x" has trailing text and "relay:70000"
    // exceeds 65535, so each is refused.
    if (colon == 0 || end == text.c_str() + colon + 1 || *end != 0 || port <= 0 || port > 65535)
    {
        ErrorString(std::string(variable) + " is not \"host\" or \"host:port\": " + text + "; keeping " +
                    endpoint.host + ":" + std::to_string(endpoint.port));
        return;
    }
    endpoint.host = text.substr(0, colon);
    endpoint.port = static_cast<std::uint16_t>(port);
}
}

NetworkServiceSettings NetworkServiceSettings::FromEnvironment()
{
    NetworkServiceSettings settings;
    Override("VEMTA_MASTER_SERVER", settings.masterServer);
    Override("VEMTA_FACILITATOR", settings.facilitator);
    Override("VEMTA_CONNECTION_TESTER", settings.connectionTester);
    Override("VEMTA_PROXY", settings.proxy);
    if (const char* use = std::getenv("VEMTA_USE_PROXY"))
        settings.useProxy = std::string(use) == "1";
    if (const char* password = std::getenv("VEMTA_PROXY_PASSWORD"))
        settings.proxyPassword = password;
    return settings;
}
