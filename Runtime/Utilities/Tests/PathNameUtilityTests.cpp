/*
 * Checks the path helpers, which work on the text alone, with tables of inputs and expected
 * results. They join paths, cut off extensions and last components, unify separators and split a
 * path into pieces.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

// Only the seam is adjusted, by at most one separator: "Data//" and "/x" give "Data//x", and
// doubled slashes elsewhere stay. If either side is empty, the other comes back without an added
// separator.
TEST(PathNames, JoinPathKeepsExactlyOneSeparatorAtTheSeam)
{
    struct Case { const char* a; const char* b; const char* expected; };
    const Case cases[] = {
        {"Data", "Managed", "Data/Managed"}, {"Data/", "/Managed", "Data/Managed"},
        {"Data/", "Managed", "Data/Managed"}, {"Data", "/Managed", "Data/Managed"},
        {"Data//", "/x", "Data//x"},          {"", "x", "x"},
        {"a", "", "a"},                       {"a//b", "c", "a//b/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, JoinPath(c.a, c.b)) << c.a << " + " << c.b;
    EXPECT_EQ("a\\b", AppendPathName("a\\", "\\b", '\\'));
}

// Only a dot in the last component starts an extension, so "dir.old/file" stays whole, while
// ".hidden" counts as all extension and becomes empty. A trailing slash means an empty last
// component, and removing the last component of "/abc" also removes the root slash.
TEST(PathNames, ExtensionsAndComponents)
{
    struct Case { const char* path; const char* withoutExtension; const char* last; const char* withoutLast; };
    const Case cases[] = {
        {"dir.old/file", "dir.old/file", "file", "dir.old"},
        {"file.tar.gz", "file.tar", "file.tar.gz", ""},
        {".hidden", "", ".hidden", ""},
        {"/abc", "/abc", "abc", ""},
        {"a/b/", "a/b/", "", "a/b"},
        {"Data/level0", "Data/level0", "level0", "Data"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.withoutExtension, DeletePathNameExtension(c.path)) << c.path;
        EXPECT_EQ(c.last, GetLastPathNameComponent(c.path)) << c.path;
        EXPECT_EQ(c.withoutLast, DeleteLastPathNameComponent(c.path)) << c.path;
    }
    // An empty extension adds no dot.
    EXPECT_EQ("x", AppendPathNameExtension("x", ""));
    EXPECT_EQ("mainData.resS", AppendPathNameExtension("mainData", "resS"));
}

TEST(PathNames, SeparatorsAndPieces)
{
    std::string path = "a\\b/c\\\\d";
    ConvertSeparatorsToForwardSlashes(path);
    // Each backslash becomes one slash, so a doubled one stays doubled.
    EXPECT_EQ("a/b/c//d", path);

    // Empty pieces from leading, trailing or doubled separators are dropped. The extra parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), FindSeparatedPathComponents("/a//b/", '/'));
    EXPECT_EQ((std::vector<std::string>{}), FindSeparatedPathComponents("", '/'));
    EXPECT_EQ((std::vector<std::string>{"abc"}), FindSeparatedPathComponents("abc", '/'));
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), FindSeparatedPathComponents("x.y..z.", '.'));
}
