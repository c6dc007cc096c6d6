#pragma once
// The native functions that managed code calls by name: registered once, before the application
// framework starts, and looked up by the scripting runtime when it binds a managed declaration.

// Registers the build's native symbols (the analytics binding's two entry points; the
// peer-to-peer plug-in adds its own when it is built).
void RegisterManagedModules();

typedef void (*NativeSymbolFunction)();
void RegisterNativeSymbol(const char* name, NativeSymbolFunction function);
// Null when nothing is registered under the name.
NativeSymbolFunction FindNativeSymbol(const char* name);
int GetNativeSymbolCount();
