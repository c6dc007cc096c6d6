/*
 * Hands native functions to Mono under their managed names, keeps those names for later queries,
 * and builds the text of the exception raised when a call arrives on the wrong thread. A
 * main-thread binding has its message made once at registration and keeps only the pointer, while
 * RequireMainThread builds its text at the moment the check fails. One mutex guards both the name
 * set and the stored messages.
 */
#include "Runtime/Export/Generated/RegisterInternalCall.h"

#include <mono/metadata/loader.h>

#include <deque>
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

// The messages live as long as the bindings that point at them: for the whole process.
std::deque<std::string>& MainThreadMessages()
{
    // Pushing at the end of a deque leaves its elements in place, so c_str pointers handed out
    // earlier stay valid. The container is never deleted, so they survive static destruction at
    // exit too.
    static std::deque<std::string>* messages = new std::deque<std::string>();
    return *messages;
}

void ReplacePrefix(std::string& text, const char* prefix, const char* replacement)
{
    const std::string from(prefix);
    if (text.compare(0, from.size(), from) == 0)
        text.replace(0, from.size(), replacement);
}

// "VemtaEngine.Transform::INTERNAL_get_position(...)" reads "Transform.get_position" to a script.
std::string MainThreadMessage(const char* name)
{
    std::string className(name);
    std::string member;
    const size_t separator = className.find("::");
    if (separator != std::string::npos)
    {
        member = className.substr(separator + 2);
        className.erase(separator);
    }
    // Only this namespace is dropped: "VemtaTesting.TestHooks::SeedRandom" becomes
    // "VemtaTesting.TestHooks.SeedRandom".
    ReplacePrefix(className, "VemtaEngine.", "");
    const size_t signature = member.find('(');
    if (signature != std::string::npos)
        member.erase(signature);
    ReplacePrefix(member, "INTERNAL_get_", "get_");
    ReplacePrefix(member, "INTERNAL_set_", "set_");
    ReplacePrefix(member, "INTERNAL_CALL_", "");
    // A constructor has no member name to show, so "VemtaEngine.ScriptableObject::.ctor" reads
    // "ScriptableObject constructor".
    const std::string what = member == ".ctor" ? className + " constructor" : className + "." + member;
    return what + " can only be called from the main thread.";
}
}

namespace InternalCallRegistration
{
void Register(const char* name, const void* function)
{
    mono_dangerous_add_raw_internal_call(name, function);
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    RegisteredNames().insert(name);
}

const char* MakeMainThreadMessage(const char* name)
{
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    MainThreadMessages().push_back(MainThreadMessage(name));
    return MainThreadMessages().back().c_str();
}

void RaiseNotOnMainThread(const char* message)
{
    // Passed as an argument, so a percent sign in the message is not taken for a format.
    RaiseVemtaException("%s", message);
}
}

bool RequireMainThread(const char* internalCallName)
{
    if (IsMainThread())
        return true;
    InternalCallRegistration::RaiseNotOnMainThread(MainThreadMessage(internalCallName).c_str());
    return false;
}

bool IsInternalCallRegistered(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    return RegisteredNames().count(name) != 0;
}

std::vector<std::string> GetRegisteredInternalCallNames()
{
    std::lock_guard<std::mutex> lock(gRegisteredNamesMutex);
    // Copied under the lock, so the caller can walk the names without holding it; they come out
    // sorted and without duplicates.
    return std::vector<std::string>(RegisteredNames().begin(), RegisteredNames().end());
}
