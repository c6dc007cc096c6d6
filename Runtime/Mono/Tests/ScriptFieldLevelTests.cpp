// A fixture level whose script behaviours were written with their fields by the data writer
// (Runtime/Mono/Tests/Fixtures/ScriptFieldLevel), played by the player: loaded with the first
// scene, and loaded on the loading thread through Application.LoadLevelAsync. Each behaviour's
// Start reports every field it read. A second level (Fixtures/ScriptExternalFields) refers to
// objects of other files of the build.

#include "Platform/Shell/Tests/PlayerProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
std::string ReportLine(const std::string& output, const std::string& holder, const std::string& tag = "ScriptFields")
{
    const std::string prefix = tag + " " + holder + " ";
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    }
    return "<not reported>";
}

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string ExpectedReport(const std::string& title, const std::string& target)
{
    return "base=5;flag=True;number=42;small=7;ratio=0.25;precise=0.125;title=" + title +
           ";mode=Answer;tiny=High;unsupported=A;v2=1,2;v3=3,4,5;v4w=9;rect=1,2,3,4;rotation=0.8;m01=2,m10=3;"
           "tint=0.5;mask=80;target=" + target + ";other=" + target + ";peer=null;curve=set;inner=3/inner/" + target +
           ";inners=2,11,12;innerList=1;numbers=1,2,3;points=3,9;names=a,b,c;toggles=3;bytes=5;targets=2," + target +
           ",null;objects=1;modes=1;hidden=0;shown=14;chain=1";
}
}

// The asynchronous load runs on the loading thread at its own pace, so the player runs on its
// real clock for long enough.
TEST(ScriptFieldLevel, BehavioursReadEveryFieldWhenLoadedDirectlyAndOnTheLoadingThread)
{
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/script-field-level", "--headless", "--frames", "90"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReportLine(run.output, "Holder"), ExpectedReport("direct", "Target"));
    EXPECT_EQ(ReportLine(run.output, "AsyncHolder"), ExpectedReport("async", "AsyncTarget"));
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}

// Script reference fields naming objects of other files of the build: the built-in resources and
// the level's shared-assets file, in a plain field and in an array, read in the first scene and on
// the loading thread.
TEST(ScriptFieldLevel, ReferencesIntoOtherFilesReadTheirObjects)
{
    const PlayerRun run =
        RunPlayer({"--data", BuildFolder() + "/data/script-external-fields", "--headless", "--frames", "90"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReportLine(run.output, "Reporter", "ExternalFields"),
              "Default-Diffuse;Builtin Cube;Shared Material;Shared Texel;mixed=Builtin Cube,Shared Material,null,Default-Diffuse");
    EXPECT_EQ(ReportLine(run.output, "AsyncReporter", "ExternalFields"),
              "Default-Diffuse;Builtin Cube;Level Material;Level Texel;mixed=Level Texel,Default-Diffuse");
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}

// Behaviours stored before their script gained fields: one body ends where a new field begins (the
// behaviour loads, the new fields keep their initial values, one warning), one ends inside a field
// (damaged, not loaded). Their stored bools hold the byte 2, which reads as true.
TEST(ScriptFieldLevel, DataWrittenBeforeTheScriptGainedFieldsKeepsTheBehaviour)
{
    const PlayerRun run = RunPlayer(
        {"--data", BuildFolder() + "/data/script-field-level", "--headless", "--fixed-clock", "--frames", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReportLine(run.output, "OldData", "GainedFields"),
              "kept=7;flag=True;flags=True,False,addedLater=3;addedName=fresh");
    EXPECT_EQ(CountOf(run.output, "ends before its script field"), 1u) << run.output;
    EXPECT_NE(run.output.find("ends before its script field 'addedLater'"), std::string::npos) << run.output;
    // Only the body cut inside a field is damage.
    EXPECT_EQ(ReportLine(run.output, "CutData", "GainedFields"), "<not reported>");
    EXPECT_EQ(CountOf(run.output, "could not be read: its stored data is damaged"), 1u) << run.output;
    EXPECT_EQ(CountOf(run.output, "is corrupted"), 1u) << run.output;
    EXPECT_EQ(CountOf(run.output, "is damaged and was not loaded"), 1u) << run.output;
}
