#include "Runtime/Export/Generated/RegisterInternalCall.h"

#include <mono/metadata/loader.h>

#include <mutex>
#include <set>

namespace
{
std::mutex gRegisteredNamesMutex;

std::set<std::string>& RegisteredNames()
{
    static std::set<std::string> names;
    return names;
}
}

void RegisterInternalCall(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    RegisteredNames().insert(name);
}

bool IsInternalCallRegistered(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    return RegisteredNames().count(name) != 0;
}

std::vector<std::string> GetRegisteredInternalCallNames()
{
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    return std::vector<std::string>(RegisteredNames().begin(), RegisteredNames().end());
}
