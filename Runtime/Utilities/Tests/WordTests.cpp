/*
 * Pins down how the text helpers behave at their edges: bytes outside ASCII, strings that end
 * early, output longer than its buffer and malformed UTF-8. Comparison and UTF-8 conversion run
 * through tables of cases, whose failures print the inputs or the case name. The other tests call
 * the helpers directly with literal values.
 */
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StringUtilities, CaseConversionTouchesOnlyAsciiLetters)
{
    // C3 A4 and C3 84 are the small and capital form of one letter in UTF-8, so a conversion that
    // looked past ASCII would change them.
    EXPECT_EQ("\xC3\xA4 B C", ToUpperString("\xC3\xA4 b c"));
    EXPECT_EQ("\xC3\x84 b c", ToLowerString("\xC3\x84 B C"));
    std::string s = "MiXeD 123 \x80";
    ToUpperInPlace(s);
    EXPECT_EQ("MIXED 123 \x80", s);
    // '@' comes directly before 'A'; a range starting one too early would change it.
    EXPECT_EQ('@', ToLowerASCII('@'));
    EXPECT_EQ('[', ToUpperASCII('['));
}

TEST(StringUtilities, CompareIgnoringCaseAnswersTheSignedDifference)
{
    struct Case { const char* a; const char* b; int expected; };
    // The end of the shorter string counts as a zero byte: "ab" against "abc" gives 0 - 'c'.
    const Case cases[] = {
        {"Abc", "aBd", 'c' - 'd'},
        {"abc", "ABC", 0},
        {"ab", "abc", -'c'},
        {"abc", "ab", 'c'},
        {"", "", 0},
        {"a\x80", "a", static_cast<signed char>('\x80')},  // bytes compare as signed values
        {"Z", "a", 'z' - 'a'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CompareStringsIgnoringCase(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST(StringUtilities, FormatStringIsCutAtItsBufferLimit)
{
    std::string longArgument(20000, 'x');
    std::string formatted = FormatString("%s", longArgument.c_str());
    // Of the 20000 characters, 10239 fit beside the terminator in the 10240-byte buffer.
    EXPECT_EQ(10239u, formatted.size());
    EXPECT_EQ("level7 at 2.50", FormatString("level%d at %.2f", 7, 2.5));
    EXPECT_EQ("-42", FormatValueToString(-42, "%i"));
    // The format asks for 300 digits, more than the 255-byte buffer can take.
    std::string wide = FormatValueToString(1, "%0300i");
    EXPECT_EQ(254u, wide.size());
}

TEST(StringUtilities, PrefixNumberAndConcatenation)
{
    EXPECT_TRUE(StringBeginsWith("level12", "level"));
    EXPECT_TRUE(StringBeginsWith("abc", ""));
    EXPECT_FALSE(StringBeginsWith("lev", "level"));
    EXPECT_EQ(42, StringToInt("  42abc"));
    EXPECT_EQ(-7, StringToInt("-7"));
    EXPECT_EQ(0, StringToInt("abc"));
    EXPECT_EQ("foobar", ConcatCStrings("foo", "bar"));
}

TEST(StringUtilities, ConvertUTF8ToUTF16)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        bool result;
        std::vector<std::uint16_t> units;
    };
    const Case cases[] = {
        {"ascii", "Ab", true, {0x41, 0x62}},
        {"two and three bytes", "\xC3\xA4\xE2\x82\xAC", true, {0x00E4, 0x20AC}},
        {"surrogate pair", "\x41\xF0\x9F\x98\x80", true, {0x0041, 0xD83D, 0xDE00}},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
        {"overlong two bytes", "\xC0\x80", false, {}},
        {"overlong three bytes", "a\xE0\x80\xAF", false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"above 10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, {}},
        {"lone trail byte", "a\x80", false, {}},
        {"bad trail byte", "\xC3\x41", false, {}},
        {"cut off at the end", "ab\xE2", true, {0x61, 0x62}},
        {"cut off after one trail", "ab\xE2\x82", true, {0x61, 0x62}},
        {"empty", "", true, {}},
    };
    for (const Case& c : cases)
    {
        // Stale units in out show that the call replaces its contents, also when it fails or
        // produces nothing.
        std::vector<std::uint16_t> out(3, 0x1234);
        EXPECT_EQ(c.result, ConvertUTF8ToUTF16(c.utf8, out)) << c.name;
        EXPECT_EQ(c.units, out) << c.name;
    }
}
