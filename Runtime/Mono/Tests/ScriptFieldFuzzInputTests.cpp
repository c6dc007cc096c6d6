// The script-field fuzz target's seeds and every input it ever failed on
// (Runtime/Mono/Tests/Fixtures/ScriptFieldFuzz), and a complete body cut at every word: each must be
// read only within its bytes and written and remapped without harm (run with AddressSanitizer to
// see over-reads).

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptFieldFuzzInput.h"
#include "Runtime/Mono/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
std::string FixtureFolder()
{
    return SourceTreePath("Runtime/Mono/Tests/Fixtures/ScriptFieldFuzz");
}
}

TEST(ScriptFieldFuzzInputs, KeptInputsAreReadWithinTheirBytes)
{
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(FixtureFolder(), inputs));
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        ScopedLogCapture quiet;
        ReadScriptFieldFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(ScriptFieldFuzzInputs, ACompleteBodyCutAtEveryWordIsReadWithinItsBytes)
{
    SetUpScriptFieldTests();
    GameObject& go = MakeGameObjectWithTransform("CutTarget");
    MonoBehaviour& source = MakeScriptBehaviour("AllFieldKinds");
    CallScriptFieldFixture("FillAll", {source.GetInstance(), ObjectToScripting(&TransformOf(go)), ObjectToScripting(&go),
                                       source.GetInstance()});
    std::vector<std::uint8_t> full;
    std::vector<std::uint8_t> fixedPart;
    {
        ScopedLogCapture quiet;
        WriteObjectToVector(source, full);
        WriteObjectToVector(MakeScriptBehaviour("RequiresNothing"), fixedPart);
    }
    ASSERT_GT(full.size(), fixedPart.size());
    const std::vector<std::uint8_t> body(full.begin() + fixedPart.size(), full.end());
    // A cut between two of the behaviour's own fields reads as data written before the script had
    // the rest (one warning); a cut anywhere else is damage (one error).
    size_t fieldBoundaries = 0;
    for (size_t cut = 0; cut <= body.size(); cut += 4)
    {
        ScopedLogCapture log;
        ReadScriptFieldFuzzInput(body.data(), cut);
        if (cut < body.size())
        {
            const size_t damaged = log.CountContaining("could not be read: its stored data is damaged");
            const size_t endedEarly = log.CountContaining("ends before its script field");
            EXPECT_EQ(damaged + endedEarly, 1u) << "cut at " << cut;
            fieldBoundaries += endedEarly;
            if (cut == 0)
                EXPECT_EQ(endedEarly, 1u);
        }
    }
    EXPECT_GT(fieldBoundaries, 3u);
    DestroyScriptFieldObjects();
}
