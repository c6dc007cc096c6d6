#pragma once
// Shared by the runtime tests: the engine and test-script assemblies loaded once, classes of the
// test scripts, and running this program again as a child for start-up and shutdown cases.

#include <string>

#include <mono/metadata/class.h>
#include <mono/metadata/image.h>

class MonoManager;

MonoManager& LoadedMonoManager();
MonoImage* TestScriptsImage();
MonoClass* TestScriptClass(const char* name);

struct ChildResult
{
    int exitCode;
    std::string output;
};
// Runs this test program again with VEMTA_MONO_CHILD=scenario; stdout and stderr together.
ChildResult RunChild(const std::string& scenario);
