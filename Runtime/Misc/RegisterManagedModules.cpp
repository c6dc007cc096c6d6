#include "Runtime/Misc/RegisterManagedModules.h"

#include "Platform/Analytics/LaunchServices.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
std::mutex gSymbolMutex;

std::map<std::string, NativeSymbolFunction>& GetSymbols()
{
    static std::map<std::string, NativeSymbolFunction> symbols;
    return symbols;
}
} // namespace

void RegisterNativeSymbol(const char* name, NativeSymbolFunction function)
{
    std::lock_guard<std::mutex> lock(gSymbolMutex);
    GetSymbols()[name] = function;
}

NativeSymbolFunction FindNativeSymbol(const char* name)
{
    std::lock_guard<std::mutex> lock(gSymbolMutex);
    std::map<std::string, NativeSymbolFunction>::const_iterator found = GetSymbols().find(name);
    return found != GetSymbols().end() ? found->second : nullptr;
}

int GetNativeSymbolCount()
{
    std::lock_guard<std::mutex> lock(gSymbolMutex);
    return static_cast<int>(GetSymbols().size());
}

void RegisterManagedModules()
{
    RegisterNativeSymbol(kAnalyticsLogEventSymbol, reinterpret_cast<NativeSymbolFunction>(&AnalyticsLogEvent));
    RegisterNativeSymbol(kAnalyticsLogEventWithParametersSymbol,
                         reinterpret_cast<NativeSymbolFunction>(&AnalyticsLogEventWithParameters));
}
