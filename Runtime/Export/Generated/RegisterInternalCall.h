#pragma once
// Binds a managed method declared without a body to its native function, by the name
// "VemtaEngine.<Class>::<method>" (or with its signature for overloads), and remembers the name so
// that the set of registered internal calls can be checked against the engine assembly.

#include <string>
#include <vector>

void RegisterInternalCall(const char* name, const void* function);
bool IsInternalCallRegistered(const std::string& name);
std::vector<std::string> GetRegisteredInternalCallNames();
