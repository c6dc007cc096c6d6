/*
 * Every class lookup goes through LoadedMonoManager, so a test can ask for a script class without
 * loading anything first, while RunChild stands apart and starts the current executable again
 * through a shell.
 */
#include "Runtime/Mono/Tests/MonoTestSupport.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

MonoManager& LoadedMonoManager()
{
    RegisterMonoTestClasses();
    return *LoadTestAssemblies();
}

MonoImage* TestScriptsImage()
{
    return LoadedMonoManager().GetAssemblyImage(2);
}

MonoClass* TestScriptClass(const char* name)
{
    MonoImage* image = TestScriptsImage();
    return image != nullptr ? mono_class_from_name(image, "", name) : nullptr;
}

ChildResult RunChild(const std::string& scenario)
{
    char self[4096];
    // readlink adds no terminator, so one byte stays free for the one written below.
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    self[length > 0 ? length : 0] = '\0';
    const std::string command = "VEMTA_MONO_CHILD=" + scenario + " '" + self + "' 2>&1";
    ChildResult result{-1, std::string()};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    size_t read;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), read);
    int status = pclose(pipe);
    // Only a normal exit carries a status; anything else gives -1, the same as a pipe that did not
    // open.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
