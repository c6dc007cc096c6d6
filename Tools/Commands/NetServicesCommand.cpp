// vemta-netservices: runs the outside services of multiplayer play for local games and tests, a
// master server, a NAT facilitator, a connection tester and a relay proxy, until it is interrupted. Each service's
// address is printed on a line of its own once it listens ("master server 127.0.0.1:23466").

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Tools/NetServices/ConnectionTesterService.h"
#include "Tools/NetServices/MasterServerService.h"
#include "Tools/NetServices/NatFacilitatorService.h"
#include "Tools/NetServices/RelayProxyService.h"

namespace
{
// The handler sets this and the main loop polls it. A signal handler may portably do little more
// than assign to a volatile sig_atomic_t, so the stopping itself is left to the loop.
volatile std::sig_atomic_t gStop = 0;

void Stop(int)
{
    gStop = 1;
}

const char kUsage[] =
    "Usage: vemta-netservices [options]\n"
    "\n"
    "Runs a master server, a NAT facilitator, a connection tester and a relay proxy until interrupted.\n"
    "\n"
    "Options:\n"
    "  --bind ADDRESS            the address to listen on (default 127.0.0.1)\n"
    "  --master-server PORT      the master server's port (default 23466; 0: any free port; -1: off)\n"
    "  --facilitator PORT        the NAT facilitator's port (default 50005; 0: any free port; -1: off)\n"
    "  --connection-tester PORT  the connection tester's port (default 10737; 0: any free port; -1: off)\n"
    "  --nat-type N              the NAT type the connection tester reports (1 to 4, default 1)\n"
    "  --proxy PORT              the relay proxy's port (default 10746; 0: any free port; -1: off)\n"
    "  --proxy-password TEXT     what the proxy's peers must give (default: none; or VEMTA_PROXY_PASSWORD)\n"
    "  --help                    show this text\n";

// Accepts a decimal number from -1 (the service is off) to 65535 and returns false without
// touching *port otherwise. Main also reads the NAT type with it and narrows the range afterwards.
bool ParsePort(const char* text, int* port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An end equal to text means no digits were read, as for an empty value, and a character left
    // at end means trailing text, as in "80x". A number too large for long is clamped by strtol,
    // so the range test still refuses it.
    if (end == text || *end != 0 || value < -1 || value > 65535)
        return false;
    *port = static_cast<int>(value);
    return true;
}
}

int main(int argc, char** argv)
{
    // These defaults are repeated in the text of kUsage, so a change here needs the same change
    // there.
    std::string bind = "127.0.0.1";
    int masterPort = 23466;
    int proxyPort = 10746;
    int testerPort = 10737;
    int facilitatorPort = 50005;
    int natType = 1;
    // The environment is read before the options, so --proxy-password replaces the variable's
    // value when both are given.
    const char* passwordFromEnvironment = std::getenv("VEMTA_PROXY_PASSWORD");
    std::string password = passwordFromEnvironment != nullptr ? passwordFromEnvironment : "";
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // An option with nothing after it leaves ok false, which skips each named branch and ends
        // in the last else. "--bind" as the final argument is therefore reported like an unknown
        // option.
        bool ok = value != nullptr;
        if (ok && option == "--bind")
            bind = value;
        else if (ok && option == "--master-server")
            ok = ParsePort(value, &masterPort);
        else if (ok && option == "--facilitator")
            ok = ParsePort(value, &facilitatorPort);
        else if (ok && option == "--connection-tester")
            ok = ParsePort(value, &testerPort);
        else if (ok && option == "--nat-type")
            ok = ParsePort(value, &natType) && natType >= 1 && natType <= 4;
        else if (ok && option == "--proxy")
            ok = ParsePort(value, &proxyPort);
        else if (ok && option == "--proxy-password")
            password = value;
        else
            ok = false;
        if (!ok)
        {
            std::fprintf(stderr, "vemta-netservices: bad option or value: %s\n%s", option.c_str(), kUsage);
            return 2;
        }
        // Steps over the value just used, so that the next turn starts at an option name.
        ++i;
    }

    // The handlers are in place before the first service starts. An interrupt during start-up then
    // sets gStop and the loop below ends before its first pass, instead of the signal killing the
    // process.
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    const RakPeerSettings settings;
    // A null pointer here means that the service is off, which the main loop relies on. The
    // services that were created are destroyed on each way out of main, including the early
    // returns when a later one cannot listen.
    std::unique_ptr<MasterServerService> master;
    std::unique_ptr<NatFacilitatorService> facilitator;
    std::unique_ptr<ConnectionTesterService> tester;
    std::unique_ptr<RelayProxyService> proxy;
    // Only -1 is below zero after ParsePort, so 0 still starts the service.
    if (masterPort >= 0)
    {
        master.reset(new MasterServerService(settings));
        if (!master->Start(bind.c_str(), static_cast<std::uint16_t>(masterPort)))
        {
            std::fprintf(stderr, "vemta-netservices: the master server cannot listen on %s:%d\n", bind.c_str(), masterPort);
            return 1;
        }
        // The address is asked of the service rather than built from the options, because with
        // port 0 the option does not tell which port was taken.
        std::printf("master server %s\n", master->Address().ToString().c_str());
    }
    if (facilitatorPort >= 0)
    {
        facilitator.reset(new NatFacilitatorService(settings));
        if (!facilitator->Start(bind.c_str(), static_cast<std::uint16_t>(facilitatorPort)))
        {
            std::fprintf(stderr, "vemta-netservices: the NAT facilitator cannot listen on %s:%d\n", bind.c_str(),
                         facilitatorPort);
            return 1;
        }
        std::printf("NAT facilitator %s\n", facilitator->Address().ToString().c_str());
    }
    if (testerPort >= 0)
    {
        tester.reset(new ConnectionTesterService(settings, natType));
        if (!tester->Start(bind.c_str(), static_cast<std::uint16_t>(testerPort)))
        {
            std::fprintf(stderr, "vemta-netservices: the connection tester cannot listen on %s:%d\n", bind.c_str(), testerPort);
            return 1;
        }
        std::printf("connection tester %s\n", tester->Address().ToString().c_str());
    }
    if (proxyPort >= 0)
    {
        proxy.reset(new RelayProxyService(settings, password));
        if (!proxy->Start(bind.c_str(), static_cast<std::uint16_t>(proxyPort)))
        {
            std::fprintf(stderr, "vemta-netservices: the relay proxy cannot listen on %s:%d\n", bind.c_str(), proxyPort);
            return 1;
        }
        std::printf("relay proxy %s\n", proxy->Address().ToString().c_str());
    }
    // Output to a pipe or file is buffered in blocks, so without this a program waiting for the
    // address lines would see nothing while the loop runs.
    std::fflush(stdout);
    // One thread serves all the services in turn, so a slow Update delays the others. A stop
    // request is noticed once the current pass and its sleep are over.
    while (!gStop)
    {
        if (master)
            master->Update();
        if (facilitator)
            facilitator->Update();
        if (tester)
            tester->Update();
        if (proxy)
            proxy->Update();
        // The pause keeps the polling from using a whole processor core, at the price of up to
        // about 5 ms of added delay before a service is updated again.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
