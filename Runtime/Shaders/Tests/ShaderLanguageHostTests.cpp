// The shader language reports through the engine's host: its errors reach the engine log as
// errors, named by the language's own source file.

#include <string>

#include <gtest/gtest.h>

#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLanguageHost.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

TEST(ShaderLanguageHost, LanguageErrorsReachTheEngineLogWithTheirSourceFile)
{
    InstallShaderLanguageHost();
    CleanupShaderKeywords();
    for (int i = GetShaderKeywordCount(); i < kMaxShaderKeywords; ++i)
        GetOrCreateShaderKeyword(("HOST_TEST_" + std::to_string(i)).c_str());
    ScopedLogCapture log;
    EXPECT_EQ(kInvalidShaderKeyword, GetOrCreateShaderKeyword("ONE_TOO_MANY"));
    CleanupShaderKeywords();

    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Maximum number (31) of shader keywords exceeded, keyword ONE_TOO_MANY ignored.", entries[0].message);
    EXPECT_EQ("External/shaderform/Library/ShaderKeywords", entries[0].file);
    EXPECT_EQ(kLogModeError, entries[0].mode);
}
