/*
 * Lists the network interfaces through getifaddrs, or through a replacement function when one is
 * set. Both ways fill the same vector, which is cleared first.
 */
#include "Runtime/Network/Kit/InterfaceAddresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace
{
InterfaceListFunction* gTestList = nullptr;

bool SystemInterfaces(std::vector<InterfaceAddress>& interfaces)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next)
    {
        InterfaceAddress entry;
        entry.name = it->ifa_name != nullptr ? it->ifa_name : "";
        entry.up = (it->ifa_flags & IFF_UP) != 0;
        // getifaddrs can report an interface without an address, so the pointer is tested before
        // its family is read.
        entry.hasAddress = it->ifa_addr != nullptr;
        entry.isIPv4 = entry.hasAddress && it->ifa_addr->sa_family == AF_INET;
        if (entry.isIPv4)
            entry.address = reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr;
        interfaces.push_back(entry);
    }
    // The entries hold their own copies of names and addresses, so the system's list can be
    // released here.
    freeifaddrs(list);
    return true;
}
}

bool ListInterfaceAddresses(std::vector<InterfaceAddress>& interfaces)
{
    interfaces.clear();
    return gTestList != nullptr ? gTestList(interfaces) : SystemInterfaces(interfaces);
}

void SetInterfaceListForTesting(InterfaceListFunction* list)
{
    gTestList = list;
}
