// The shader corpus: every small source in Corpus/ aims at one rule of the language and parses to
// the canonical dump of its runtime shader, or to its exact error list, kept beside it as
// NAME.expected. Parsing runs without a graphics device, so every pass is taken as it is.
// VEMTA_UPDATE_GOLDENS=1 rewrites the expected files from the current output.

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/ShaderBackEnd.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/Tests/ShaderDump.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/SourceTree.h"

namespace
{
std::string CorpusFolder()
{
    return SourceTreePath("External/shaderform/Library/Tests/Corpus");
}

std::vector<std::string> CorpusNames()
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(CorpusFolder().c_str()))
    {
        while (dirent* entry = readdir(folder))
        {
            const std::string name = entry->d_name;
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".shader") == 0)
                names.push_back(name.substr(0, name.size() - 7));
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The error list, the log entries and the shader's dump after PostLoad.
std::string ParseToText(const std::string& source)
{
    ScopedLogCapture log;
    ShaderErrors errors;
    std::unique_ptr<ShaderForm::ParserShader> tree;
    std::unique_ptr<ShaderForm::IntShader> shader(
        ShaderForm::ParseShader(source.data(), source.size(), tree, errors));
    if (shader)
        shader->PostLoad();
    std::string text = "errors:\n" + DumpShaderErrors(errors);
    for (const CapturedLogEntry& entry : log.Entries())
        text += "log: " + entry.message + "\n";
    text += shader ? DumpIntShader(*shader) : "no shader\n";
    return text;
}
}  // namespace

class ShaderCorpusTest : public ::testing::TestWithParam<std::string>
{
protected:
    // Tag texts keep the case they were first registered in: every source starts from a fresh module.
    void SetUp() override
    {
        CleanupShaderForm();
        InitShaderForm();
    }
};

TEST_P(ShaderCorpusTest, ParsesToItsGoldenDumpOrErrorList)
{
    const std::string base = CorpusFolder() + "/" + GetParam();
    std::string source, expected;
    ASSERT_TRUE(ReadFileToString(source, base + ".shader"));
    const std::string actual = ParseToText(source);
    if (std::getenv("VEMTA_UPDATE_GOLDENS"))
    {
        WriteBytesToFile(actual.data(), std::uint32_t(actual.size()), base + ".expected");
        return;
    }
    ASSERT_TRUE(ReadFileToString(expected, base + ".expected")) << "no golden for " << GetParam();
    EXPECT_EQ(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ShaderCorpusTest, ::testing::ValuesIn(CorpusNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
