// Exceptions and stacks as the engine logs them, and console output of scripts: the fixtures live
// in Managed/TestScripts/StackTraceFixtures.cs.

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The arguments stay where the caller made them, on its stack, where the collector finds them:
// copied to the heap (a vector), a string argument is held by nothing the collector scans, a
// collection while the method is compiled frees it, and the call reads whatever took its place.
MonoObject* CallStackFixture(const char* name, std::initializer_list<void*> args = {})
{
    MonoClass* klass = TestScriptClass("StackTraceFixtures");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, static_cast<int>(args.size()))
                                          : nullptr;
    if (method == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << name;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args.size() == 0 ? nullptr : const_cast<void**>(args.begin()), &exception);
    EXPECT_EQ(exception, nullptr) << name << " threw";
    return result;
}

// StackTraceUtility.ExtractStringFromExceptionInternal: the message and the stack text.
void ExtractFromException(MonoObject* exception, std::string& message, std::string& stack)
{
    LoadedMonoManager();
    MonoClass* utility = mono_class_from_name(GetEngineImage(), "VemtaEngine", "StackTraceUtility");
    MonoMethod* extract = mono_class_get_method_from_name(utility, "ExtractStringFromExceptionInternal", 3);
    ASSERT_NE(extract, nullptr);
    MonoString* messageOut = nullptr;
    MonoString* stackOut = nullptr;
    void* args[] = {exception, &messageOut, &stackOut};
    MonoObject* thrown = nullptr;
    mono_runtime_invoke(extract, nullptr, args, &thrown);
    ASSERT_EQ(thrown, nullptr);
    message = StringFromScripting(messageOut);
    stack = StringFromScripting(stackOut);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Index of the first line containing text at or after from, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return -1;
}
}

TEST(StackTraces, InnerExceptionsGiveTheInnermostMessageAndListTheirTracesInnermostFirst)
{
    std::string message, stack;
    ExtractFromException(CallStackFixture("ThreeLevels"), message, stack);
    EXPECT_EQ(message, "ArgumentException: inner");
    const std::vector<std::string> lines = Lines(stack);
    const int inner = FindLine(lines, "ThrowInner");
    const int middleHeader = FindLine(lines, "Rethrow as InvalidOperationException: middle");
    const int middle = FindLine(lines, "ThrowMiddle", middleHeader + 1);
    const int outerHeader = FindLine(lines, "Rethrow as Exception: outer");
    const int outer = FindLine(lines, "ThreeLevels", outerHeader + 1);
    ASSERT_NE(inner, -1) << stack;
    EXPECT_LT(inner, middleHeader) << stack;
    EXPECT_LT(middleHeader, middle) << stack;
    EXPECT_LT(middle, outerHeader) << stack;
    EXPECT_LT(outerHeader, outer) << stack;
    EXPECT_EQ(lines[middleHeader], "Rethrow as InvalidOperationException: middle");
}

TEST(StackTraces, AWhiteSpaceMessageShowsTheTypeNameAlone)
{
    std::string message, stack;
    ExtractFromException(CallStackFixture("WhiteSpaceMessage"), message, stack);
    EXPECT_EQ(message, "InvalidOperationException");
}

TEST(StackTraces, FramesWithoutSymbolsEndAtTheirParameterList)
{
    const std::vector<std::string> lines =
        Lines(StringFromScripting(reinterpret_cast<MonoString*>(CallStackFixture("StackInsideTheClassLibrary"))));
    const int library = FindLine(lines, "System.Collections.Generic.List`1:ForEach(");
    ASSERT_NE(library, -1);
    EXPECT_EQ(lines[library], "System.Collections.Generic.List`1:ForEach(Action`1)");
    // The script's own frame has its source location.
    const int script = FindLine(lines, "StackTraceFixtures:StackInsideTheClassLibrary()");
    ASSERT_NE(script, -1);
    EXPECT_NE(lines[script].find(" (at "), std::string::npos) << lines[script];
    EXPECT_NE(lines[script].find("StackTraceFixtures.cs:"), std::string::npos) << lines[script];
}

TEST(ScriptConsole, ConsoleOutputAfterTheLogWriterIsInstalledReachesTheEngineLog)
{
    ScopedLogCapture log;
    CallStackFixture("WriteToConsole", {StringToScripting("Grüße from the console")});
    EXPECT_EQ(log.ConsoleText(), "Grüße from the console\n!");
}

TEST(ScriptConsole, TheLibraryInitializerSendsConsoleOutputToTheEngineLog)
{
    ScopedLogCapture log;
    CallStackFixture("WriteToConsoleAfterLibraryInit", {StringToScripting("after init")});
    EXPECT_EQ(log.ConsoleText(), "after init\n");
}
