/*
 * Runs tables of "Owner.field" rules from JSON text through their whole use: loading, the C# class
 * written from them, checks of single values and of scene components, and comparison with the
 * rules an assembly was compiled with. Loading comes first in each test, since lookups, checks and
 * comparisons all work on the loaded table. Failures return false and put their text in a string
 * passed by reference. That text starts with a file name and mostly a line, so the tests compare
 * how messages begin.
 */
#include "Tools/GameContent/SceneRules.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(SceneRules, TheTableBecomesOneClassTheGameChecksItsValuesWith)
{
    // The entries differ in "classes" on purpose: left out, a list, and an empty list, which load
    // as three different results below.
    const std::string table = R"({
  "EnemyController.speed": {"min": 0, "max": 100, "spread": 0.2, "about": "units a second"},
  "WaveRunner.pause": {"classes": ["WaveSequence", "EndlessWaves"], "min": 0, "max": 600},
  "WaveSpec.count": {"classes": [], "min": 0, "max": 200},
  "LevelPathGrid.nodeSize": {"min": 0.01, "max": 100}
})";
    SceneRuleTable rules;
    std::string error;
    ASSERT_TRUE(rules.Load("rules.json", table, error)) << error;
    // The whole text is compared, so the order counts too: fields come out in the table's order,
    // unsorted. A field's name drops the dot and capitalises what follows, as "WaveRunner.pause"
    // gives WaveRunnerPause. Bounds carry an f suffix while the spread stays a double, a missing
    // spread is written as 0, and "classes" leaves no trace in the class.
    EXPECT_EQ(WriteSceneRulesSource(rules),
              "// Generated from rules.json by the data build: edit the table, not this file.\n"
              "public static class SceneRules\n{\n"
              "    // units a second\n"
              "    public static readonly SceneRule EnemyControllerSpeed = new SceneRule(\"EnemyController.speed\", 0f, "
              "100f, 0.2);\n"
              "    public static readonly SceneRule WaveRunnerPause = new SceneRule(\"WaveRunner.pause\", 0f, 600f, 0);\n"
              "    public static readonly SceneRule WaveSpecCount = new SceneRule(\"WaveSpec.count\", 0f, 200f, 0);\n"
              "    public static readonly SceneRule LevelPathGridNodeSize = new SceneRule(\"LevelPathGrid.nodeSize\", "
              "0.01f, 100f, 0);\n"
              "}\n");

    const SceneRule* speed = rules.Find("EnemyController.speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(std::vector<std::string>{"EnemyController"}, speed->classes) << "a rule checks its owner's field";
    // A list replaces the owner instead of adding to it: WaveRunner itself is not among the
    // classes.
    EXPECT_EQ((std::vector<std::string>{"WaveSequence", "EndlessWaves"}), rules.Find("WaveRunner.pause")->classes);
    // An empty list stays empty and does not fall back to the owner as a missing one does.
    EXPECT_TRUE(rules.Find("WaveSpec.count")->classes.empty());
    EXPECT_EQ(rules.Find("Health.maxHealth"), nullptr);
    // A spread speed holds when all of its spread does: 83 walks at up to 99.6, 84 at up to 100.8.
    const struct
    {
        double value;
        bool holds;
    } speeds[] = {{0, true}, {83, true}, {84, false}, {-0.1, false}, {NAN, false}, {INFINITY, false}};
    // NaN compares false with everything, so a check that only looked for values below the minimum
    // or above the maximum would let it pass. It has to be refused like infinity.
    for (const auto& c : speeds)
        EXPECT_EQ(c.holds, speed->Holds(c.value)) << c.value;
    // The spread is a share in the table and a percentage in messages; a rule without one prints
    // its bounds alone.
    EXPECT_EQ("0 to 100 with a spread of 20 %", speed->Range());
    EXPECT_EQ("0.01 to 100", rules.Find("LevelPathGrid.nodeSize")->Range());
}

TEST(SceneRules, ABadTableStopsTheBuildNamingTheLineAndTheRule)
{
    // A maximum below the minimum and one of 1e39 get the same message as a missing bound: 1e39 is
    // a valid double but lies beyond the largest float, about 3.4e38. An unknown member such as
    // "mx" is refused even when both bounds are good, so a misspelling cannot pass unnoticed. For
    // the repeated name only the place is pinned, the second entry's line, and the wording is left
    // open.
    const struct
    {
        const char* table;
        const char* message;
    } cases[] = {
        {"[]", "rules.json line 1: the rules are one object of rules by name"},
        {"{\n \"speed\": {\"min\": 0, \"max\": 1}}", "rules.json line 2: a rule is named \"Owner.field\", not \"speed\""},
        {"{\"A.b.c\": {\"min\": 0, \"max\": 1}}", "rules.json line 1: a rule is named \"Owner.field\", not \"A.b.c\""},
        {"{\"A.b\": 3}", "rules.json line 1: the rule \"A.b\" is an object with \"min\" and \"max\""},
        {"{\"A.b\": {\"min\": 0}}", "rules.json line 1: the rule \"A.b\" gives a \"min\" and a \"max\""},
        {"{\"A.b\": {\"min\": 2, \"max\": 1}}", "rules.json line 1: the rule \"A.b\" gives a \"min\" and a \"max\""},
        {"{\"A.b\": {\"min\": 0, \"max\": 1e39}}", "rules.json line 1: the rule \"A.b\" gives a \"min\" and a \"max\""},
        {"{\"A.b\": {\"min\": 0, \"max\": 1, \"mx\": 2}}", "rules.json line 1: the rule \"A.b\" has no member \"mx\""},
        {"{\"A.b\": {\"min\": 0, \"max\": 1, \"spread\": 1}}", "rules.json line 1: the \"spread\" of \"A.b\" is a share"},
        {"{\"A.b\": {\"min\": 0, \"max\": 1, \"classes\": \"A\"}}",
         "rules.json line 1: the \"classes\" of \"A.b\" are a list of script class names"},
        {"{\"A.b\": {\"min\": 0, \"max\": 1, \"about\": 4}}", "rules.json line 1: the \"about\" of \"A.b\" is text"},
        {"{\"A.b\": {\"min\": 0, \"max\": 1},\n \"A.b\": {\"min\": 0, \"max\": 2}}", "rules.json line 2: "},
    };
    for (const auto& c : cases)
    {
        SceneRuleTable rules;
        std::string error;
        EXPECT_FALSE(rules.Load("rules.json", c.table, error)) << c.table;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // exactly when the error begins with the message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.table << " gave: " << error;
    }
}

// The game holds the values and the bounds as 32-bit floats: a bound written 0.01 is the float
// nearest it, which a scene's 0.01 is too, so the end of a range is a value a scene can give.
TEST(SceneRules, ValuesAndBoundsCompareAsTheGamesFloats)
{
    SceneRuleTable rules;
    std::string error;
    ASSERT_TRUE(rules.Load("rules.json", R"({"A.fine": {"min": 0.01, "max": 0.1}})", error)) << error;
    const SceneRule& fine = rules.GetRules().front();
    const struct
    {
        double value;
        bool holds;
    } values[] = {{double(0.01f), true}, {double(0.1f), true}, {0.0099, false}, {double(0.1000001f), false}};
    // The float nearest 0.01 is about 0.0099999998 and the one nearest 0.1 about 0.1000000015, so
    // both lie just outside the decimal bounds. Compared as doubles they would be refused; with
    // the bounds rounded to floats they are the ends themselves.
    for (const auto& c : values)
        EXPECT_EQ(c.holds, fine.Holds(c.value)) << c.value;
}

// What a scene writes is judged as the float the game stores it in, not as the decimal written: a
// value just past a bound that rounds onto it builds, one that rounds past it does not. A
// structure's fields follow their class's rules also when the structure is given as one object.
TEST(SceneRules, WrittenValuesAreJudgedAsTheFloatsTheGameStores)
{
    SceneRuleTable rules;
    std::string error;
    ASSERT_TRUE(rules.Load("rules.json", R"({
  "Point.delay": {"min": 0, "max": 600},
  "Walker.speed": {"min": 0.5, "max": 100},
  "Spec.level": {"min": 0, "max": 1}
})",
                           error))
        << error;
    // Answers for every class alike: a field called "spec" is a structure of type Spec, anything
    // else a fraction. The type name given here is what leads from a Holder's field to the rule
    // "Spec.level", as Holder has no rule of its own.
    const ScriptFieldKindLookup fieldKind = [](const std::string&, const std::string& field, ScriptFieldKind& kind) {
        kind = field == "spec" ? ScriptFieldKind{ScriptFieldKind::kStructure, "Spec", {}}
                               : ScriptFieldKind{ScriptFieldKind::kFraction, "", {}};
        return true;
    };
    const SourceLineOf where = [](const JsonValue& value) { return "level.json line " + std::to_string(value.GetLine()); };
    // Just below 0.5 floats are about 3e-8 apart, so 0.49999999 rounds up to 0.5 and builds, while
    // 0.4999999 is over three steps away and stays below. The refusals quote the number as
    // written, not the rounded float. In the list the first element is good, so the check has to
    // go on to the second.
    const struct
    {
        const char* className;
        const char* fields;
        const char* refusal;  // empty when the component builds
    } cases[] = {
        // 600.00003 is the float 600; 100.00001 is the float 100.00001 (a step of 7.6e-6 there).
        {"Point", R"({"delay": 600.00003})", ""},
        {"Point", R"({"delay": 600.0001})", "\"delay\" of Point is 600.0001, outside 0 to 600"},
        {"Walker", R"({"speed": 100.000001})", ""},
        {"Walker", R"({"speed": 100.00001})", "\"speed\" of Walker is 100.00001, outside 0.5 to 100"},
        {"Walker", R"({"speed": 0.49999999})", ""},
        {"Walker", R"({"speed": 0.4999999})", "\"speed\" of Walker is 0.4999999, outside 0.5 to 100"},
        {"Holder", R"({"spec": {"level": 1}})", ""},
        {"Holder", R"({"spec": {"level": 2}})", "\"level\" of Spec is 2, outside 0 to 1"},
        {"Holder", R"({"spec": [{"level": 0}, {"level": 2}]})", "\"level\" of Spec is 2, outside 0 to 1"},
    };
    for (const auto& c : cases)
    {
        JsonValue component;
        ASSERT_TRUE(ParseJson(std::string("{\"fields\": ") + c.fields + "}", component, error)) << error;
        // Parsing shares this string, so it is emptied to make sure that any text seen below comes
        // from the rule check.
        error.clear();
        const bool follows = FollowsSceneRules(rules, c.className, component, where, fieldKind, error);
        EXPECT_EQ(*c.refusal == 0, follows) << c.fields << ": " << error;
        if (*c.refusal != 0)
        {
            // The message goes on with the line of the broken rule in the table; only the start of
            // that part is compared.
            EXPECT_EQ(0u, error.rfind(std::string("level.json line 1: ") + c.refusal + " (rules.json line ", 0))
                << error;
        }
    }
}

// C# ends a line at U+0085, U+2028 and U+2029 too: in an "about" text they would end the comment
// and make the rest of the text code of the class. They become spaces, as line feeds do.
TEST(SceneRules, NoTextOfTheTableBreaksALineOfTheClass)
{
    // The doubled backslash keeps these as JSON escapes, so the table's text stays valid and the
    // real character appears only once it is parsed.
    const char* const breaks[] = {"\\u2028", "\\u2029", "\\u0085", "\\n", "\\r"};
    for (const char* lineBreak : breaks)
    {
        const std::string table =
            std::string(R"({"Enemy.speed": {"min": 0, "max": 10, "about": "units)") + lineBreak +
            R"(public static int Injected = 1;"}})";
        SceneRuleTable rules;
        std::string error;
        ASSERT_TRUE(rules.Load("rules.json", table, error)) << error;
        const std::string source = WriteSceneRulesSource(rules);
        EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), CSharpLineBreaks(source)) << lineBreak;
        // A line feed copied through would raise both counts above alike, so the exact line is
        // looked for as well: one space where the break was, with the declaration still behind the
        // comment signs.
        EXPECT_NE(source.find("    // units public static int Injected = 1;\n"), std::string::npos) << source;
    }
}

// The data build checks values with the table, the game with the class its assembly was built
// from: a table that says otherwise stops the build, naming the table's line and the rule.
TEST(SceneRules, TheTableMustBeTheOneTheGameWasBuiltFrom)
{
    const std::string table = R"({
  "WaveRunner.pause": {"min": 0, "max": 600},
  "LevelPathGrid.nodeSize": {"min": 0.01, "max": 100},
  "EnemyController.speed": {"min": 0, "max": 100, "spread": 0.2}
})";
    SceneRuleTable rules;
    std::string error;
    ASSERT_TRUE(rules.Load("rules.json", table, error)) << error;
    // The minimum 0.01f has to count as equal to the table's decimal 0.01, or an unchanged table
    // would be refused.
    const std::vector<CompiledSceneRule> built = {{"WaveRunner.pause", 0, 600, 0},
                                                  {"LevelPathGrid.nodeSize", 0.01f, 100, 0},
                                                  {"EnemyController.speed", 0, 100, 0.2}};
    EXPECT_TRUE(SameRulesAsCompiled(rules, built, "Game.dll", error)) << error;

    // The spreads 0.2 and 0.20000000001 would be the same float and both print as 20 %, so they
    // are compared more finely and the message adds the shares to show the difference. The renamed
    // rule leaves one missing and one extra, and the missing one is reported. A rule found only in
    // the assembly has no table line to name.
    const struct
    {
        const char* rule;  // the rule changed in the assembly, or added to it
        CompiledSceneRule changed;
        const char* message;
    } cases[] = {
        {"WaveRunner.pause", {"WaveRunner.pause", 0, 6000, 0},
         "rules.json line 2: the rule \"WaveRunner.pause\" gives 0 to 600, and the SceneRules class of Game.dll 0 to "
         "6000"},
        {"LevelPathGrid.nodeSize", {"LevelPathGrid.nodeSize", 0.0099f, 100, 0},
         "rules.json line 3: the rule \"LevelPathGrid.nodeSize\" gives 0.01 to 100, and the SceneRules class of "
         "Game.dll 0.0099 to 100"},
        {"EnemyController.speed", {"EnemyController.speed", 0, 100, 0.25},
         "rules.json line 4: the rule \"EnemyController.speed\" gives 0 to 100 with a spread of 20 %, and the "
         "SceneRules class of Game.dll 0 to 100 with a spread of 25 %"},
        {"EnemyController.speed", {"EnemyController.speed", 0, 100, 0.20000000001},
         "rules.json line 4: the rule \"EnemyController.speed\" gives 0 to 100 with a spread of 20 % (a share of 0.2), "
         "and the SceneRules class of Game.dll 0 to 100 with a spread of 20 % (a share of 0.20000000001)"},
        {"EnemyController.speed", {"EnemyController.speeds", 0, 100, 0.2},
         "rules.json line 4: the rule \"EnemyController.speed\" is missing from the SceneRules class of Game.dll"},
        {"", {"Health.maxHealth", 1, 1000000, 0},
         "rules.json: the SceneRules class of Game.dll has the rule \"Health.maxHealth\", which the table lacks"},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy of the matching rules, so exactly one difference is
        // there to be found.
        std::vector<CompiledSceneRule> compiled = built;
        const auto same = std::find_if(compiled.begin(), compiled.end(),
                                       [&](const CompiledSceneRule& rule) { return rule.name == c.rule; });
        // The empty name of the last case matches no rule, so its rule is appended instead of
        // replacing one.
        if (same != compiled.end())
            *same = c.changed;
        else
            compiled.push_back(c.changed);
        EXPECT_FALSE(SameRulesAsCompiled(rules, compiled, "Game.dll", error)) << c.message;
        // The string still holds the previous case's message before the call, so this also needs
        // the comparison to overwrite it, not add to it.
        EXPECT_EQ(0u, error.rfind(c.message, 0)) << error;
    }
}
