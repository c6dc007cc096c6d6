/*
 * Two tables of cases check that PrintableText replaces bytes one for one and that HexDigitValue
 * accepts only the hexadecimal digits.
 */
#include "Runtime/Utilities/TextBytes.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBytes, PrintableTextKeepsOneLineAndTheReadableBytes)
{
    const struct
    {
        // A std::string rather than a C string, so that the third case can hold a zero byte; its
        // explicit length of 20 keeps the text behind that byte.
        std::string text;
        NonASCIIBytes nonASCII;
        std::string shown;
    } cases[] = {
        {"plain ~text!", NonASCIIBytes::kKept, "plain ~text!"},
        {"a\r\nforged line", NonASCIIBytes::kKept, "a??forged line"},
        {std::string("nul\0tab\tdel\x7f esc\x1b[2J", 20), NonASCIIBytes::kKept, "nul?tab?del? esc?[2J"},
        {"\x1f\x20\x7e", NonASCIIBytes::kKept, "? ~"},
        {"caf\xc3\xa9 \x80\xff", NonASCIIBytes::kKept, "caf\xc3\xa9 \x80\xff"},
        {"caf\xc3\xa9 \x80\xff", NonASCIIBytes::kReplaced, "caf?? ??"},
        {"next\xc2\x85line\n", NonASCIIBytes::kReplaced, "next??line?"},
        {"", NonASCIIBytes::kReplaced, ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.shown, PrintableText(test.text, test.nonASCII)) << test.text;
}

TEST(TextBytes, HexDigitsOfEitherCaseAndNothingBesideThem)
{
    // Six of the rejected characters are direct neighbours of the three digit ranges, such as '/'
    // before '0' and 'G' after 'F'; 0xB0 is '0' with its top bit set.
    const struct
    {
        char c;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'/', -1}, {':', -1},
                 {'@', -1}, {'G', -1}, {'`', -1}, {'g', -1}, {'\0', -1}, {'\xb0', -1}};
    for (const auto& test : cases)
        EXPECT_EQ(test.value, HexDigitValue(test.c)) << static_cast<int>(test.c);
}
