/*
 * Keeps a list of name and function pairs behind one mutex and fills it from two plug-ins.
 * Registering, finding and listing each take the lock, then use helpers that do no locking
 * themselves.
 */
#include "Runtime/Misc/RegisterManagedModules.h"

#include "Scripts/plugins/analytics/Native/AnalyticsEntryPoints.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitEntryPoints.h"

#include <mutex>

namespace
{
std::mutex gSymbolMutex;

std::vector<NativeSymbol>& GetSymbols()
{
    // Built on first use, so registration also works from another file's static initialiser.
    static std::vector<NativeSymbol> symbols;
    return symbols;
}

// Call with gSymbolMutex held, and finish with the returned pointer before releasing it, as a
// later push_back can move the elements.
NativeSymbol* FindLocked(const char* name)
{
    for (NativeSymbol& symbol : GetSymbols())
    {
        if (std::string(symbol.name) == name)
            return &symbol;
    }
    return nullptr;
}
} // namespace

void RegisterNativeSymbol(const char* name, NativeSymbolFunction function)
{
    std::lock_guard<std::mutex> lock(gSymbolMutex);
    // A repeated name gets the new function and keeps its place. A new row stores the name pointer
    // itself, so the string must outlive the list.
    if (NativeSymbol* existing = FindLocked(name))
        existing->function = function;
    else
        GetSymbols().push_back(NativeSymbol{name, function});
}

NativeSymbolFunction FindNativeSymbol(const char* name)
{
    std::lock_guard<std::mutex> lock(gSymbolMutex);
    const NativeSymbol* found = FindLocked(name);
    return found != nullptr ? found->function : nullptr;
}

std::vector<std::string> GetNativeSymbolNames()
{
    std::lock_guard<std::mutex> lock(gSymbolMutex);
    std::vector<std::string> names;
    for (const NativeSymbol& symbol : GetSymbols())
        names.push_back(symbol.name);
    return names;
}

void RegisterManagedModules()
{
    RegisterNativeSymbol(kAnalyticsLogEventSymbol, reinterpret_cast<NativeSymbolFunction>(&AnalyticsLogEvent));
    RegisterNativeSymbol(kAnalyticsLogEventWithParametersSymbol,
                         reinterpret_cast<NativeSymbolFunction>(&AnalyticsLogEventWithParameters));
    std::size_t count = 0;
    const NativeSymbol* gameKit = GetGameKitEntryPoints(&count);
    for (std::size_t i = 0; i < count; ++i)
        RegisterNativeSymbol(gameKit[i].name, gameKit[i].function);
}
