#pragma once
// Calls into a static class of the test-script assembly (Managed/TestScripts): a managed exception
// fails the test, and texts come back as std::string.

#include <mono/metadata/object.h>

#include <string>
#include <vector>

class ScriptFixtureClass
{
public:
    explicit ScriptFixtureClass(const char* className) : m_ClassName(className) {}

    MonoObject* Call(const char* method, std::vector<void*> args = {}) const;
    std::string CallText(const char* method, std::vector<void*> args = {}) const;

private:
    const char* m_ClassName;
};
