// Parsing every built-in shader (scanner, parser and back end, without a device) against scanning
// the same texts alone. BM_ParseToScanRatio reports "ratio" = parse time / scan time (target 3 or less).

#include <benchmark/benchmark.h>

#include "bench/BenchThreadTime.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/ShaderBackEnd.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderScanner.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// A folder that can't be opened gives an empty list, and a file that can't be read is left out.
// Neither stops the run, so the "shaders" counter tells how many texts were really timed.
std::vector<std::string> BuiltinShaderTexts()
{
    const std::string folder = std::string(VEMTA_SOURCE_ROOT) + "/Data/Demo/Builtin";
    std::vector<std::string> texts;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            std::string text;
            // The length test must come first: for a name shorter than seven characters, size() -
            // 7 would wrap round and compare would throw. "Lit.shader" has 10 characters, so its
            // last seven are compared from position 3. The file is read only once its name has
            // matched.
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".shader") == 0 &&
                ReadFileToString(text, folder + "/" + name))
                texts.push_back(text);
        }
        closedir(dir);
    }
    return texts;
}

// Token kinds whose value is a text the scanner allocated (the parser takes it over; here it is freed).
struct TextTokens
{
    int identifier = -1, string = -1, bracketName = -1;
    // Finds the kinds by name, so that no token numbers are fixed here. The search starts at 1
    // because 0 ends a scan, and a name that is not found leaves its field at -1.
    TextTokens()
    {
        for (int token = 1; token < 1024; ++token)
        {
            const char* name = ShaderForm::GetShaderTokenName(token);
            if (!name)
                continue;
            const std::string text = name;
            if (text == "IDENTIFIER")
                identifier = token;
            else if (text == "STRING")
                string = token;
            else if (text == "BRACKET_NAME")
                bracketName = token;
        }
    }
    bool Carries(int token) const { return token == identifier || token == string || token == bracketName; }
};

int ScanAll(const std::vector<std::string>& texts)
{
    // Static, so the 1023 name lookups happen on the first call only and not in each timed pass.
    static const TextTokens textTokens;
    ShaderErrors errors;
    // The scanner is given a pointer to a local object, so it has to be reset to null before this
    // function returns.
    ShaderForm::SetCurrentShaderErrors(&errors);
    int tokens = 0;
    for (const std::string& text : texts)
    {
        ShaderForm::ScanShaderText(text.data(), text.size());
        for (int token = ShaderForm::NextShaderToken(); token != 0; token = ShaderForm::NextShaderToken())
        {
            // No parser takes the text over here, so without this call each pass would leak one
            // allocation for each such token.
            if (textTokens.Carries(token))
                std::free(const_cast<char*>(ShaderForm::GetShaderTokenText()));
            ++tokens;
        }
        ShaderForm::EndShaderScan();
    }
    ShaderForm::SetCurrentShaderErrors(nullptr);
    return tokens;
}

// Errors, tree and shader are made anew for each text and destroyed at the end of its round, so
// freeing them is part of the measured time. The shader is declared last and therefore goes before
// the tree and the errors. A null shader adds nothing to the sum.
int ParseAll(const std::vector<std::string>& texts)
{
    int subShaders = 0;
    for (const std::string& text : texts)
    {
        ShaderErrors errors;
        std::unique_ptr<ShaderForm::ParserShader> tree;
        std::unique_ptr<ShaderForm::IntShader> shader(ShaderForm::ParseShader(text.data(), text.size(), tree, errors));
        if (shader)
            subShaders += int(shader->GetSubShaders().size());
    }
    return subShaders;
}
}  // namespace

static void BM_ScanBuiltinShaders(benchmark::State& state)
{
    const std::vector<std::string> texts = BuiltinShaderTexts();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAll(texts));
    state.counters["shaders"] = double(texts.size());
}
BENCHMARK(BM_ScanBuiltinShaders);

static void BM_ParseBuiltinShaders(benchmark::State& state)
{
    InitShaderForm();
    ScopedLogCapture quiet;
    const std::vector<std::string> texts = BuiltinShaderTexts();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAll(texts));
}
BENCHMARK(BM_ParseBuiltinShaders);

static void BM_ParseToScanRatio(benchmark::State& state)
{
    InitShaderForm();
    ScopedLogCapture quiet;
    const std::vector<std::string> texts = BuiltinShaderTexts();
    // The fastest of many alternating samples of each side: what is left of the noise of a busy machine.
    double scan = 1e9, parse = 1e9;
    for (auto _ : state)
    {
        scan = std::min(scan, SecondsOf([&] { benchmark::DoNotOptimize(ScanAll(texts)); }));
        parse = std::min(parse, SecondsOf([&] { benchmark::DoNotOptimize(ParseAll(texts)); }));
    }
    // With a fastest scan of 0.0002 s and a fastest parse of 0.0005 s the ratio is 2.5, and the
    // two times are reported as 200 and 500 microseconds.
    state.counters["ratio"] = scan > 0 ? parse / scan : 0;
    state.counters["scan_us"] = scan * 1e6;
    state.counters["parse_us"] = parse * 1e6;
}
BENCHMARK(BM_ParseToScanRatio)->Iterations(2000);
