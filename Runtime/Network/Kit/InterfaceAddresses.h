#pragma once
// The machine's network interfaces as the kit and the network utility see them: the system's list,
// or one a test gives instead.

#include <cstdint>
#include <string>
#include <vector>

struct InterfaceAddress
{
    std::string name;
    bool up = true;
    bool hasAddress = true;
    bool isIPv4 = true;
    std::uint32_t address = 0;  // network byte order
};

// False when the system could not be asked.
typedef bool InterfaceListFunction(std::vector<InterfaceAddress>& interfaces);
bool ListInterfaceAddresses(std::vector<InterfaceAddress>& interfaces);
// Null restores the system's list.
void SetInterfaceListForTesting(InterfaceListFunction* list);
