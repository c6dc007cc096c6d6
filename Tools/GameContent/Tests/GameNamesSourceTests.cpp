/*
 * Checks the step that turns a JSON names table into C# source. WriteGameNamesSource gets a file
 * name for its messages and the table's text, and fills one string with the source or another with
 * the error. The tests search the source for declarations, count its line breaks by C#'s rules,
 * and compare the start of each error for tables it must refuse.
 */
#include "Tools/GameContent/GameNamesSource.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(GameNamesSource, WritesOneClassPerFamilyWithEscapedTextsAndIntegers)
{
    const std::string table = R"({
  "Tags": { "Player": "Hero", "Enemy": "Foe \"x\"" },
  "Layers": { "Walls": 15 }
})";
    std::string csharp, error;
    ASSERT_TRUE(WriteGameNamesSource("names.json", table, csharp, error)) << error;
    EXPECT_NE(csharp.find("public static class GameNames"), std::string::npos);
    EXPECT_NE(csharp.find("    public static class Tags\n"), std::string::npos);
    EXPECT_NE(csharp.find("public const string Player = \"Hero\";"), std::string::npos);
    // The table's \" is JSON for a bare quote, so the text is Foe "x"; the quotes must be escaped
    // again for C#, or the constant would end at the first of them.
    EXPECT_NE(csharp.find("public const string Enemy = \"Foe \\\"x\\\"\";"), std::string::npos);
    EXPECT_NE(csharp.find("public const int Walls = 15;"), std::string::npos);
}

// C# ends a line at U+0085, U+2028 and U+2029 too, which would break a text's constant in two:
// they are escaped like a line feed.
TEST(GameNamesSource, EveryLineBreakOfATextIsEscaped)
{
    // Each written in the table as the class escapes it.
    const char* const breaks[] = {"\\u2028", "\\u2029", "\\u0085", "\\n"};
    for (const char* lineBreak : breaks)
    {
        // The array holds a backslash and letters, not the break itself: JSON decodes them to the
        // real character, and the writer has to turn that back into the same escape.
        const std::string table = std::string(R"({"Family": {"Member": "a)") + lineBreak + R"(b"}})";
        std::string csharp, error;
        ASSERT_TRUE(WriteGameNamesSource("names.json", table, csharp, error)) << error;
        EXPECT_NE(csharp.find(std::string("public const string Member = \"a") + lineBreak + "b\";"), std::string::npos)
            << csharp;
        // A raw U+2028 in the output would raise the C# count but not the count of line feeds. A
        // raw line feed would raise both, which is why the constant is searched for as well.
        EXPECT_EQ(std::count(csharp.begin(), csharp.end(), '\n'), CSharpLineBreaks(csharp)) << lineBreak;
    }
}

TEST(GameNamesSource, RefusesABadTableNamingTheFileTheLineAndTheEntry)
{
    struct Case
    {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"{\n \"Tags\": { \"Player\": \"a\",\n }", "names.json: line 3"},
        {"[]", "names.json: the names table must be one object of families"},
        {"{ \"Tags\": [] }", "names.json line 1: family \"Tags\" must be an object of named literals"},
        {"{ \"2Tags\": {} }", "names.json line 1: family \"2Tags\" is not a valid identifier"},
        {"{ \"Tags\": { \"Player Tag\": \"a\" } }", "names.json line 1: \"Tags.Player Tag\" is not a valid member name"},
        {"{ \"Tags\": { \"Tags\": \"a\" } }", "names.json line 1: \"Tags.Tags\" is not a valid member name"},
        {"{ \"Tags\": { \"A\": \"same\", \"B\": \"same\" } }", "names.json line 1: \"Tags.B\" repeats the text of \"Tags.A\""},
        {"{ \"Tags\": { \"A\": true } }", "names.json line 1: \"Tags.A\" must be a string or an integer"},
        {"{ \"Layers\": { \"A\": 1.5 } }", "names.json line 1: \"Layers.A\" must be a 32-bit integer"},
        {"{ \"Tags\": { \"A\": \"x\", \"A\": \"y\" } }", "names.json: line 1"},
        {"{\n \"Sounds\": {\n  \"A\": \"a\",\n  \"B\": \"a\"\n }\n}", "names.json line 4: \"Sounds.B\" repeats the text of \"Sounds.A\""},
    };
    for (const Case& c : cases)
    {
        std::string csharp = "untouched", error;
        EXPECT_FALSE(WriteGameNamesSource("names.json", c.table, csharp, error)) << c.table;
        // Searching backwards from position 0 matches at the start alone, so the message may go on
        // after the expected part.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.table << " gave: " << error;
        EXPECT_EQ(csharp, "untouched");
    }
}
