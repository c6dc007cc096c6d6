#pragma once
// The native functions that managed code calls by name: the start-up registration lists them
// once, before the application framework starts. Each is an exported C function under its name,
// so that a managed DllImport("__Internal") declaration binds to it; the list keeps them linked.

#include <string>
#include <vector>

typedef void (*NativeSymbolFunction)();
struct NativeSymbol
{
    const char* name;
    NativeSymbolFunction function;
};

// Registers the build's native symbols in their order: the analytics binding's two entry points,
// then the peer-to-peer plug-in's twenty.
void RegisterManagedModules();

void RegisterNativeSymbol(const char* name, NativeSymbolFunction function);
// Null when nothing is registered under the name.
NativeSymbolFunction FindNativeSymbol(const char* name);
// The registered names, in registration order.
std::vector<std::string> GetNativeSymbolNames();
